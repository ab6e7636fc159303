// The trainee's way through trade review: a reason typed before the trade, a tag edited in
// the 交易日志 list, the review opened by a double click on the trade, the reason edited
// there, and the practice found exactly where it was after the review is left.

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>

#include "chart/objects/trade_markers.h"
#include "journal/trade_notes.h"
#include "temp_dir.h"
#include "ui/chart_widget.h"
#include "ui/equity_page.h"
#include "ui/journal_notes_model.h"
#include "ui/journal_page.h"
#include "ui/review_window.h"
#include "ui/trade_panel.h"
#include "widget_fixture.h"

namespace vantor::test {
namespace {

// Everything of the practice a review must leave alone.
struct PracticeState {
    SessionRecord session;
    double funds, equity, longLots, shortLots;
    int nIndex, startRow, lastRow, bars;
    double close;
    std::string lastDate;

    static PracticeState Of(MainWindow& w, const std::string& dir) {
        PracticeState s;
        bool found = false;
        EXPECT_TRUE(TJournal(dir).ReadSession("学员", s.session, found));
        TForm1& f = w.Form();
        s.funds = f.Account().kyzj();
        s.equity = f.Account().dtqy();
        s.longLots = f.Account().ddcc;
        s.shortLots = f.Account().kdcc;
        s.nIndex = f.Store().nIndex;
        s.startRow = f.Store().startrow;
        s.lastRow = f.Store().lastrow();
        s.bars = f.Chart().BarCount();
        s.close = f.Chart().GetLast("close");
        s.lastDate = f.Chart().GetLastDate();
        return s;
    }
    void ExpectSame(const PracticeState& o) const {
        EXPECT_EQ(session.code, o.session.code);
        EXPECT_EQ(session.file, o.session.file);
        EXPECT_EQ(session.zhouQi, o.session.zhouQi);
        EXPECT_EQ(session.startRow, o.session.startRow);
        EXPECT_EQ(session.lastRow, o.session.lastRow);
        EXPECT_EQ(session.fullBar, o.session.fullBar);
        EXPECT_EQ(funds, o.funds);
        EXPECT_EQ(equity, o.equity);
        EXPECT_EQ(longLots, o.longLots);
        EXPECT_EQ(shortLots, o.shortLots);
        EXPECT_EQ(nIndex, o.nIndex);
        EXPECT_EQ(startRow, o.startRow);
        EXPECT_EQ(lastRow, o.lastRow);
        EXPECT_EQ(bars, o.bars);
        EXPECT_EQ(close, o.close);
        EXPECT_EQ(lastDate, o.lastDate);
    }
};

// Chinese text arrives from the input method as a committed string.
void TypeChinese(QWidget* box, const QString& text) {
    box->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

void ShowPage(QWidget* page) {
    for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            tabs->setCurrentWidget(page);
            return;
        }
}

TEST(Review, ReasonTypedTradeReviewedEditedAndThePracticeUntouched) {
    TempDir dir;
    BoxWatcher boxes;
    auto* w = StartWindow(dir.path(), "学员");
    ASSERT_TRUE(w);
    TradePanel* t = w->Trades();
    for (int i = 0; i < 5; ++i) QTest::mouseClick(t->next, Qt::LeftButton);
    t->lots->clear();
    QTest::keyClicks(t->lots, "1");
    QTest::mouseClick(t->reason, Qt::LeftButton);
    TypeChinese(t->reason, QStringLiteral("突破前高"));
    QTest::mouseClick(t->buyOpen, Qt::LeftButton);
    EXPECT_EQ(t->reason->text(), ""); // the trade took it
    for (int i = 0; i < 3; ++i) QTest::mouseClick(t->next, Qt::LeftButton);
    QTest::mouseClick(t->buyClose, Qt::LeftButton);
    // One more step and a position open: the practice the review must leave as it is.
    QTest::mouseClick(t->next, Qt::LeftButton);
    QTest::mouseClick(t->sellOpen, Qt::LeftButton);
    QTest::mouseClick(t->next, Qt::LeftButton);

    std::vector<TradeRecord> rows;
    ASSERT_TRUE(TJournal(dir.path()).ReadTradeRecords("学员", rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].reason, "突破前高");
    EXPECT_EQ(rows[1].reason, "");
    const PracticeState before = PracticeState::Of(*w, dir.path());
    // The status bar follows the practice.
    auto* progress = w->findChild<QLabel*>("progressLine");
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->text().isEmpty());
    EXPECT_EQ(progress->text(), QString::fromStdString(w->Form().ProgressText()));

