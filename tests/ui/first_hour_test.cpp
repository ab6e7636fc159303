// The first hour of a trainee in the real windows: the first start's funds, Qt's own texts in
// Chinese, the Alt and Ctrl digits, the parameter dialog rerunning the chart, the date picker
// on the data's dates, the trade page at small window sizes and the window size kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <fstream>
#include <random>

#include "practice/first_start.h"
#include "temp_dir.h"
#include "ui/chart_widget.h"
#include "ui/first_start_dialog.h"
#include "ui/pages.h"
#include "ui/trade_panel.h"
#include "ui/translations.h"
#include "widget_fixture.h"

namespace vantor::test {
namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    // Reset by the test just before the change it measures, so the count holds only the paints
    // that follow that change.
    int paints = 0;
    // Returning false passes every event on to the chart, so the counter only watches and the
    // chart still paints as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(FirstHour, FirstStartOffersFundsThatBuyALotAndShowsItsMargin) {
    TempDir dir;
    std::string error;
    // The sample folder has to be seeded before PickFirstInstrument reads it; on failure the
    // returned error text is printed with the assertion.
    ASSERT_TRUE(SeedProgramFolder(VANTOR_SAMPLE_DIR, dir.path(), error)) << error;
    // A fixed seed makes the instrument picked the same on every run.
    std::mt19937 random(7);
    const FirstInstrument first = PickFirstInstrument(dir.path(), 0, random);
    FirstStartDialog d("trainee", first);
    d.show();
    ASSERT_GE(d.funds->count(), 1);
    // Each offered amount must be above the margin of one lot, so whichever the trainee picks can
    // open a position.
    for (int i = 0; i < d.funds->count(); ++i)
        EXPECT_GT(d.funds->itemText(i).toDouble(), first.margin) << i;
    EXPECT_TRUE(d.margin->text().startsWith(QString::fromStdString("一手 " + first.code)));
    EXPECT_TRUE(d.margin->isVisible());
    // Chinese buttons whether or not Qt's translations are installed.
    auto* buttons = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    PictureForDocs(&d, "first_start");

    // The first amount offered opens one lot of the instrument the account starts with.
    std::ofstream(dir.path() + "/config.ini")
        << "[系统设置]\n账户名称=trainee\n[trainee]\n股票代码=" << first.code
        << "\n初始资金=" << d.Funds() << "\n";
    BoxWatcher boxes;
    // The window is created with new and deleted at the end of the test, so it is gone before the
    // TempDir removes the folder at scope exit.
    auto* w = new MainWindow(dir.path(), "trainee", /*quiet=*/true);
    w->show();
    w->Start();
    // Starting on the config written above is expected to show at least 200 bars at once.
    EXPECT_GE(w->Form().Store().ShowCount(), 200); // lands with history
    // Both the panel's lots field and the form's lots text are set to one, so the buy-open click
    // is expected to leave exactly one long lot (ddcc == 1).
    w->Trades()->lots->setText("1");
    w->Form().SetLotsText("1");
    QTest::mouseClick(w->Trades()->buyOpen, Qt::LeftButton);
    EXPECT_EQ(w->Form().Account().ddcc, 1);
    EXPECT_TRUE(w->Settings()->lotMargin->text().startsWith(QStringLiteral("一手")));
    delete w;
}

