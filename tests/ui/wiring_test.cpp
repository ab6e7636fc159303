// Each control of the trade panel and the settings page reaches its own action, the position
// memo shows a profit in red and a loss in blue, 保存设置 says it saved, and the formula
// editor's question about keeping a broken formula answers No to a plain Enter.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "box_watcher.h"
#include "journal/journal.h"
#include "temp_dir.h"
#include "ui/formula_editor.h"
#include "ui/main_window.h"
#include "ui/pages.h"
#include "ui/trade_panel.h"

namespace vantor::test {
namespace {

// The main window of account "w" on a folder holding TST: two sessions of ten minutes whose
// closes are given, with the settings `keys`.
MainWindow* StartOn(TempDir& dir, const std::vector<double>& closes, const std::string& keys) {
    std::filesystem::create_directories(dir.file("mindata"));
    std::ofstream data(dir.file("mindata/TST.txt"));
    for (std::size_t i = 0; i < closes.size(); ++i) {
        const int date = i < closes.size() / 2 ? 20240102 : 20240103;
        const int minute = 931 + static_cast<int>(i % (closes.size() / 2));
        const double c = closes[i];
        data << date << ',' << minute << ',' << c << ',' << c + 1 << ',' << c - 1 << ',' << c
             << ",100,0\n";
    }
    data.close();
    std::ofstream(dir.file("config.ini"))
        << "[系统设置]\n账户名称=w\n[w]\n股票代码=TST\n周期=0\n初始资金=1000000\n"
        << keys;
    auto* w = new MainWindow(dir.path(), "w");
    w->resize(1280, 800);
    w->show();
    w->Start();
    if (!QTest::qWaitForWindowExposed(w)) ADD_FAILURE() << "the window never showed";
    return w;
}

std::vector<double> Flat(int n) {
    return std::vector<double>(static_cast<std::size_t>(n), 100.0);
}

void Click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

TEST(PanelWiring, EachButtonRunsItsOwnAction) {
    TempDir dir;
    BoxWatcher boxes;
    MainWindow* w = StartOn(dir, Flat(20), "etj=1\n步长=0\ntips=1\n");
    ASSERT_TRUE(w);
    TForm1& f = w->Form();
    TradePanel* t = w->Trades();
    const int start = f.Store().nIndex;

    // Replay: 下一K线 forward one bar, 上一K线 back one, 前进N根 by the box, 跳到下一交易日 to
    // the first minute of the next session.
    Click(t->next);
    Click(t->next);
    EXPECT_EQ(f.Store().nIndex, start + 2);
    Click(t->prev);
    EXPECT_EQ(f.Store().nIndex, start + 1);
    t->skipBars->clear();
    QTest::keyClicks(t->skipBars, "3");
    Click(t->skip);
    EXPECT_EQ(f.Store().nIndex, start + 4);
    Click(t->nextDay);
    EXPECT_EQ(f.Store().nIndex, 10);
    Click(t->play);
    EXPECT_TRUE(f.Playing());
    Click(t->play);
    EXPECT_FALSE(f.Playing());

    // Trading, one lot at a time.
    t->lots->clear();
    QTest::keyClicks(t->lots, "1");
    struct Step {
        QPushButton* button;
        double longLots, shortLots;    // held after the click
        std::vector<std::string> rows; // journal rows the click writes
    };
    const Step steps[] = {
        {t->buyOpen, 1, 0, {"多开"}},  {t->sellOpen, 1, 1, {"空开"}},
        {t->buyClose, 0, 1, {"多平"}}, {t->sellClose, 0, 0, {"空平"}},
        {t->buyOpen, 1, 0, {"多开"}},  {t->reverse, 0, 1, {"多平", "空开"}},
        {t->buyOpen, 1, 1, {"多开"}},  {t->closeAll, 0, 0, {"多平", "空平"}},
    };
    std::vector<std::string> expected;
    for (const Step& s : steps) {
        const std::string caption = s.button->text().toStdString();
        Click(s.button);
        EXPECT_EQ(f.Account().ddcc, s.longLots) << caption;
        EXPECT_EQ(f.Account().kdcc, s.shortLots) << caption;
        expected.insert(expected.end(), s.rows.begin(), s.rows.end());
    }
    w->close();
    delete w;
    TJournal journal(dir.path());
    std::vector<JournalEntry> rows;
    ASSERT_TRUE(journal.ReadJournal("w", rows)) << journal.sError;
    std::vector<std::string> directions;
    for (const JournalEntry& r : rows) directions.push_back(r.direction());
    EXPECT_EQ(directions, expected);
}

TEST(PanelWiring, PositionMemoShowsAProfitInRedAndALossInBlue) {
    TempDir dir;
    BoxWatcher boxes;
    std::vector<double> closes = Flat(20);
    closes[1] = 110; // the long opened at 100 gains
    closes[2] = 90;  // ... then loses
    MainWindow* w = StartOn(dir, closes, "etj=1\n步长=0\ntips=1\n");
    ASSERT_TRUE(w);
    TradePanel* t = w->Trades();
    t->lots->clear();
    QTest::keyClicks(t->lots, "1");
    Click(t->buyOpen);
    struct Case {
        const char* what;
        QRgb colour;
    };
    for (const Case& c : {Case{"profit", qRgb(255, 0, 0)}, Case{"loss", qRgb(0, 0, 255)}}) {
        Click(t->next);
        // The memo's text is painted in its colour.
        const QImage img = t->position->viewport()->grab().toImage();
        int inColour = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) inColour += img.pixel(x, y) == c.colour;
        EXPECT_GT(inColour, 20) << c.what;
    }
    w->close();
    delete w;
}

// The radio button `item` of the settings group titled `title`.
QRadioButton* Radio(SettingsPage* page, const char* title, const char* item) {
    for (QGroupBox* g : page->findChildren<QGroupBox*>())
        if (g->title() == QString::fromUtf8(title))
            for (QRadioButton* r : g->findChildren<QRadioButton*>())
                if (r->text() == QString::fromUtf8(item)) return r;
    ADD_FAILURE() << title << " " << item;
    return nullptr;
}

TEST(SettingsWiring, TipsAndModeSetTheirOwnKeyAndSaveSaysItSaved) {
    TempDir dir;
    BoxWatcher boxes;
    MainWindow* w = StartOn(dir, Flat(20), "etj=1\n步长=1\ntips=1\n");
    ASSERT_TRUE(w);
    TForm1& f = w->Form();
    SettingsPage* page = w->Settings();
    // Clicks reach a shown widget only: the page's tab is brought to the front.
    for (QWidget* child = page; child->parentWidget(); child = child->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget()))
            stack->setCurrentWidget(child);
    ASSERT_TRUE(page->isVisible());
    struct Case {
        const char* group;
        const char* item;
        int tips, mode; // afterwards
    };
    const Case cases[] = {
        {"确认提示", "显示", 0, 1},   {"训练模式", "二踢脚", 0, 0}, {"确认提示", "隐藏", 1, 0},
        {"训练模式", "收盘价", 1, 1}, {"确认提示", "显示", 0, 1},
    };
    for (const Case& c : cases) {
        QRadioButton* r = Radio(page, c.group, c.item);
        ASSERT_TRUE(r);
        Click(r);
        EXPECT_EQ(f.Controls().tips, c.tips) << c.group << c.item;
        EXPECT_EQ(f.Controls().mode, c.mode) << c.group << c.item;
        EXPECT_EQ(f.Controls().step, 1) << c.group << c.item;
    }
    boxes.texts.clear();
    Click(page->save);
    EXPECT_TRUE(boxes.Saw("设置保存成功！"));
    std::ifstream in(dir.file("config.ini"));
    const std::string ini((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(ini.find("tips=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("etj=1"), std::string::npos) << ini;
    w->close();
    delete w;
}

TEST(FormulaEditorQuestion, KeepingABrokenFormulaDefaultsToNo) {
    TEditFunc1 editor;
    editor.show();
    editor.Memo1()->setPlainText("A:MA((C,3);");
    bool asked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        asked = true;
        QTest::keyClick(box, Qt::Key_Return); // the trainee presses Enter
    });
    timer.start(10);
    editor.Button("确定")->click();
    timer.stop();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(editor.isVisible()); // Enter answered No: the editor stays open
    EXPECT_NE(editor.result(), QDialog::Accepted);
}

} // namespace
} // namespace vantor::test