    JournalPage* page = w->Journal();
    ShowPage(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    QAbstractItemModel* list = page->table->model();
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->index(0, page->notes->ReasonColumn()).data().toString(),
              QStringLiteral("突破前高"));

    // The tag edited in the list: the cell selected, F2, the text, Enter.
    const QModelIndex tagCell = list->index(1, page->notes->TagsColumn());
    page->table->setCurrentIndex(tagCell);
    page->table->setFocus();
    QTest::keyClick(page->table, Qt::Key_F2);
    auto* editor = page->table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    TypeChinese(editor, QStringLiteral("止盈"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the edit from its event queue
    ASSERT_TRUE(TJournal(dir.path()).ReadTradeRecords("学员", rows));
    EXPECT_EQ(rows[1].note.tags, std::vector<std::string>{"止盈"});
    EXPECT_EQ(list->index(1, page->notes->TagsColumn()).data().toString(), QStringLiteral("止盈"));

    const QRect cell = page->table->visualRect(list->index(0, 1));
    QTest::mouseClick(page->table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(page->table->viewport(), Qt::LeftButton, {}, cell.center());
    ReviewWindow* review = page->review;
    ASSERT_TRUE(review);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(review));

    // The trade's chart in its own view, through the round trip's exit bar, with both marks
    // and the band; the picture at its own size; the reason typed before the trade.
    EXPECT_TRUE(review->chart->isVisible());
    TGP& chart = review->Review().Chart();
    EXPECT_NE(&chart, &w->Form().Chart());
    EXPECT_EQ(chart.GetLastDate(), rows[1].date);
    int marks = 0, levels = 0;
    for (const XXLine& l : chart.Objects(0)) {
        marks += l.FType == kTradeMarker;
        levels += l.FType == kPositionLine;
    }
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(levels, 2); // MAE and MFE
    QImage shot(QString::fromStdString(review->Review().PictureFile()));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(review->picture->pixmap().size(), shot.size());
    EXPECT_NE(review->summary->text().indexOf("MAE"), -1);
    EXPECT_EQ(review->reason->text(), QStringLiteral("突破前高"));

    // The trainee rewrites the reason, picks a tag and leaves.
    review->reason->selectAll();
    TypeChinese(review->reason, QStringLiteral("回踩不破"));
    review->tags->selectAll();
    TypeChinese(review->tags, QStringLiteral("回调，趋势"));
    PictureForDocs(review, "review");
    QTest::keyClick(review, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page->review);

    ASSERT_TRUE(TJournal(dir.path()).ReadTradeRecords("学员", rows));
    EXPECT_EQ(rows[0].note.reason, "回踩不破");
    EXPECT_EQ(rows[0].note.tags, (std::vector<std::string>{"回调", "趋势"}));
    EXPECT_EQ(rows[1].note.reason, "");
    PracticeState::Of(*w, dir.path()).ExpectSame(before);
    if (std::getenv("VANTOR_DOCS_DIR")) {
        // A few more round trips for the picture of the curve.
        QTest::mouseClick(t->sellClose, Qt::LeftButton);
        for (int k = 0; k < 6; ++k) {
            for (int i = 0; i < 20; ++i) QTest::mouseClick(t->next, Qt::LeftButton);
            QTest::mouseClick(k % 2 ? t->sellOpen : t->buyOpen, Qt::LeftButton);
            for (int i = 0; i < 30; ++i) QTest::mouseClick(t->next, Qt::LeftButton);
            QTest::mouseClick(k % 2 ? t->sellClose : t->buyClose, Qt::LeftButton);
        }
        ShowPage(w->Equity());
        PictureForDocs(w, "equity_time");
    }

    EXPECT_TRUE(w->close());
    delete w;
}

} // namespace
} // namespace vantor::test