TEST(FirstHour, StandardButtonsAndDialogsInChinese) {
    // A null translator means Qt's Chinese translations could not be loaded; the test then fails
    // with the package name as its message.
    QTranslator* chinese = InstallQtChinese();
    ASSERT_NE(chinese, nullptr) << "qt6-translations-l10n is not installed";
    QMessageBox box(QMessageBox::Question, "提示", "继续吗？",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
    EXPECT_TRUE(box.button(QMessageBox::Ok)->text().contains(QStringLiteral("确定")));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_TRUE(buttons.button(QDialogButtonBox::Ok)->text().contains(QStringLiteral("确定")));
    // The translator is removed and deleted so later tests run without it; the first test's 确定 and
    // 取消 are checked to hold even then.
    QCoreApplication::removeTranslator(chinese);
    delete chinese;
}

TEST(FirstHour, AltDigitsTradeAndCtrlDigitsCountWindows) {
    TempDir dir;
    BoxWatcher boxes;
    MainWindow* w = StartWindow(dir.path(), "keys");
    ASSERT_TRUE(w);
    // The window is made active and the chart focused so the Alt and Ctrl key clicks sent to the
    // window act as its shortcuts.
    w->activateWindow();
    QApplication::setActiveWindow(w);
    w->Chart()->setFocus();
    w->Form().SetLotsText("1");
    w->Sync();
    // A mnemonic clicks its button with a short animation: wait for the click.
    QTest::keyClick(w, Qt::Key_1, Qt::AltModifier); // 多开&1
    // qWaitFor polls for up to 2000 ms, because the mnemonic's click only happens after its
    // animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Form().Account().ddcc == 1; }, 2000));
    QTest::keyClick(w, Qt::Key_6, Qt::AltModifier); // 一键平仓&6
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Form().Account().zcc() == 0; }, 2000));
    // Ctrl digits change the count of indicator windows at once, so no wait is needed before
    // reading TechWindows().
    QTest::keyClick(w, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(w->Form().Chart().TechWindows(), 5);
    QTest::keyClick(w, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(w->Form().Chart().TechWindows(), 2);
    const QString help = w->findChild<QPlainTextEdit*>("info")->toPlainText();
    EXPECT_TRUE(help.contains(QStringLiteral("Alt+1 … Alt+6")));
    EXPECT_TRUE(help.contains(QStringLiteral("Ctrl+1 … Ctrl+0")));
    delete w;
}

TEST(FirstHour, ParameterDialogRerunsTheChartAndKeepsTheLine) {
    TempDir dir;
    BoxWatcher boxes;
    MainWindow* w = StartWindow(dir.path(), "params");
    ASSERT_TRUE(w);
    TGP& chart = w->Form().Chart();
    const int win = 2;
    ASSERT_TRUE(chart.SetWFCZY(win, "MACD"));
    // Window 2 gets MACD; its pointer is kept to read the title while the dialog is open.
    ChartWindow* macd = chart.GS()[win];
    int y = 0;
    // y is the sum of the heights of all windows above window 2; the click lands halfway down
    // window 2, which makes it the current window.
    for (int k = 0; k < win; ++k) y += chart.GSH()[static_cast<size_t>(k)];
    QTest::mouseClick(w->Chart(), Qt::LeftButton, {},
                      QPoint(w->Chart()->width() / 2, y + chart.GSH()[win] / 2));
    ASSERT_EQ(chart.FCurWindow(), macd);
    PaintCounter counter;
    w->Chart()->installEventFilter(&counter);
    std::string titleWhileOpen, textWhileOpen;
    // CallMenu below opens the parameter dialog modally and blocks; this single shot runs inside
    // that dialog's event loop and closes it when done, which lets CallMenu return.
    QTimer::singleShot(50, [&] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto* shortBox = dialog->findChild<QSpinBox*>("SHORT:");
        ASSERT_TRUE(shortBox);
        counter.paints = 0;
        shortBox->setValue(30);
        // Processing events while the dialog is still open lets the chart rerun and repaint, so
        // the paint count and the title show the change before any close.
        QApplication::processEvents();
        titleWhileOpen = WindowTitle(*macd);
        textWhileOpen = chart.FormulaText(win);
        EXPECT_GT(counter.paints, 0); // the chart behind the dialog shows the change
        dialog->close();
    });
    chart.CallMenu("调整指标参数");
    EXPECT_NE(titleWhileOpen.find("(30_26_9)"), std::string::npos) << titleWhileOpen;
    // The declaration line stays in the text with 30 as its fourth argument, while the other
    // arguments and the quoted text are unchanged.
    EXPECT_NE(textWhileOpen.find("SHORT:=INPUT(2,200,12,30,'Param日快线移动平均');"),
              std::string::npos)
        << textWhileOpen;
    w->Chart()->removeEventFilter(&counter);
    delete w;
}

