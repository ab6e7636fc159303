/*
 * Checks what the journal shows and writes out: list rows and their formatted cells, the
 * statistics memo, equity points for the chart, the tab-separated export and screenshot paths.
 * Each test fills Tradelog or property through the journal or through a direct SqlDatabase, then
 * reads it back through TJournal. The export tests first set journal.clock to a fixed local time
 * so the file name is known in advance.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "journal_fixture.h"

namespace vantor::test {
namespace {

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the "\r\n" line ends and the leading bytes exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A clock standing at the given local time.
TJournal::Clock LocalTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 lets mktime decide whether daylight saving applies, so the clock reads the given wall
    // time in any season.
    tm.tm_isdst = -1;
    auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    return [t] { return t; };
}

TEST_F(JournalTest, StatisticsOfTheAccount) {
    ASSERT_TRUE(journal.InsertTrade(Trade("demo", "多开", "0")));
    ASSERT_TRUE(journal.InsertTrade(Trade("demo", "多平", "120.00")));
    ASSERT_TRUE(journal.InsertTrade(Trade("demo", "空开", "0")));
    ASSERT_TRUE(journal.InsertTrade(Trade("demo", "空平", "-30.00")));
    ASSERT_TRUE(journal.InsertTrade(Trade("other", "多平", "999.00"))); // another account

    std::vector<JournalEntry> rows;
    std::string memo = "old";
    // Only demo's four rows come back, numbered from 1. The memo is replaced, not appended to.
    ASSERT_TRUE(journal.RefreshJournal("demo", rows, memo)) << journal.sError;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].no, 1);
    EXPECT_EQ(rows[3].no, 4);
    EXPECT_EQ(rows[1].direction(), "多平");
    EXPECT_EQ(rows[1].values[7], "120");          // profit as SQLite keeps it
    EXPECT_EQ(JournalCell(rows[1], 7), "120.00"); // and as the list shows it
    EXPECT_EQ(rows[1].values[12], "理由");
    EXPECT_EQ(JournalRowColour(rows[0].direction()), 0x0000FFu);
    EXPECT_EQ(JournalRowColour(rows[1].direction()), 0xFF0000u);
    // Worked figures: the best result is 120 and the worst -30, so the total is 90. Four trades at
    // a fee of 5 cost 20, leaving 70 net. The openings have a result of 0 and count as neither a
    // win nor a loss.
    EXPECT_EQ(memo, "交易统计    \r\n交易次数:      4      单次最大盈利:  120\r\n"
                    "单次最大亏损： -30      盈利总额：     90\r\n"
                    "手续费总额：   20      净盈利：       70\r\n"
                    "盈利次数：1    亏损次数：1");
}

// An account without trades (as after its initialisation) shows its own empty statistics,
// not the text shown before.
TEST_F(JournalTest, NoTradesGiveEmptyStatistics) {
    ASSERT_TRUE(journal.InsertTrade(Trade("other", "多平", "10.00")));
    // The three prefilled entries must be cleared rather than kept.
    std::vector<JournalEntry> rows(3);
    std::string memo = "earlier text";
    ASSERT_TRUE(journal.RefreshJournal("demo", rows, memo));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(memo, "交易统计    \r\n交易次数:      0      单次最大盈利:  0\r\n"
                    "单次最大亏损： 0      盈利总额：     0\r\n"
                    "手续费总额：   0      净盈利：       0\r\n"
                    "盈利次数：0    亏损次数：0");
}

// The list shows the amounts with two decimals whether the table kept them as text or as
// numbers (which drop trailing zeros), the trade's bar, and no bar for older rows.
TEST_F(JournalTest, ShownCellsKeepTwoDecimalsAndTheTradesBar) {
    TradeLogRow open = Trade("demo", "多开", "0", "12.40");
    open.sRemain = "994783.10";
    open.sTradeTurnover = "120636.00";
    open.sOther = "20231208 1500";
    TradeLogRow old = Trade("demo", "多平", "5800.50");
    old.sRemain = "abc"; // text that is not a number stays as it is
    ASSERT_TRUE(journal.InsertTrade(open));
    ASSERT_TRUE(journal.InsertTrade(old));
    std::vector<JournalEntry> rows;
    ASSERT_TRUE(journal.ReadJournal("demo", rows));
    ASSERT_EQ(rows.size(), 2u);
    // The NUMERIC column drops the trailing zero, and JournalCell puts it back for display.
    EXPECT_EQ(rows[0].values[8], "994783.1"); // as the NUMERIC column keeps it
    struct Case {
        int row;
        std::size_t value;
        const char* shown;
    };
    // Amount cells get two decimals, while text that is not a number, the quantity and the time
    // stay as stored. Cell 10 shows the bar time from sOther; the older row shows it empty even
    // though bar() returns the stored default.
    const Case cases[] = {
        {0, 3, "3500.00"},
        {0, 5, "120636.00"},
        {0, 6, "12.40"},
        {0, 7, "0.00"},
        {0, 8, "994783.10"},
        {0, 10, "20231208 1500"},
        {1, 7, "5800.50"},
        {1, 8, "abc"},
        {1, 10, ""},
        {1, 4, "1"},
        {1, 9, "20260310 143501"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JournalCell(rows[c.row], c.value), c.shown) << c.row << "/" << c.value;
    EXPECT_EQ(rows[1].bar(), "备用");
}

TEST_F(JournalTest, EquityPointsInNumericOrder) {
    SqlDatabase db;
    ASSERT_TRUE(db.Open(file(), SqlDatabase::Mode::Existing));
    for (auto [no, value] : {std::pair{"2", "10000.00"}, {"10", "10500.50"}, {"11", "abc"}})
        ASSERT_TRUE(
            db.Run("INSERT INTO property VALUES (?,?,'demo','t',?)", {no, value, NewRowId()}));
    ASSERT_TRUE(db.Run("INSERT INTO property VALUES ('3','1','other','t','X')"));
    db.Close();
    std::vector<std::pair<double, double>> points;
    ASSERT_TRUE(journal.EquityPoints("demo", points));
    // Points are sorted by number, so 10 follows 2 where text order would put it first. "abc"
    // reads as 0, and the other account's point is left out.
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{2, 10000}, {10, 10500.5}, {11, 0}}));
}

TEST_F(JournalTest, ExportWritesTabSeparatedFile) {
    const TradeLogRow opening = Trade("demo", "多开", "0");
    ASSERT_TRUE(journal.InsertTrade(opening));
    ASSERT_TRUE(journal.InsertTrade(Trade("demo", "多平", "120.00")));
    // The reason the trainee gave is exported; a trade without one keeps the stored "理由".
    ASSERT_TRUE(journal.SetTradeNote("demo", opening.sGuid, "突破前高", {}));
    std::vector<std::string> messages;
    journal.host.message = [&](const std::string& t) { messages.push_back(t); };
    journal.clock = LocalTime(2026, 3, 10, 14, 35, 1);
    std::vector<JournalEntry> rows;
    ASSERT_TRUE(journal.ReadJournal("demo", rows));

    std::string written;
    // The file is named after the account and the clock's time and placed in the Export folder,
    // which is created if needed. The host is told the full path.
    ASSERT_TRUE(journal.ExportJournal("demo", rows, written)) << journal.sError;
    EXPECT_EQ(written, dir.path() + "/Export/demo 20260310 143501.xls");
    EXPECT_EQ(messages, std::vector<std::string>{"日志已经导出到" + written});
    const std::string text = ReadFile(written);
    const std::string header = "\xEF\xBB\xBF序号\t代码\t成交日期\t交易方向\t价格\t成交数量\t金额\t"
                               "手续费\t获利金额\t剩余资金\t时间\tK线时间\t"
                               "图片路径\t理由\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    const std::string second = "2\tIFL8\t20260310\t多平\t3500.00\t1\t1050.00\t5.00\t120.00\t"
                               "8950.00\t20260310 143501\t\t" +
                               rows[1].picPath() + "\t理由\r\n";
    EXPECT_EQ(text.substr(text.size() - second.size()), second);
    EXPECT_NE(text.find("\t" + rows[0].picPath() + "\t突破前高\r\n"), std::string::npos) << text;
    // Three line ends: the header and the two rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // Every line has as many fields as the header.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 13) << line;

    // A second export within the same second gets a file of its own.
    std::string again;
    ASSERT_TRUE(journal.ExportJournal("demo", {}, again)) << journal.sError;
    // The name already exists within the same second, so " (2)" is added and the first file stays
    // unchanged.
    EXPECT_EQ(again, dir.path() + "/Export/demo 20260310 143501 (2).xls");
    EXPECT_EQ(ReadFile(written), text);
    // Substituting the first three bytes of header back leaves header itself: an export with no
    // rows is the header line alone.
    EXPECT_EQ(ReadFile(again), "\xEF\xBB\xBF" + header.substr(3));
}

// Names that would leave the export folder or are not allowed in file names are made safe.
TEST_F(JournalTest, ExportFileNameIsSafe) {
    journal.clock = LocalTime(2026, 3, 10, 14, 35, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"../../etc/x", ".._.._etc_x"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"tab\there", "tab_here"},
        {"交易员", "交易员"},
    };
    for (auto [name, safe] : cases) {
        std::string written;
        ASSERT_TRUE(journal.ExportJournal(name, {}, written)) << name;
        EXPECT_EQ(written, dir.path() + "/Export/" + safe + " 20260310 143501.xls") << name;
        EXPECT_TRUE(std::filesystem::exists(written)) << name;
    }
}

TEST_F(JournalTest, ExportUsesExistingFolderOfAnyCase) {
    std::filesystem::create_directories(dir.path() + "/export");
    journal.clock = LocalTime(2026, 3, 10, 14, 35, 1);
    std::string written;
    ASSERT_TRUE(journal.ExportJournal("demo", {}, written));
    // The existing lower-case folder is reused instead of creating a second one.
    EXPECT_EQ(written, dir.path() + "/export/demo 20260310 143501.xls");
}

TEST_F(JournalTest, ScreenshotFileBelowProgramFolder) {
    std::filesystem::create_directories(dir.path() + "/LOG");
    std::ofstream(dir.path() + "/LOG/ABC.jpg") << "x";
    // The stored path is matched against the folder and file case-insensitively, giving the names
    // as they exist on disk.
    EXPECT_EQ(journal.ScreenshotFile("log\\abc.JPG"), dir.path() + "/LOG/ABC.jpg");
    // For a missing file the folder still takes its real case, while the file name stays as given.
    EXPECT_EQ(journal.ScreenshotFile("log\\missing.jpg"), dir.path() + "/LOG/missing.jpg");
    // Leading ".." parts are dropped, so the path resolves below the program folder.
    EXPECT_EQ(journal.ScreenshotFile("..\\..\\log\\ABC.jpg"), dir.path() + "/LOG/ABC.jpg");
}

} // namespace
} // namespace vantor::test
