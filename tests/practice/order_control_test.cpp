// Working orders through the controller: the fill rule on hand-made minute bars (each fill a
// trade with its journal row and its order fill), the refusals that place and write nothing,
// and the orders of a session after a restart.

#include "base/numbers.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

// A bar whose open, high, low and close are all p, on the first day unless a date is given.
constexpr MinuteBar Flat(int time, double p, int date = 20240102) {
    return {date, time, p, p, p, p};
}

// What a case does on the first bar (flat at 100, shown at the start) before stepping.
struct Before {
    const char* lotsBox = nullptr; // a 多开 (or 空开 with `shortSide`) of these lots first
    bool shortSide = false;
    EntryTexts entry{};       // placed when its kind is given
    const char* sl = nullptr; // the side's stop-loss, take-profit, trailing, breakeven
    const char* tp = nullptr;
    const char* trail = nullptr;
    const char* breakeven = nullptr;
};

struct Expected {
    double price;      // where the market met the order
    double tradePrice; // with the slippage of a stop
    int time;          // the base bar it filled on
};

// Every case starts from a flat bar at 100 at 09:30 and ends with a flat bar days later, so the
// case's own bars are never the last data and each of its steps has something to reveal. The
// case's keys are appended after the shared ones.
void Prepare(PracticeEnv& e, const std::vector<MinuteBar>& after, const std::string& keys) {
    std::vector<MinuteBar> bars{Flat(930, 100)};
    bars.insert(bars.end(), after.begin(), after.end());
    bars.push_back(Flat(1459, 100, 20240110)); // data left to step into
    e.Write("mindata/TST.txt", MinuteLines(bars));
    e.Config("步长=0\ntips=1\n计费方式=0\n" + keys);
    e.Start();
}

// The position is opened first, because the side's stop, target, trailing and breakeven need one
// to act on. An ASSERT here returns from Apply only, so a refused setup records a failure but the
// test still goes on to step.
void Apply(PracticeEnv& e, const Before& s) {
    TForm1& f = *e.form;
    if (s.lotsBox) {
        f.SetLotsText(s.lotsBox);
        s.shortSide ? f.SellOpenButton() : f.BuyOpenButton();
    }
    if (!s.entry.kind.empty()) {
        ASSERT_TRUE(f.PlaceOrder(s.entry)) << e.host.messages.back();
    }
    if (s.sl) {
        ASSERT_TRUE(f.SetSideStopLoss(s.sl)) << e.host.messages.back();
    }
    if (s.tp) {
        ASSERT_TRUE(f.SetSideTakeProfit(s.tp)) << e.host.messages.back();
    }
    if (s.trail) {
        ASSERT_TRUE(f.SetSideTrailing(s.trail)) << e.host.messages.back();
    }
    if (s.breakeven) {
        ASSERT_TRUE(f.SetSideBreakeven(s.breakeven)) << e.host.messages.back();
    }
}

// A fresh TJournal on the folder reads what was written to disk, not what the form holds; a failed
// read is recorded and whatever was read is still returned.
std::vector<OrderFillRecord> JournalFills(PracticeEnv& e) {
    TJournal j(e.dir.path());
    std::vector<OrderFillRecord> fills;
    EXPECT_TRUE(j.ReadOrderFills("trainee", fills)) << j.sError;
    return fills;
}

std::vector<OrderRecord> JournalOrders(PracticeEnv& e) {
    TJournal j(e.dir.path());
    std::vector<OrderRecord> orders;
    EXPECT_TRUE(j.ReadOrders("trainee", orders)) << j.sError;
    return orders;
}

