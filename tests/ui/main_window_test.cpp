// The real main window driven as a trainee drives it: clicks, typed text and keys on the
// offscreen platform; afterwards the journal, the screenshots and config.ini are read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "box_watcher.h"
#include "journal/journal.h"
#include "practice/program_folder.h"
#include "temp_dir.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"
#include "ui/pages.h"
#include "ui/trade_panel.h"
#include "widget_fixture.h"

namespace vantor::test {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, because the
// stream yields no characters.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts only the `.jpg` entries directly inside `dir`, not in subfolders. The error_code overload
// makes a missing folder count 0 instead of throwing.
int Jpegs(const std::string& dir) {
    int n = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        n += e.path().extension() == ".jpg";
    return n;
}

TEST(MainWindow, TraineeStepsTradesAndCloses) {
    TempDir dir;
    BoxWatcher boxes;
    auto* w = StartWindow(dir.path(), "学员");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vantor操盘训练系统"));
    const int before = w->Form().Store().nIndex;

    TradePanel* t = w->Trades();
    // Each click on the step button moves `nIndex` on by exactly one bar, so 20 clicks give
    // `before + 20`.
    for (int i = 0; i < 20; ++i) QTest::mouseClick(t->next, Qt::LeftButton);
    EXPECT_EQ(w->Form().Store().nIndex, before + 20);

    // Clearing first makes the typed "1" the whole content, whatever lot count the panel started
    // with.
    t->lots->clear();
    QTest::mouseClick(t->lots, Qt::LeftButton);
    QTest::keyClicks(t->lots, "1");
    QTest::mouseClick(t->buyOpen, Qt::LeftButton);
    EXPECT_EQ(w->Form().Account().ddcc, 1);
    EXPECT_NE(t->position->toPlainText().indexOf(QStringLiteral("多单持仓：1.00")), -1);
    QTest::mouseClick(t->next, Qt::LeftButton);
    QTest::mouseClick(t->buyClose, Qt::LeftButton);
    EXPECT_EQ(w->Form().Account().ddcc, 0);

    EXPECT_TRUE(w->close()); // answered Yes
    // The confirmation text is matched exactly, trailing space included.
    EXPECT_NE(std::find(boxes.texts.begin(), boxes.texts.end(), "确定要退出吗？ "),
              boxes.texts.end());
    delete w;

    // The window is already deleted, so everything below is read back from the files on disk.
    TJournal journal(dir.path());
    std::vector<JournalEntry> rows;
    ASSERT_TRUE(journal.ReadJournal("学员", rows)) << journal.sError;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].direction(), "多开");
    EXPECT_EQ(rows[1].direction(), "多平");
    // `values[4]` holds the traded lots, the "1" typed above.
    EXPECT_EQ(rows[0].values[4], "1");
    // One screenshot per trade: the open and the close give 2.
    EXPECT_EQ(Jpegs(dir.path() + "/log"), 2);
    std::vector<std::pair<double, double>> points;
    ASSERT_TRUE(journal.EquityPoints("学员", points));
    // The starting point plus one point for the single close.
    EXPECT_EQ(points.size(), 2u);
    const std::string ini = Read(dir.path() + "/config.ini");
    EXPECT_NE(ini.find("账户名称=学员"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[学员]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("股票代码="), std::string::npos) << ini;
    // The ten files `0.zb` through `9.zb` must all exist after the window closes.
    for (int a = 0; a <= 9; ++a)
        EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + std::to_string(a) + ".zb")) << a;
}

TEST(MainWindow, TradeKeysActOnceAndNeverWhileTyping) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(SeedProgramFolder(VANTOR_SAMPLE_DIR, dir.path(), error)) << error;
    std::ofstream(dir.path() + "/config.ini") << "[keys]\n初始资金=1000000\n";
    BoxWatcher boxes;
    auto* w = new MainWindow(dir.path(), "keys");
    w->show();
    w->Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->Form().SetLotsText("1");
    w->Sync();

    // Typing a code that holds A and S into the code box opens nothing.
    w->CodeBox()->setFocus();
    // Selecting first makes "sa" replace the current code; the box shows it upper-cased as "SA".
    w->CodeBox()->selectAll();
    QTest::keyClicks(w->CodeBox(), "sa");
    EXPECT_EQ(w->CodeBox()->text(), QStringLiteral("SA"));
    // No position means the A and S keys typed into the code box did not trade.
    EXPECT_EQ(w->Form().Account().zcc(), 0);

    // With the chart focused, A opens one lot, not two.
    w->Chart()->setFocus();
    QTest::keyClick(w->Chart(), Qt::Key_A);
    // A count of 1, not 2, shows that one key press opened only once.
    EXPECT_EQ(w->Form().Account().ddcc, 1);
    QTest::keyClick(w->Chart(), Qt::Key_D);
    EXPECT_EQ(w->Form().Account().ddcc, 0);

    // A letter typed into the lots box is refused with the message.
    w->Trades()->lots->setFocus();
    QTest::keyClicks(w->Trades()->lots, "x");
    // The box keeps "1": the letter was refused rather than appended.
    EXPECT_EQ(w->Trades()->lots->text(), QStringLiteral("1"));
    EXPECT_NE(std::find(boxes.texts.begin(), boxes.texts.end(), "只能输入数字!"),
              boxes.texts.end());
    w->close();
    delete w;
}

} // namespace
} // namespace vantor::test