TEST(FirstHour, DatePickerOpensOnTheDataAndLandsOnTheDaysFirstBar) {
    TempDir dir;
    BoxWatcher boxes;
    MainWindow* w = StartWindow(dir.path(), "dates");
    ASSERT_TRUE(w);
    w->Sync();
    QDateEdit* date = w->Progress()->date;
    const Tstock& s = w->Form().Store();
    // The last bar's date (Srq, yyyyMMdd) is what the picker is expected to open on and use as its
    // maximum; the first bar's date is its minimum.
    const QDate last = QDate::fromString(
        QString::fromStdString(std::string(s.Fp[s.fcount - 1].Srq.view())), "yyyyMMdd");
    EXPECT_EQ(date->date(), last);
    EXPECT_EQ(date->maximumDate(), last);
    EXPECT_EQ(date->minimumDate().toString("yyyyMMdd").toStdString(),
              std::string(s.Fp[0].Srq.view()));
    // A day in the data: the next bar revealed is that day's first.
    date->setDate(last.addDays(-1).dayOfWeek() > 5 ? last.addDays(-3) : last.addDays(-1));
    const std::string day = date->date().toString("yyyyMMdd").toStdString();
    QTest::mouseClick(w->Progress()->choose, Qt::LeftButton);
    // nIndex is the last bar shown; the next bar revealed is nIndex + 1, which must still lie
    // inside the data.
    const int found = s.nIndex + 1;
    ASSERT_LT(found, s.fcount);
    EXPECT_EQ(std::string(s.Fp[found].Srq.view()), day);
    // The bar before is on another day, so the one found is the chosen day's first.
    EXPECT_NE(std::string(s.Fp[found - 1].Srq.view()), day);
    delete w;
}

TEST(FirstHour, TradePageUsableInSmallWindowsAndSizeKept) {
    TempDir dir;
    BoxWatcher boxes;
    MainWindow* w = StartWindow(dir.path(), "small");
    ASSERT_TRUE(w);
    // The pictures of the README: a full-HD window on both themes.
    w->resize(1920, 1080);
    // Thirty bars are revealed before the pictures so the chart shows some movement.
    for (int i = 0; i < 30; ++i) w->Form().NextBar();
    QApplication::processEvents();
    PictureForDocs(w, "window_1920x1080");
    w->Form().SetTheme(true);
    QApplication::processEvents();
    PictureForDocs(w, "window_white");
    w->Form().SetTheme(false);
    struct Size {
        int width, height;
    } sizes[] = {{1024, 600}, {800, 600}};
    for (const Size& size : sizes) {
        w->resize(size.width, size.height);
        QApplication::processEvents();
        TradePanel* t = w->Trades();
        // Nothing is squeezed below what it needs to show its text.
        for (QPushButton* b : t->findChildren<QPushButton*>())
            EXPECT_GE(b->width(), std::min(b->minimumSizeHint().width(), b->maximumWidth()))
                << b->text().toStdString() << " at " << size.width;
        EXPECT_GE(t->lots->height(), t->lots->minimumSizeHint().height());
        EXPECT_GE(t->lots->width(), 60) << size.width;
        // A vertical scroll maximum of 0 means the position table shows all its rows without
        // scrolling.
        EXPECT_EQ(t->position->verticalScrollBar()->maximum(), 0) << size.width;
        // The page itself scrolls when the window is too low; nothing is cut off sideways.
        auto* scroll = qobject_cast<QScrollArea*>(t->parentWidget()->parentWidget());
        ASSERT_TRUE(scroll);
        EXPECT_LE(t->width(), scroll->viewport()->width());
        EXPECT_GE(scroll->viewport()->width(), t->minimumSizeHint().width()) << size.width;
        // The window's own layout fits: nothing of it lies beyond the window's edge.
        EXPECT_LE(w->centralWidget()->minimumSizeHint().width(), size.width);
        PictureForDocs(w, size.width == 1024 ? "window_1024x600" : "window_800x600");
    }
    // 900×650 differs from every size used above, so a restored size can only come from the saved
    // geometry.
    w->resize(900, 650);
    QApplication::processEvents();
    w->SaveWindowGeometry();
    delete w;
    // A second window on the same folder and account, not started, restores the geometry saved by
    // the first.
    auto* again = new MainWindow(dir.path(), "small", true);
    again->RestoreWindowGeometry();
    EXPECT_EQ(again->size(), QSize(900, 650));
    delete again;
}

} // namespace
} // namespace vantor::test