TEST(OrderControl, FillsAlongThePathOfEachRevealedBaseBar) {
    struct Case {
        const char* name;
        std::vector<MinuteBar> bars;
        Before setup;
        int steps;
        std::vector<Expected> fills;
        const char* slippage = "0";
        const char* keys = "etj=1\n";
        const char* message = nullptr; // shown by the step
    };
    // Gaps fill at the bar's open, not at the level: a buy stop at 103 meets an open of 105 and
    // fills at 105, and a buy limit at 97 meets an open of 95 and fills at the better 95. With a
    // stop and a target in one bar, whichever of low and high is nearer the open comes first, so
    // an open of 99 takes the stop at 95 and an open of 101 the target at 105.
    const Case cases[] = {
        {"gap up through a buy stop",
         {{20240102, 931, 105, 106, 104, 105}},
         {.entry = {"buy-stop", "103", "1"}},
         1,
         {{105, 105, 931}}},
        {"gap down through a sell stop",
         {{20240102, 931, 95, 96, 94, 95}},
         {.entry = {"sell-stop", "97", "1"}},
         1,
         {{95, 95, 931}}},
        {"gap down through a buy limit: the better open",
         {{20240102, 931, 95, 96, 94, 95}},
         {.entry = {"buy-limit", "97", "1"}},
         1,
         {{95, 95, 931}}},
        {"gap up through a sell limit: the better open",
         {{20240102, 931, 105, 106, 104, 105}},
         {.entry = {"sell-limit", "103", "1"}},
         1,
         {{105, 105, 931}}},
        {"gap down through a long's stop-loss",
         {{20240102, 931, 93, 94, 92, 93}},
         {.lotsBox = "1", .sl = "95"},
         1,
         {{93, 93, 931}}},
        {"gap up through a short's stop-loss",
         {{20240102, 931, 107, 108, 106, 107}},
         {.lotsBox = "1", .shortSide = true, .sl = "105"},
         1,
         {{107, 107, 931}}},
        {"stop-loss and take-profit in one bar: the low nearer the open comes first",
         {{20240102, 931, 99, 106, 94, 100}},
         {.lotsBox = "1", .sl = "95", .tp = "105"},
         1,
         {{95, 95, 931}}},
        {"stop-loss and take-profit in one bar: the high nearer the open comes first",
         {{20240102, 931, 101, 106, 94, 100}},
         {.lotsBox = "1", .sl = "95", .tp = "105"},
         1,
         {{105, 105, 931}}},
        {"an entry and its stop in one bar",
         {{20240102, 931, 100, 101, 94, 96}},
         {.entry = {"buy-limit", "98", "1", "+3"}},
         1,
         {{98, 98, 931}, {95, 95, 931}}},
        {"slippage on a stop",
         {{20240102, 931, 101, 106, 100, 105}},
         {.entry = {"buy-stop", "103", "1"}},
         1,
         {{103, 104, 931}},
         "10000"},
        {"no slippage on a limit",
         {{20240102, 931, 99, 100, 95, 96}},
         {.entry = {"buy-limit", "97", "1"}},
         1,
         {{97, 97, 931}},
         "10000"},
        {"breakeven: the stop moves to the average price, then fills there",
         {{20240102, 931, 101, 104, 100.5, 103}, {20240102, 932, 102, 102, 99, 99}},
         {.lotsBox = "1", .breakeven = "3"},
         2,
         {{100, 100, 932}}},
        {"a day order expires at the day's end",
         {Flat(931, 100), {20240103, 931, 89, 90, 88, 89}},
         {.entry = {"buy-limit", "90", "1", "", "", "", "", "day"}},
         2,
         {}},
        {"a fill the funds cannot carry is cancelled",
         {{20240102, 931, 99, 100, 95, 96}},
         {.entry = {"buy-limit", "97", "20"}},
         1,
         {},
         "0",
         "etj=1\n",
         "资金不足！"},
        {"二踢脚: the open-only step fills a gap at the open",
         {{20240102, 931, 105, 106, 104, 105}},
         {.entry = {"buy-stop", "103", "1"}},
         1,
         {{105, 105, 931}},
         "0",
         "etj=0\n"},
        {"二踢脚: a level inside the bar fills on the whole-bar step",
         {{20240102, 931, 101, 106, 100, 105}},
         {.entry = {"buy-stop", "103", "1"}},
         2,
         {{103, 103, 931}},
         "0",
         "etj=0\n"},
    };
    // The breakeven case needs two steps: the first bar's high of 104 is 3 over the average of 100
    // and moves the stop there, and the second bar's low of 99 fills it at 100. With etj=0 a step
    // first shows only the open, so a gap fills on the first step while a level inside the bar
    // needs the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        Prepare(e, c.bars, c.keys);
        TForm1& f = *e.form;
        // In two-step mode one extra step shows the first bar whole before any order is placed, so
        // every case starts with the price at 100.
        if (f.TwoStepMode()) f.NextBar(); // the first bar shown whole
        ASSERT_DOUBLE_EQ(f.Account().jsj(), 100);
        // With slippage 10000 a buy stop met at 103 trades at 104, while a limit under the same
        // setting trades at its own price of 97.
        f.SetSlippage(c.slippage);
        Apply(e, c.setup);
        // Counted after the setup, so the opening trade of a case with lotsBox is not among the
        // rows the fills must add.
        const std::size_t rowsBefore = e.Journal().size(), equityBefore = e.Equity().size();
        const int picturesBefore = e.JpegCount();
        // Cleared so a case's message is looked for only among what its steps showed.
        e.host.messages.clear();
        for (int i = 0; i < c.steps; ++i) f.NextBar();
        const std::vector<OrderFill> fills = f.TakeOrderFills();
        ASSERT_EQ(fills.size(), c.fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) {
            EXPECT_DOUBLE_EQ(fills[i].price, c.fills[i].price) << i;
            EXPECT_DOUBLE_EQ(fills[i].tradePrice, c.fills[i].tradePrice) << i;
            EXPECT_EQ(fills[i].time, c.fills[i].time) << i;
        }
        // Each fill is a trade: its row with its picture, its order beside it, and the equity
        // point of a close that left the account flat.
        const auto rows = e.Journal();
        ASSERT_EQ(rows.size(), rowsBefore + fills.size());
        EXPECT_EQ(e.JpegCount(), picturesBefore + static_cast<int>(fills.size()));
        // An equity point is expected only when the last fill is a close; an entry and its stop
        // filled in one bar end flat and add one point.
        const bool flatAfterClose = !fills.empty() && !fills.back().open;
        EXPECT_EQ(e.Equity().size(), equityBefore + (flatAfterClose ? 1 : 0));
        const auto recorded = JournalFills(e);
        ASSERT_EQ(recorded.size(), fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) {
            // The row's fourth value holds the price the market met, not the price with slippage,
            // which the fill record keeps instead.
            EXPECT_DOUBLE_EQ(std::stod(rows[rowsBefore + i].values[3]), fills[i].price);
            EXPECT_EQ(recorded[i].orderId, fills[i].id);
            EXPECT_DOUBLE_EQ(recorded[i].tradePrice, fills[i].tradePrice);
        }
        if (c.message) {
            EXPECT_NE(std::find(e.host.messages.begin(), e.host.messages.end(), c.message),
                      e.host.messages.end());
        }
        // Filled, cancelled and expired orders are gone, in the journal too.
        EXPECT_EQ(JournalOrders(e), f.WorkingOrders().Records());
    }
}

