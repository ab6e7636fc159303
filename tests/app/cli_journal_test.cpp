/*
 * Builds a program folder whose journal database is filled from a hand-made SQL fixture, then runs
 * the journal command on it for account demo. The expected output is compared whole for --stats
 * and by selected rows for --trips. The TradeNote and TradeTags tables are then dropped to stand
 * for an older journal: the figures that need stops turn to "—" while the other figures stay the
 * same. Passing --stats and --trips together must fail.
 */
#include <gtest/gtest.h>

#include "cli_support.h"
#include "journal/journal.h"
#include "journal/teaching_fixture.h"
#include "temp_dir.h"

namespace vantor::test {
namespace {

// A program folder holding the hand-made journal of tests/journal/data/teaching_journal.sql.
struct TeachingFolder {
    // Each TeachingFolder gets its own temporary folder, so the tests never share a journal.
    TempDir dir;
    TeachingFolder() {
        TJournal journal(dir.path());
        // The database file is created first, and only then are the fixture's statements run into
        // it through its path.
        EXPECT_TRUE(journal.EnsureDatabase()) << journal.sError;
        LoadSql(journal.path(), std::string(VANTOR_JOURNAL_FIXTURES) + "/teaching_journal.sql");
    }
    std::string Run(const std::string& options, int expectedExit = 0) const {
        const CliResult r = RunCli("journal '" + dir.path() + "' --account demo " + options);
        // A wrong exit code is reported together with stderr, but stdout is still returned so the
        // caller can make its own checks.
        EXPECT_EQ(r.exitCode, expectedExit) << r.err;
        return r.out;
    }
};

// The extended figures of the closes as before, then the round trips' statistics: the
// figures are worked by hand in tests/journal/round_trips_test.cpp.
TEST(CliJournal, StatsOfTheHandMadeJournal) {
    TeachingFolder f;
    EXPECT_EQ(f.Run("--stats"), R"(平仓次数: 6
胜率: 50.00%
平均盈利: 3333.33
平均亏损: -3750.00
盈亏比: 1.33
期望值: 416.67
最大连续亏损: 1
最大回撤: 0.00
最大回撤率: 0.00%
扣除手续费净利: 2435.00

回合数: 5
未平回合: 1
回合胜率: 40.00%
每笔期望: 500.00
每笔期望(扣除手续费): 488.00
每笔期望R: 0.33 (3笔有止损)
盈利回合平均MAE: 12.50点 2290.00
亏损回合平均MAE: 18.00点 5400.00
最长空仓: 4565分钟 (20240105 1000 至 20240108 1405)
最长持仓K线: 100根 (第3回合)
最长持仓时间: 1165分钟 (第3回合)

按品种
品种	回合	盈利	亏损	胜率	盈亏	净盈亏	期望	期望R
IFL8	4	1	2	25.00%	1500.00	1455.00	375.00	0.00
RB	1	1	0	100.00%	1000.00	985.00	1000.00	1.00

按方向
方向	回合	盈利	亏损	胜率	盈亏	净盈亏	期望	期望R
多	3	1	1	33.33%	6000.00	5965.00	2000.00	1.50
空	2	1	1	50.00%	-3500.00	-3525.00	-1750.00	-0.25

按标签
标签	回合	盈利	亏损	胜率	盈亏	净盈亏	期望	期望R
突破	1	1	0	100.00%	9000.00	8985.00	9000.00	1.50
回调	1	0	1	0.00%	-4500.00	-4510.00	-4500.00	-1.50
止损	1	0	1	0.00%	-4500.00	-4510.00	-4500.00	-1.50
反转	1	0	0	0.00%	0.00	-10.00	0.00	—
趋势	1	1	0	100.00%	1000.00	985.00	1000.00	1.00
无标签	1	0	1	0.00%	-3000.00	-3010.00	-3000.00	—

按开仓时段
时	回合	盈利	亏损	胜率	盈亏	净盈亏	期望	期望R
09	1	1	0	100.00%	9000.00	8985.00	9000.00	1.50
14	2	0	1	0.00%	-4500.00	-4520.00	-2250.00	-1.50
21	1	1	0	100.00%	1000.00	985.00	1000.00	1.00
—	1	0	1	0.00%	-3000.00	-3010.00	-3000.00	—

按星期
星期	回合	盈利	亏损	胜率	盈亏	净盈亏	期望	期望R
周一	2	0	1	0.00%	-4500.00	-4520.00	-2250.00	-1.50
周三	1	1	0	100.00%	1000.00	985.00	1000.00	1.00
周五	2	1	1	50.00%	6000.00	5975.00	3000.00	1.50

盈亏分布
区间	回合
-6000.00 ~ -4000.00	1
-4000.00 ~ -2000.00	1
-2000.00 ~ 0.00	0
0.00 ~ 2000.00	2
2000.00 ~ 4000.00	0
4000.00 ~ 6000.00	0
6000.00 ~ 8000.00	0
8000.00 ~ 10000.00	1
)");
}

TEST(CliJournal, RoundTripsAndAnOlderJournal) {
    TeachingFolder f;
    const std::string trips = f.Run("--trips");
    // rfind with position 0 is a prefix test on the first line, the header row.
    EXPECT_EQ(trips.substr(0, trips.find('\n')).rfind("回合\t代码\t方向\t开仓K线", 0), 0u);
    EXPECT_NE(
        trips.find("\n4\tRB\t空\t20240110 2105\t20240111 1030\t4\t3795.00\t3770.00\t60\t805\t"),
        std::string::npos)
        << trips;
    // Trip 6 has no close, so its exit column holds the open marker instead of a bar.
    EXPECT_NE(trips.find("\n6\tIFL8\t空\t20240112 1400\t未平\t"), std::string::npos);

    {
        // The inner braces close this connection before the command line opens the same file
        // again.
        SqlDatabase db;
        ASSERT_TRUE(db.Open(TJournal(f.dir.path()).path(), SqlDatabase::Mode::Existing));
        ASSERT_TRUE(db.Exec("drop table TradeNote; drop table TradeTags;"));
    }
    const std::string stats = f.Run("--stats");
    // With the note tables gone no trip has a stop, so the R figure prints "—" with 0 trades. The
    // plain expectations of 500.00 and 488.00 do not change.
    EXPECT_NE(
        stats.find("\n每笔期望: 500.00\n每笔期望(扣除手续费): 488.00\n每笔期望R: — (0笔有止损)\n"),
        std::string::npos)
        << stats;
    EXPECT_NE(
        f.Run("--trips").find("\n1\tIFL8\t多\t20240105 0931\t20240105 1000\t2\t3500.00\t"
                              "3515.00\t—\t29\t—\t—\t—\t—\t15.00\t9000.00\t15.00\t—\t—\t\t\n"),
        std::string::npos);
    // The two reports exclude each other, so asking for both must give a non-zero exit.
    const CliResult both = RunCli("journal '" + f.dir.path() + "' --account demo --stats --trips");
    EXPECT_NE(both.exitCode, 0);
}

} // namespace
} // namespace vantor::test
