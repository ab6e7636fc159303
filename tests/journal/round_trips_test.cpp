#include <gtest/gtest.h>

#include <cmath>

#include "base/numbers.h"
#include "journal/round_trips.h"
#include "journal/teaching_stats.h"
#include "journal_fixture.h"
#include "teaching_fixture.h"

namespace vantor::test {
namespace {

using Strings = std::vector<std::string>;

// The hand-made journal of data/teaching_journal.sql; its header says what each round trip is.
class TeachingJournal : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        LoadSql(file(), std::string(VANTOR_TEST_DATA) + "/teaching_journal.sql");
        ASSERT_TRUE(journal.ReadTradeRecords("demo", rows)) << journal.sError;
        book = BuildRoundTrips(rows);
    }
    std::vector<TradeRecord> rows;
    RoundTripBook book;
};

std::string Shown(double v) {
    return std::isfinite(v) ? Fixed2(v) : "—";
}

// Each round trip's figures as RoundTripsText shows them, worked by hand:
// T1 a long of 2 closed in two parts, MAE from the mean entry 3500 to the worst low 3492 (8
//    points; in money each closed lot at the low it saw: (5 + 8) x 300), R 15 / (3500 - 3490);
// T2 a short stopped out at a loss, its worst the high 3548, R -15 / 10;
// T3 the long of the reversal on T2's exit bar, closed at its entry price, no stop: no R;
// T4 a short with an add (mean entry 3795), R 25 / (3820 - 3795);
// T5 rows of an older version: a result but no bars, excursions or R;
// T6 still open.
TEST_F(TeachingJournal, RoundTripsWorkedByHand) {
    ASSERT_EQ(book.trips.size(), 6u);
    EXPECT_EQ(book.unmatched, 0);
    const std::string text = RoundTripsText(book);
    const Strings expected = {
        "回合\t代码\t方向\t开仓K线\t平仓K线\t手数\t开仓均价\t平仓均价\t持仓K线\t持仓分钟\tMAE点\t"
        "MFE点\tMAE金额\tMFE金额\t盈亏点数\t盈亏\t手续费\t止损\tR\t标签\t理由",
        "1\tIFL8\t多\t20240105 0931\t20240105 1000\t2\t3500.00\t3515.00\t29\t29\t8.00\t25.00\t"
        "3900.00\t15000.00\t15.00\t9000.00\t15.00\t3490.00\t1.50\t突破\t放量突破前高",
        "2\tIFL8\t空\t20240108 1405\t20240108 1420\t1\t3530.00\t3545.00\t15\t15\t18.00\t2.00\t"
        "5400.00\t600.00\t-15.00\t-4500.00\t10.00\t3540.00\t-1.50\t回调,止损\t没等回踩",
        "3\tIFL8\t多\t20240108 1420\t20240109 0945\t1\t3545.00\t3545.00\t100\t1165\t7.00\t6.00\t"
        "2100.00\t1800.00\t0.00\t0.00\t10.00\t—\t—\t反转\t",
        "4\tRB\t空\t20240110 2105\t20240111 1030\t4\t3795.00\t3770.00\t60\t805\t17.00\t30.00\t"
        "680.00\t1200.00\t25.00\t1000.00\t15.00\t3820.00\t1.00\t趋势\t",
        "5\tIFL8\t多\t20240112\t20240112\t1\t3600.00\t3590.00\t—\t—\t—\t—\t—\t—\t-10.00\t"
        "-3000.00\t10.00\t—\t—\t\t",
        "6\tIFL8\t空\t20240112 1400\t未平\t1\t3610.00\t—\t—\t—\t—\t—\t—\t—\t—\t0.00\t5.00\t—\t—\t"
        "冲动\t",
    };
    Strings lines;
    for (std::size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
        lines.push_back(text.substr(pos, end - pos));
    ASSERT_EQ(lines.size(), expected.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
    EXPECT_EQ(book.trips[1].rows, (std::vector<int>{3, 4}));
    EXPECT_FALSE(book.trips[4].entry.exact); // the date of sDate, for the weekday only
}

TEST_F(TeachingJournal, StatisticsWorkedByHand) {
    const TeachingStats s = ComputeTeachingStats(book);
    EXPECT_EQ(s.all.trips, 5);
    EXPECT_EQ(s.open, 1);
    // Results 9000, -4500, 0, 1000, -3000; fees 60 in all; R of T1, T2, T4: 1.5, -1.5, 1.
    EXPECT_DOUBLE_EQ(s.all.expectancy(), 500);
    EXPECT_DOUBLE_EQ(s.all.net, 2440);
    EXPECT_DOUBLE_EQ(s.all.expectancyR(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(s.maeWinners, 12.5);      // T1 8, T4 17
    EXPECT_DOUBLE_EQ(s.maeWinnersMoney, 2290); // (3900 + 680) / 2
    EXPECT_DOUBLE_EQ(s.maeLosers, 18);         // T2; T5 has none
    EXPECT_DOUBLE_EQ(s.maeLosersMoney, 5400);
    // Flat from T1's exit (Friday 10:00) to T2's entry (Monday 14:05); the reversal is no
    // flat time, and the older rows' times are not known.
    EXPECT_EQ(s.longestFlat, 3 * 1440 + 4 * 60 + 5);
    EXPECT_EQ(s.flatFrom.time, 1000);
    EXPECT_EQ(s.flatTo.date, 20240108);
    EXPECT_EQ(s.longestHoldBars, 100);
    EXPECT_EQ(s.longestHoldBarsTrip, 2);
    EXPECT_EQ(s.longestHoldMinutes, 1165);
    // Width 2000 (the range 13500 over ten bins is 1350), from -6000.
    EXPECT_EQ(s.results.low, -6000);
    EXPECT_EQ(s.results.width, 2000);
    EXPECT_EQ(s.results.counts, (std::vector<int>{1, 1, 0, 2, 0, 0, 0, 1}));

    struct Row {
        std::string key;
        int trips, wins, losses;
        double result, net;
        std::string expectancyR;
    };
    struct Split {
        const char* name;
        const std::vector<GroupFigures>& groups;
        std::vector<Row> expected;
    };
    const Split splits[] = {
        {"instrument",
         s.byInstrument,
         {{"IFL8", 4, 1, 2, 1500, 1455, "0.00"}, {"RB", 1, 1, 0, 1000, 985, "1.00"}}},
        {"side",
         s.bySide,
         {{"多", 3, 1, 1, 6000, 5965, "1.50"}, {"空", 2, 1, 1, -3500, -3525, "-0.25"}}},
        {"tag",
         s.byTag,
         {{"突破", 1, 1, 0, 9000, 8985, "1.50"},
          {"回调", 1, 0, 1, -4500, -4510, "-1.50"},
          {"止损", 1, 0, 1, -4500, -4510, "-1.50"},
          {"反转", 1, 0, 0, 0, -10, "—"},
          {"趋势", 1, 1, 0, 1000, 985, "1.00"},
          {"无标签", 1, 0, 1, -3000, -3010, "—"}}},
        {"hour",
         s.byHour,
         {{"09", 1, 1, 0, 9000, 8985, "1.50"},
          {"14", 2, 0, 1, -4500, -4520, "-1.50"},
          {"21", 1, 1, 0, 1000, 985, "1.00"},
          {"—", 1, 0, 1, -3000, -3010, "—"}}},
        {"weekday",
         s.byWeekday,
         {{"周一", 2, 0, 1, -4500, -4520, "-1.50"},
          {"周三", 1, 1, 0, 1000, 985, "1.00"},
          {"周五", 2, 1, 1, 6000, 5975, "1.50"}}},
    };
    for (const Split& split : splits) {
        ASSERT_EQ(split.groups.size(), split.expected.size()) << split.name;
        for (std::size_t i = 0; i < split.groups.size(); ++i) {
            const GroupFigures& g = split.groups[i];
            const Row& e = split.expected[i];
            EXPECT_EQ(g.key, e.key) << split.name;
            EXPECT_EQ(g.trips, e.trips) << split.name << " " << e.key;
            EXPECT_EQ(g.wins, e.wins) << split.name << " " << e.key;
            EXPECT_EQ(g.losses, e.losses) << split.name << " " << e.key;
            EXPECT_DOUBLE_EQ(g.result, e.result) << split.name << " " << e.key;
            EXPECT_DOUBLE_EQ(g.net, e.net) << split.name << " " << e.key;
            EXPECT_EQ(Shown(g.expectancyR()), e.expectancyR) << split.name << " " << e.key;
        }
    }
}

// The realised balance at each trade's bar with the drawdown beneath its peak: the peak
// 1008985 after T1, the deepest fall 6550 at the last row.
TEST_F(TeachingJournal, BalanceAndDrawdownOnBarTime) {
    const auto curve = BalanceCurve(rows, 1000000);
    ASSERT_EQ(curve.size(), 13u);
    const double balances[] = {999995,  1005990, 1008985, 1008980, 1004475, 1004470, 1004465,
                               1004460, 1004455, 1005450, 1005445, 1002440, 1002435};
    for (std::size_t i = 0; i < curve.size(); ++i) {
        EXPECT_DOUBLE_EQ(curve[i].balance, balances[i]) << i;
        EXPECT_DOUBLE_EQ(curve[i].drawdown, curve[i].peak - balances[i]) << i;
    }
    EXPECT_DOUBLE_EQ(curve[1].peak, 1005990);
    EXPECT_DOUBLE_EQ(curve[12].peak, 1008985);
    EXPECT_DOUBLE_EQ(curve[12].drawdown, 6550);
    EXPECT_EQ(curve[4].bar.date, 20240108);
    EXPECT_EQ(curve[4].bar.time, 1420);
}

// A journal of an older version: no note tables. It is read as it is (nothing is added to
// it); every figure that needs a note is "—", the rest is as before.
TEST_F(TeachingJournal, OlderJournalWithoutTheNewTables) {
    {
        SqlDatabase db;
        ASSERT_TRUE(db.Open(file(), SqlDatabase::Mode::Existing));
        ASSERT_TRUE(db.Exec("drop table TradeNote; drop table TradeTags;"));
    }
    ASSERT_TRUE(journal.ReadTradeRecords("demo", rows)) << journal.sError;
    EXPECT_TRUE(Select(file(), "select name from sqlite_master where name like 'Trade%' and "
                               "type='table'") == (Table{{"Tradelog"}}));
    const RoundTripBook old = BuildRoundTrips(rows);
    ASSERT_EQ(old.trips.size(), 6u);
    const RoundTrip& t1 = old.trips[0];
    EXPECT_DOUBLE_EQ(t1.points, 15);
    EXPECT_DOUBLE_EQ(t1.result, 9000);
    EXPECT_EQ(t1.minutes, 29); // from the bars kept in the rows
    EXPECT_EQ(t1.bars, -1);
    EXPECT_TRUE(std::isnan(t1.maePoints));
    EXPECT_TRUE(std::isnan(t1.r));
    const TeachingStats s = ComputeTeachingStats(old);
    EXPECT_DOUBLE_EQ(s.all.expectancy(), 500);
    const std::string text = TeachingStatsText(s);
    for (const char* line : {"回合数: 5\n", "每笔期望: 500.00\n", "每笔期望R: — (0笔有止损)\n",
                             "盈利回合平均MAE: —点 —\n", "最长持仓K线: —\n",
                             "最长持仓时间: 1165分钟 (第3回合)\n", "无标签\t5\t2\t2\t40.00%"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    std::vector<std::string> tags;
    ASSERT_TRUE(journal.ReadTagList("demo", tags));
    EXPECT_EQ(tags, ShippedTags());
    // The next start adds the tables and keeps every row.
    ASSERT_TRUE(journal.EnsureDatabase());
    EXPECT_EQ(Select(file(), "select count(*) from TradeNote"), (Table{{"0"}}));
    EXPECT_EQ(Count(file(), "Tradelog", "demo"), 13);
}

// Rows no round trip can take, decimal lots that add up with rounding errors, and a
// journal with nothing closed.
TEST(RoundTrips, RowsOutsideRoundTrips) {
    auto row = [](const char* direction, const char* lots, const char* price) {
        TradeRecord r;
        r.direction = direction;
        r.quantity = lots;
        r.price = price;
        r.profit = "0";
        r.commission = "1";
        r.bar = "20240102 0930";
        return r;
    };
    const std::vector<TradeRecord> rows = {
        row("多平", "1", "10"),   // nothing open
        row("多开", "abc", "10"), // lots unreadable
        row("证券买入", "1", "10"), row("多开", "0.1", "10"), row("多开", "0.2", "10"),
        row("多平", "0.3", "11"), // 0.1 + 0.2 is not 0.3 in binary: still flat
        row("空开", "1", "x"),    // price unreadable
    };
    const RoundTripBook book = BuildRoundTrips(rows);
    EXPECT_EQ(book.unmatched, 4);
    ASSERT_EQ(book.trips.size(), 1u);
    EXPECT_TRUE(book.trips[0].closed);
    EXPECT_NEAR(book.trips[0].points, 1, 1e-9);
    EXPECT_DOUBLE_EQ(book.trips[0].fees, 3);
    const TeachingStats s = ComputeTeachingStats(BuildRoundTrips({row("多开", "1", "10")}));
    EXPECT_EQ(s.all.trips, 0);
    EXPECT_EQ(s.open, 1);
    EXPECT_TRUE(s.results.counts.empty());
    EXPECT_TRUE(std::isnan(s.all.expectancy()));
}

TEST(RoundTrips, HistogramBins) {
    struct Case {
        std::vector<double> values;
        double low, width;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {{-4500, 9000, 0, 1000, -3000}, -6000, 2000, {1, 1, 0, 2, 0, 0, 0, 1}},
        {{10, 20, 30}, 10, 2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, // 20/10 = 2 exactly
        {{-7, -7}, -7, 1, {2}},                                   // all equal
        {{0}, 0, 0.1, {1}},
    };
    for (const Case& c : cases) {
        const Histogram h = MakeHistogram(c.values);
        EXPECT_DOUBLE_EQ(h.low, c.low);
        EXPECT_DOUBLE_EQ(h.width, c.width);
        EXPECT_EQ(h.counts, c.counts);
    }
}

TEST(RoundTrips, BarTimesAndWeekdays) {
    struct Case {
        const char* bar;
        const char* date;
        int expectDate, expectTime;
        bool exact;
    };
    const Case cases[] = {
        {"20240105 0931", "20240105", 20240105, 931, true},
        {"20240105", "20240105", 20240105, -1, true}, // a day bar
        {"备用", "20240112", 20240112, -1, false},
        {"20241301 0931", "x", 0, -1, false},
        {"20240105 2460", "20240105", 20240105, -1, false},
    };
    for (const Case& c : cases) {
        TradeRecord r;
        r.bar = c.bar;
        r.date = c.date;
        const BarTime b = TradeBarTime(r);
        EXPECT_EQ(b.date, c.expectDate) << c.bar;
        EXPECT_EQ(b.time, c.expectTime) << c.bar;
        EXPECT_EQ(b.exact, c.exact) << c.bar;
    }
    EXPECT_EQ(Weekday(20240101), 0);
    EXPECT_EQ(Weekday(20240107), 6);
    EXPECT_EQ(Weekday(20000229), 1);
    EXPECT_EQ(Weekday(20241301), -1);
    EXPECT_EQ(MinutesBetween({20240229, 2359, true}, {20240301, 1, true}), 2);
    EXPECT_EQ(MinutesBetween({20240105, -1, true}, {20240108, -1, true}), 3 * 1440);
    EXPECT_EQ(MinutesBetween({20240105, -1, true}, {20240108, 930, true}), -1);
}

} // namespace
} // namespace vantor::test