// A long opened at 100 with a trail of 5 starts its stop at 95. Bar i has a high of 102 + i, so
// the stop follows to 97 + i, 107 after the tenth bar; the last bar opens at 110, above the stop,
// and falls to 100, so it fills at 107 rather than at the open and leaves the account flat.
TEST(OrderControl, TrailingStopFollowsTenBarsAndFillsWhereItStands) {
    PracticeEnv e;
    std::vector<MinuteBar> bars;
    for (int i = 1; i <= 10; ++i)
        bars.push_back({20240102, 930 + i, 100.0 + i, 102.0 + i, 99.0 + i, 101.0 + i});
    bars.push_back({20240102, 941, 110, 110, 100, 101});
    Prepare(e, bars, "etj=1\n");
    TForm1& f = *e.form;
    f.SetLotsText("1");
    f.BuyOpenButton();
    ASSERT_TRUE(f.SetSideTrailing("5"));
    ASSERT_DOUBLE_EQ(f.WorkingOrders().Orders().at(0).price, 95);
    for (int i = 1; i <= 10; ++i) {
        f.NextBar();
        ASSERT_EQ(f.WorkingOrders().Orders().size(), 1u);
        EXPECT_DOUBLE_EQ(f.WorkingOrders().Orders()[0].price, 97.0 + i) << "after bar " << i;
    }
    EXPECT_TRUE(f.TakeOrderFills().empty());
    f.NextBar();
    const auto fills = f.TakeOrderFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_DOUBLE_EQ(fills[0].price, 107);
    EXPECT_TRUE(fills[0].trailing);
    EXPECT_EQ(f.Account().zcc(), 0);
}

// A 5-minute chart stepped a whole bar at a time on 1-minute data: the order fills on the
// minute the price reached it, not on the bar's last minute.
TEST(OrderControl, FiveMinuteStepFillsOnTheRightMinute) {
    PracticeEnv e;
    e.Write("mindata/TST.txt", MinuteLines(Session(20240102, 30, 100)));
    e.Config("etj=1\n步长=1\ntips=1\n计费方式=0\n");
    e.Start();
    e.AtRow(5);
    TForm1& f = *e.form;
    f.PeriodCommand(wsMin5, 5);
    ASSERT_EQ(f.Chart().ZhouQi(), wsMin5);
    const int before = f.Store().nIndex;
    // The level is 4 over the price shown before the step, formatted to two decimals for the price
    // box.
    const double level = f.Account().jsj() + 4;
    ASSERT_TRUE(f.PlaceOrder({"buy-stop", Fixed2(level), "1"})) << e.host.messages.back();
    f.NextBar();
    const int after = f.Store().nIndex;
    ASSERT_GT(after - before, 1) << "one step reveals several minutes";
    int expected = -1;
    // The first revealed minute whose Spg reaches the level is where the fill must land; the next
    // assertion makes sure that minute is not simply the step's last.
    for (int k = before + 1; k <= after && expected < 0; ++k)
        if (f.Store().Fp[k].Spg >= level) expected = k;
    ASSERT_GE(expected, 0);
    ASSERT_LT(expected, after) << "the level is met before the step's last minute";
    const auto fills = f.TakeOrderFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].bar, expected);
    // The fill's time must be that minute's Ssj read as a number, 0 when unreadable.
    EXPECT_EQ(fills[0].time, static_cast<int>(NumberOr(f.Store().Fp[expected].Ssj.str(), 0)));
}

TEST(OrderControl, BadInputIsRefusedAndNothingIsPlacedOrWritten) {
    struct Case {
        const char* name;
        // The act reports whether the form accepted it. A null message checks only that exactly
        // one message was shown, and data false starts with no data file, so nothing is loaded.
        bool (*act)(TForm1&);
        const char* message;
        bool data = true;
    };
    const Case cases[] = {
        {"price not a number",
         [](TForm1& f) {
             return f.PlaceOrder({"buy-limit", "abc", "1"});
         },
         "价格不对！"},
        {"zero lots",
         [](TForm1& f) {
             return f.PlaceOrder({"buy-limit", "98", "0"});
         },
         "买卖数量不对！"},
        {"negative lots",
         [](TForm1& f) {
             return f.PlaceOrder({"buy-limit", "98", "-2"});
         },
         "买卖数量不对！"},
        {"take-profit below the stop of a buy",
         [](TForm1& f) {
             return f.PlaceOrder({"buy-limit", "98", "1", "95", "94"});
         },
         "止盈价须高于止损价！"},
        {"a buy limit above the price",
         [](TForm1& f) {
             return f.PlaceOrder({"buy-limit", "101", "1"});
         },
         nullptr},
        {"trailing distance 0", [](TForm1& f) { return f.SetSideTrailing("0"); },
         "跟踪止损的距离不对！"},
        {"a side stop-loss that is not a number",
         [](TForm1& f) { return f.SetSideStopLoss("x", "long"); }, "止损价不对！"},
        {"no data",
         [](TForm1& f) {
             return f.PlaceOrder({"buy-limit", "98", "1"});
         },
         "尚未载入！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        // With data a long of 1 lot is held first, so the side commands are refused for their
        // input rather than for lack of a position.
        if (c.data) {
            Prepare(e, {Flat(931, 100)}, "etj=1\n");
            e.form->SetLotsText("1");
            e.form->BuyOpenButton();
        } else {
            e.Config("etj=1\n");
            e.Start();
        }
        // The write count and the orders on disk are taken just before the act, so any write it
        // makes, even of an unchanged book, would show.
        const long long writes = e.form->JournalWrites();
        const auto ordersBefore = JournalOrders(e);
        e.host.messages.clear();
        EXPECT_FALSE(c.act(*e.form));
        ASSERT_EQ(e.host.messages.size(), 1u);
        if (c.message) {
            EXPECT_EQ(e.host.messages[0], c.message);
        }
        EXPECT_TRUE(e.form->WorkingOrders().Orders().empty());
        EXPECT_EQ(e.form->JournalWrites(), writes);
        EXPECT_EQ(JournalOrders(e), ordersBefore);
    }
}

TEST(OrderControl, WorkingOrdersComeBackAfterARestart) {
    PracticeEnv e;
    Prepare(e, {Flat(931, 100), Flat(932, 101)}, "etj=1\n");
    TForm1& f = *e.form;
    f.SetLotsText("2");
    f.BuyOpenButton();
    // Two long lots, a buy limit with a 3-point stop, a 2R target and a day expiry, a sell stop, a
    // trailing stop on 1 long lot and a 6-point target; cancelling the second order, the sell
    // stop, leaves three.
    ASSERT_TRUE(f.PlaceOrder({"buy-limit", "97", "1", "+3", "2R", "", "", "day"}));
    ASSERT_TRUE(f.PlaceOrder({"sell-stop", "90", "1"}));
    ASSERT_TRUE(f.SetSideTrailing("4", "long", "1"));
    ASSERT_TRUE(f.SetSideTakeProfit("+6"));
    ASSERT_TRUE(f.CancelOrder(f.WorkingOrders().Orders()[1].id));
    f.NextBar(); // the trailing stop moves with the step
    const std::vector<OrderRecord> working = f.WorkingOrders().Records();
    ASSERT_EQ(working.size(), 3u);
    // Destroying the form and starting again rebuilds it from the journal, so equal records show
    // every working order, the moved trailing stop included, was written and read back.
    e.form.reset();
    e.Start();
    EXPECT_EQ(e.form->WorkingOrders().Records(), working);
    // The list goes on numbering after the restored orders.
    int id = 0;
    ASSERT_TRUE(e.form->PlaceOrder({"sell-limit", "110", "1"}, &id));
    for (const OrderRecord& r : working) EXPECT_NE(r.id, id);
    // 账户初始化 leaves none.
    e.form->InitAccountMenu();
    EXPECT_TRUE(e.form->WorkingOrders().Orders().empty());
    EXPECT_TRUE(JournalOrders(e).empty());
}

} // namespace
} // namespace vantor::test
