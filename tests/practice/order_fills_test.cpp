// Working orders filling on hand-made bars: the path through the bar decides what fills first
// and at what price, gaps fill at the open, stops pay the slippage and limits do not, an
// entry's exits work from its fill on, trailing and breakeven stops follow the bars, day
// orders end with the trading day, and a fill the account refuses cancels the order.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "practice/orders/order_fills.h"

namespace vantor::test {
namespace {

// An account of lots and average prices that takes every fill (or refuses entries).
class TestDesk : public OrderDesk {
public:
    // The holdings that Held() reports; the tests set a side directly to start with a position,
    // and Execute changes it on every fill it accepts.
    Holdings held;
    // When set, Execute refuses only opening fills. Closing fills are still taken, so a test can
    // watch an entry being refused while exits keep working.
    bool refuseEntries = false;
    std::vector<OrderFill> fills;
    // A copy of book.Records() taken inside each accepted fill. EachTradeSeesTheBookAsItIsAfterIt
    // uses it to check what the book already holds at the moment the trade is made.
    std::vector<std::vector<OrderRecord>> booksAtFill; // the book each trade would record

    Holdings Held() const override { return held; }
    // A refused fill returns false before anything is recorded, so fills and booksAtFill list
    // accepted fills only, in the order FillOrders sent them.
    bool Execute(const OrderFill& f, const OrderBook& book) override {
        if (refuseEntries && f.open) return false;
        SideHolding& s = held.of(f.side);
        if (f.open) {
            // Lot-weighted average. Example: holding 1 lot at 100 and adding 1 at 97 gives (100·1
            // + 97·1) / 2 = 98.5 on 2 lots.
            s.avg = (s.avg * s.lots + f.tradePrice * f.lots) / (s.lots + f.lots);
            s.lots += f.lots;
        } else {
            s.lots -= f.lots;
            // The tolerance absorbs rounding left by fractional lots. Resetting the whole side
            // also clears avg, so the next entry on that side averages from scratch.
            if (s.lots <= 1e-9) s = {};
        }
        fills.push_back(f);
        booksAtFill.push_back(book.Records());
        return true;
    }
};

// Pairs a price with the desk's holdings at the time of the call; the order book methods take this
// as the market they are placed against.
Market At(double price, const TestDesk& desk) {
    return {price, desk.held};
}

// Index 7 and the 09:32 time on 2024-01-02 are what the table test checks on every fill. nextDate
// defaults to the same day, so day orders do not expire unless a test asks for it.
OrderBar Bar(double o, double h, double l, double c, int date = 20240102, int time = 932,
             int nextDate = 20240102) {
    return {7, date, time, o, h, l, c, nextDate};
}

// Empty sl/tp text stands for no exit. A text the parser rejects is reported through EXPECT, and
// the request is still returned, so the test goes on and shows the failure.
EntryRequest Entry(OrderKind kind, double price, double lots, const char* sl = "",
                   const char* tp = "") {
    EntryRequest r;
    r.kind = kind;
    r.price = price;
    r.lots = lots;
    std::string error;
    EXPECT_TRUE(ParseStopLoss(sl, r.sl, error)) << error;
    EXPECT_TRUE(ParseTakeProfit(tp, r.tp, error)) << error;
    return r;
}

// The fill as the case table states it.
struct Expected {
    OrderKind kind;
    Side side;
    bool open;
    double price, tradePrice, lots;
};

// Each case gets a fresh book and desk, runs FillOrders once over one bar, and compares the fills
// the desk accepted with the table, in order.
TEST(OrderFills, PathDecidesWhatFillsAndAtWhatPrice) {
    using K = OrderKind;
    using Setup = std::function<void(OrderBook&, TestDesk&)>;
    // Everything is placed at a price of 100.
    auto longHeld = [](OrderBook& b, TestDesk& d, const char* sl, const char* tp) {
        // One long lot at 100. Exits are placed with 0 lots, which (see
        // ExitsOfOneGroupCancelEachOtherByLots) means they guard every lot of the side.
        d.held.longSide = {1, 100};
        ExitRule s, t;
        std::string e;
        ASSERT_TRUE(ParseStopLoss(sl, s, e) && ParseTakeProfit(tp, t, e));
        // Only rules whose text parsed to a mode other than None are placed, so "" leaves that
        // exit out.
        if (s.mode != ExitRule::Mode::None) {
            ASSERT_TRUE(b.SetStopLoss({}, s, 0, At(100, d)));
        }
        if (t.mode != ExitRule::Mode::None) {
            ASSERT_TRUE(b.SetTakeProfit({}, t, 0, At(100, d)));
        }
    };
    auto shortHeld = [](OrderBook& b, TestDesk& d, const char* sl) {
        d.held.shortSide = {1, 100};
        ExitRule s;
        std::string e;
        ASSERT_TRUE(ParseStopLoss(sl, s, e));
        ASSERT_TRUE(b.SetStopLoss({}, s, 0, At(100, d)));
    };
    // Wraps a request in a Setup. The lambda captures r by value, so it does not depend on the
    // temporary built in the table.
    auto entry = [](EntryRequest r) {
        return [r](OrderBook& b, TestDesk& d) {
            ASSERT_TRUE(b.PlaceEntry(r, At(100, d))) << b.sError;
        };
    };
    struct Case {
        const char* name;
        Setup setup;
        OrderBar bar;
        // Whole runs the bar's full path; OpenOnly checks the open alone.
        BarPart part;
        // Added against the trader on stop fills. Limits and take-profits fill at their price with
        // none.
        double slippage;
        // The fills in the order they reach the desk; empty means the bar must fill nothing.
        std::vector<Expected> fills;
    };
    // Worked numbers: a long stop at 95 on a bar opening at 90 fills at 90 and trades at 90 − 0.5
    // = 89.5. A buy stop at 102 with sl "+1" has its stop at 101, a risk of 1, so "2R" puts the
    // target at 102 + 2·1 = 104. The nearer extreme is taken first: with open 99, high 105 and low
    // 95, the low is 4 away and the high 6, so the stop at 96 is met before the target at 104.
    const Case cases[] = {
        // Gaps: the open is already beyond the level.
        {"gap down through a long's stop-loss",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "95", ""); },
         Bar(90, 93, 88, 92),
         BarPart::Whole,
         0.5,
         {{K::StopLoss, Side::Long, false, 90, 89.5, 1}}},
        {"gap up through a short's stop-loss",
         [&](OrderBook& b, TestDesk& d) { shortHeld(b, d, "105"); },
         Bar(108, 110, 107, 109),
         BarPart::Whole,
         0.5,
         {{K::StopLoss, Side::Short, false, 108, 108.5, 1}}},
        {"gap up through a buy stop",
         entry(Entry(K::BuyStop, 105, 2)),
         Bar(108, 110, 107, 109),
         BarPart::Whole,
         0.5,
         {{K::BuyStop, Side::Long, true, 108, 108.5, 2}}},
        {"gap down through a sell stop",
         entry(Entry(K::SellStop, 95, 1)),
         Bar(90, 93, 88, 92),
         BarPart::Whole,
         0.5,
         {{K::SellStop, Side::Short, true, 90, 89.5, 1}}},
        {"gap down through a buy limit: the better open, no slippage",
         entry(Entry(K::BuyLimit, 95, 1)),
         Bar(90, 93, 88, 92),
         BarPart::Whole,
         0.5,
         {{K::BuyLimit, Side::Long, true, 90, 90, 1}}},
        {"gap up through a sell limit: the better open, no slippage",
         entry(Entry(K::SellLimit, 105, 1)),
         Bar(108, 110, 107, 109),
         BarPart::Whole,
         0.5,
         {{K::SellLimit, Side::Short, true, 108, 108, 1}}},
        {"gap up through a long's take-profit",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "", "105"); },
         Bar(108, 110, 107, 109),
         BarPart::Whole,
         0.5,
         {{K::TakeProfit, Side::Long, false, 108, 108, 1}}},
        // Levels met inside the bar.
        {"a buy stop traded through pays the slippage",
         entry(Entry(K::BuyStop, 103, 1)),
         Bar(101, 104, 100, 102),
         BarPart::Whole,
         0.5,
         {{K::BuyStop, Side::Long, true, 103, 103.5, 1}}},
        {"a stop touched by the low fills at its level",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "95", ""); },
         Bar(99, 100, 95, 97),
         BarPart::Whole,
         0,
         {{K::StopLoss, Side::Long, false, 95, 95, 1}}},
        {"a limit touched by the low fills at its level without slippage",
         entry(Entry(K::BuyLimit, 97, 1)),
         Bar(99, 100, 97, 98),
         BarPart::Whole,
         0.5,
         {{K::BuyLimit, Side::Long, true, 97, 97, 1}}},
        {"a level the bar does not reach",
         entry(Entry(K::BuyStop, 105, 1)),
         Bar(101, 104.9, 100, 102),
         BarPart::Whole,
         0,
         {}},
        // Stop-loss and take-profit in one bar: the nearer extreme comes first.
        {"low nearer the open: the stop-loss wins",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "96", "104"); },
         Bar(99, 105, 95, 100),
         BarPart::Whole,
         0,
         {{K::StopLoss, Side::Long, false, 96, 96, 1}}},
        {"high nearer the open: the take-profit wins",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "96", "104"); },
         Bar(101, 105, 95, 100),
         BarPart::Whole,
         0,
         {{K::TakeProfit, Side::Long, false, 104, 104, 1}}},
        {"extremes equally far: the high first",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "96", "104"); },
         Bar(100, 105, 95, 100),
         BarPart::Whole,
         0,
         {{K::TakeProfit, Side::Long, false, 104, 104, 1}}},
        // An entry and its exits in one bar.
        {"an entry and its stop-loss (points from the fill)",
         entry(Entry(K::BuyLimit, 98, 1, "+3")),
         Bar(99, 100, 94, 96),
         BarPart::Whole,
         0,
         {{K::BuyLimit, Side::Long, true, 98, 98, 1}, {K::StopLoss, Side::Long, false, 95, 95, 1}}},
        {"a target met before the entry filled does not count",
         entry(Entry(K::SellLimit, 103, 1, "", "+2")),
         Bar(100, 104, 99, 100),
         BarPart::Whole,
         0,
         {{K::SellLimit, Side::Short, true, 103, 103, 1},
          {K::TakeProfit, Side::Short, false, 101, 101, 1}}},
        {"an entry gapping past its own stop-loss is closed at once",
         entry(Entry(K::BuyLimit, 95, 1, "93")),
         Bar(90, 92, 88, 91),
         BarPart::Whole,
         0,
         {{K::BuyLimit, Side::Long, true, 90, 90, 1}, {K::StopLoss, Side::Long, false, 90, 90, 1}}},
        {"a take-profit of 2R from the fill",
         entry(Entry(K::BuyStop, 102, 1, "+1", "2R")),
         Bar(101, 106, 100.5, 105),
         BarPart::Whole,
         0,
         {{K::BuyStop, Side::Long, true, 102, 102, 1},
          {K::TakeProfit, Side::Long, false, 104, 104, 1}}},
        // 二踢脚: the open-only step checks the open alone.
        {"open-only step: a gap fills at the open",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "95", ""); },
         Bar(90, 99, 88, 92),
         BarPart::OpenOnly,
         0.5,
         {{K::StopLoss, Side::Long, false, 90, 89.5, 1}}},
        {"open-only step: a level inside the range waits",
         [&](OrderBook& b, TestDesk& d) { longHeld(b, d, "95", ""); },
         Bar(99, 100, 94, 96),
         BarPart::OpenOnly,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderBook book;
        TestDesk desk;
        c.setup(book, desk);
        // An ASSERT inside a setup lambda returns only from the lambda. This stops the test
        // instead of running FillOrders on a half-built book.
        if (HasFatalFailure()) return;
        const std::vector<OrderEvent> events = FillOrders(book, c.bar, c.part, c.slippage, desk);
        // ASSERT rather than EXPECT, so the index loop below never reads past desk.fills.
        ASSERT_EQ(desk.fills.size(), c.fills.size());
        for (std::size_t i = 0; i < c.fills.size(); ++i) {
            const OrderFill& f = desk.fills[i];
            const Expected& x = c.fills[i];
            EXPECT_EQ(f.kind, x.kind) << i;
            EXPECT_EQ(f.side, x.side) << i;
            EXPECT_EQ(f.open, x.open) << i;
            EXPECT_DOUBLE_EQ(f.price, x.price) << i;
            EXPECT_DOUBLE_EQ(f.tradePrice, x.tradePrice) << i;
            EXPECT_DOUBLE_EQ(f.lots, x.lots) << i;
            // gap must be true exactly when the fill price differs from the order's level. For
            // example, a stop at 95 filled at an open of 90 is a gap; a stop touched at 95 is not.
            EXPECT_EQ(f.gap, f.price != f.level) << i;
            EXPECT_EQ(f.bar, 7);
            EXPECT_EQ(f.date, 20240102);
            EXPECT_EQ(f.time, 932);
        }
        // Once the side is flat no exit of it works any more.
        const Holdings h = desk.Held();
        // Whatever the case, any exit still in the book must belong to a side that holds lots.
        for (const WorkingOrder& o : book.Orders())
            if (!o.IsEntry()) {
                EXPECT_GT(h.of(o.side).lots, 0) << "exit " << o.id << " left";
            }
        std::size_t filled = 0;
        // Every accepted fill must be reported by exactly one Filled event.
        for (const OrderEvent& e : events) filled += e.type == OrderEvent::Type::Filled;
        EXPECT_EQ(filled, c.fills.size());
    }
}

TEST(OrderFills, OpenOnlyStepThenTheRestOfTheBar) {
    OrderBook book;
    TestDesk desk;
    desk.held.longSide = {1, 100};
    ASSERT_TRUE(book.SetStopLoss({}, {ExitRule::Mode::Price, 95}, 0, At(100, desk)));
    const OrderBar bar = Bar(99, 100, 94, 96);
    // The open of 99 is above the stop at 95, so the open-only step fills nothing and leaves the
    // stop working.
    EXPECT_TRUE(FillOrders(book, bar, BarPart::OpenOnly, 0, desk).empty());
    // Placed while the open alone is shown: it works on the rest of the bar.
    ASSERT_TRUE(book.PlaceEntry(Entry(OrderKind::BuyLimit, 97, 1), At(99, desk))) << book.sError;
    // The high is 1 away from the open and the low 5 away, so the path rises first. The limit
    // fills on the way down, giving 2 lots at an average of 98.5. The stop was placed with 0 lots,
    // so it closes both.
    FillOrders(book, bar, BarPart::Whole, 0, desk);
    ASSERT_EQ(desk.fills.size(), 2u);
    // Path 99 → 100 → 94: the limit at 97 on the way down, then the stop at 95 closes both lots.
    EXPECT_EQ(desk.fills[0].kind, OrderKind::BuyLimit);
    EXPECT_DOUBLE_EQ(desk.fills[0].price, 97);
    EXPECT_EQ(desk.fills[1].kind, OrderKind::StopLoss);
    EXPECT_DOUBLE_EQ(desk.fills[1].price, 95);
    EXPECT_DOUBLE_EQ(desk.fills[1].lots, 2);
    EXPECT_TRUE(book.Orders().empty());
}

TEST(OrderFills, EachTradeSeesTheBookAsItIsAfterIt) {
    OrderBook book;
    TestDesk desk;
    int id = 0;
    // id receives the entry's id; its exits must carry it as their group.
    ASSERT_TRUE(book.PlaceEntry(Entry(OrderKind::BuyLimit, 98, 1, "+3", "+4"), At(100, desk), &id));
    // Path 99 → 100 → 97 → 99.5: the limit at 98 fills on the way down. The stop at 98 − 3 = 95
    // and the target at 98 + 4 = 102 are not reached.
    FillOrders(book, Bar(99, 100, 97, 99.5), BarPart::Whole, 0, desk);
    ASSERT_EQ(desk.fills.size(), 1u);
    // The entry is gone and its bracket works, for its lots, in a group of its own.
    const auto& after = desk.booksAtFill[0];
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].kind, "sl");
    EXPECT_DOUBLE_EQ(after[0].price, 95);
    EXPECT_EQ(after[1].kind, "tp");
    EXPECT_DOUBLE_EQ(after[1].price, 102);
    for (const OrderRecord& r : after) {
        EXPECT_EQ(r.group, id);
        EXPECT_DOUBLE_EQ(r.lots, 1);
    }
    // Nothing in the book changes after the trade, so the copy taken at the fill equals the final
    // book.
    EXPECT_EQ(book.Records(), after);
}

TEST(OrderFills, ExitsOfOneGroupCancelEachOtherByLots) {
    OrderBook book;
    TestDesk desk;
    desk.held.longSide = {2, 100};
    // The side's stop guards all lots, its take-profit one of the two.
    ASSERT_TRUE(book.SetStopLoss({}, {ExitRule::Mode::Price, 95}, 0, At(100, desk)));
    // The target guards one lot; the stop, placed with 0, guards all of them.
    ASSERT_TRUE(book.SetTakeProfit({}, {ExitRule::Mode::Price, 104}, 1, At(100, desk)));
    // The low (1 away from the open of 101) comes first and stays above 95. The high of 105 then
    // reaches 104, closing one lot. The stop is kept, now for the one lot left.
    FillOrders(book, Bar(101, 105, 100, 103), BarPart::Whole, 0, desk);
    ASSERT_EQ(desk.fills.size(), 1u);
    EXPECT_DOUBLE_EQ(desk.fills[0].lots, 1);
    ASSERT_EQ(book.Orders().size(), 1u);
    EXPECT_EQ(book.Orders()[0].kind, OrderKind::StopLoss) << "still guarding the other lot";
    // The low of 94 meets the stop at 95, which closes only the lot still held.
    FillOrders(book, Bar(99, 100, 94, 96), BarPart::Whole, 0, desk);
    ASSERT_EQ(desk.fills.size(), 2u);
    EXPECT_DOUBLE_EQ(desk.fills[1].lots, 1);
    EXPECT_TRUE(book.Orders().empty());
}

TEST(OrderFills, TrailingStopFollowsTheHighsAndNeverFalls) {
    OrderBook book;
    TestDesk desk;
    desk.held.longSide = {1, 100};
    // The trail starts 5 below the entry price of 100, at 95.
    ASSERT_TRUE(book.SetTrailing({}, 5, 0, At(100, desk)));
    ASSERT_DOUBLE_EQ(book.Orders()[0].price, 95);
    struct Step {
        double o, h, l, c;
        double stopAfter; // 0: filled on this bar
    };
    // The stop is the highest high seen, minus 5, and never moves down. For example, the high of
    // 104 sets 99, and the later high of 103.5 leaves it at 99. A stopAfter of 0 marks the bar
    // that fills: it opens at 109 above the stop of 107 and falls to 104, so the stop fills at 107
    // and trades at 107 − 0.5 = 106.5.
    const Step steps[] = {
        {100, 102, 99, 101, 97},   {101, 104, 100, 103, 99},  {103, 103.5, 101, 102, 99},
        {102, 107, 101, 106, 102}, {106, 106, 103, 104, 102}, {104, 110, 104, 109, 105},
        {109, 109, 106, 107, 105}, {107, 112, 107, 111, 107}, {111, 111.5, 108, 109, 107},
        {109, 109, 104, 105, 0}, // falls through 107
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        FillOrders(book, Bar(s.o, s.h, s.l, s.c), BarPart::Whole, 0.5, desk);
        if (s.stopAfter == 0) {
            ASSERT_EQ(desk.fills.size(), 1u);
            EXPECT_EQ(desk.fills[0].kind, OrderKind::StopLoss);
            EXPECT_TRUE(desk.fills[0].trailing);
            EXPECT_DOUBLE_EQ(desk.fills[0].price, 107);
            EXPECT_DOUBLE_EQ(desk.fills[0].tradePrice, 106.5);
            // FillRecordOf turns a trailing stop-loss fill into a record of kind "trail", keeping
            // both the level and the trade price.
            const OrderFillRecord record = FillRecordOf(desk.fills[0]);
            EXPECT_EQ(record.kind, "trail");
            EXPECT_DOUBLE_EQ(record.level, 107);
            EXPECT_DOUBLE_EQ(record.tradePrice, 106.5);
            EXPECT_TRUE(book.Orders().empty());
        } else {
            ASSERT_EQ(book.Orders().size(), 1u);
            EXPECT_DOUBLE_EQ(book.Orders()[0].price, s.stopAfter);
        }
    }
}

TEST(OrderFills, ShortTrailingStopAttachedToAnEntryStartsAtItsFill) {
    OrderBook book;
    TestDesk desk;
    EntryRequest r = Entry(OrderKind::SellStop, 98, 1);
    // The trailing distance, in points, for the exit the fill will create.
    r.trail = 4;
    ASSERT_TRUE(book.PlaceEntry(r, At(100, desk)));
    // Path 100 → 101 (high first) → 96 → 97: filled at 98 on the way down; the high before
    // the fill does not count, the low after it does.
    FillOrders(book, Bar(100, 101, 96, 97), BarPart::Whole, 0, desk);
    ASSERT_EQ(book.Orders().size(), 1u);
    // For a short, the stop is the lowest low since the fill plus the distance: 96 + 4 = 100. The
    // extreme records that low.
    EXPECT_DOUBLE_EQ(book.Orders()[0].price, 100);
    EXPECT_DOUBLE_EQ(book.Orders()[0].extreme, 96);
}

TEST(OrderFills, BreakevenMovesTheStopOnceTheGainIsReached) {
    OrderBook book;
    TestDesk desk;
    desk.held.longSide = {1, 100};
    ASSERT_TRUE(book.SetStopLoss({}, {ExitRule::Mode::Price, 95}, 0, At(100, desk)));
    // Once the gain over the average price of 100 reaches 3 points, the stop is to move to 100.
    ASSERT_TRUE(book.SetBreakeven({}, 3, At(100, desk)));
    FillOrders(book, Bar(100, 102.9, 99, 102), BarPart::Whole, 0, desk);
    EXPECT_DOUBLE_EQ(book.Orders()[0].price, 95) << "2.9 points are not 3";
    // The high of 103 gives exactly 3 points, enough to move the stop. breakeven is then cleared
    // to 0, and a single Moved event reports the change.
    auto events = FillOrders(book, Bar(102, 103, 101, 102), BarPart::Whole, 0, desk);
    EXPECT_DOUBLE_EQ(book.Orders()[0].price, 100);
    EXPECT_DOUBLE_EQ(book.Orders()[0].breakeven, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, OrderEvent::Type::Moved);
    // The low of 99.5 crosses the stop, now at 100, so the lot closes at the breakeven price.
    FillOrders(book, Bar(101, 101.5, 99.5, 100), BarPart::Whole, 0, desk);
    ASSERT_EQ(desk.fills.size(), 1u);
    EXPECT_DOUBLE_EQ(desk.fills[0].price, 100);
}

TEST(OrderFills, BreakevenAloneWaitsWithoutALevel) {
    OrderBook book;
    TestDesk desk;
    desk.held.shortSide = {1, 100};
    ASSERT_TRUE(book.SetBreakeven({}, 2, At(100, desk)));
    // With no stop-loss, the breakeven order has no level yet (0) and so cannot fill.
    EXPECT_DOUBLE_EQ(book.Orders()[0].price, 0);
    FillOrders(book, Bar(100, 120, 99, 110), BarPart::Whole, 0, desk); // no level: nothing fills
    EXPECT_TRUE(desk.fills.empty());
    // The first bar's low of 99 was only 1 point of gain for the short. On this bar the path runs
    // 110 → 111 → 97 → 99, so the gain passes 2 at the low and the stop moves to 100 only then.
    // The close of 99 does not come back up to it.
    FillOrders(book, Bar(110, 111, 97, 99), BarPart::Whole, 0, desk);
    EXPECT_DOUBLE_EQ(book.Orders()[0].price, 100);
}

TEST(OrderFills, DayOrdersEndWithTheTradingDay) {
    OrderBook book;
    TestDesk desk;
    EntryRequest day = Entry(OrderKind::BuyLimit, 90, 1);
    day.expiry = Expiry::Day;
    ASSERT_TRUE(book.PlaceEntry(day, At(100, desk)));
    ASSERT_TRUE(book.PlaceEntry(Entry(OrderKind::BuyLimit, 90, 1), At(100, desk)));
    // 14:59, then the day's last bar shown by its open: the day goes on.
    FillOrders(book, Bar(100, 101, 99, 100, 20240102, 1459, 20240102), BarPart::Whole, 0, desk);
    FillOrders(book, Bar(100, 101, 99, 100, 20240102, 1500, 20240103), BarPart::OpenOnly, 0, desk);
    EXPECT_EQ(book.Orders().size(), 2u);
    // The 15:00 bar shown whole: the next base bar is another day's.
    auto events =
        FillOrders(book, Bar(100, 101, 99, 100, 20240102, 1500, 20240103), BarPart::Whole, 0, desk);
    // Only the day order ends, with an Expired event. The good-till-cancelled limit at 90 is not
    // reached and stays.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, OrderEvent::Type::Expired);
    EXPECT_EQ(events[0].order.expiry, Expiry::Day);
    ASSERT_EQ(book.Orders().size(), 1u);
    EXPECT_EQ(book.Orders()[0].expiry, Expiry::GoodTillCancelled);
    // At the end of the data there is no next day to end this one.
    ASSERT_TRUE(book.PlaceEntry(day, At(100, desk)));
    // A nextDate of 0 marks the end of the data, so the new day order is kept alongside the
    // good-till-cancelled one.
    FillOrders(book, Bar(100, 101, 99, 100, 20240103, 1500, 0), BarPart::Whole, 0, desk);
    EXPECT_EQ(book.Orders().size(), 2u);
}

TEST(OrderFills, RefusedEntryIsCancelledWithoutItsExits) {
    OrderBook book;
    TestDesk desk;
    desk.refuseEntries = true;
    // The two entries take ids 1 and 2.
    ASSERT_TRUE(book.PlaceEntry(Entry(OrderKind::BuyLimit, 98, 1, "+3", "+3"), At(100, desk)));
    ASSERT_TRUE(book.PlaceEntry(Entry(OrderKind::SellLimit, 110, 1), At(100, desk)));
    const long long revision = book.Revision();
    // The bar's low of 90 reaches the buy limit at 98, and the desk refuses it. The sell limit at
    // 110 is not reached. The only event is Refused; there is no Filled event and no exit is
    // created.
    auto events = FillOrders(book, Bar(99, 100, 90, 95), BarPart::Whole, 0, desk);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, OrderEvent::Type::Refused);
    EXPECT_DOUBLE_EQ(events[0].fill.price, 98);
    ASSERT_EQ(book.Orders().size(), 1u);
    EXPECT_EQ(book.Orders()[0].kind, OrderKind::SellLimit);
    // Removing the refused entry counts as a change of the book.
    EXPECT_GT(book.Revision(), revision);
    // The next id is the one it would have been: no exit was kept.
    int id = 0;
    ASSERT_TRUE(book.PlaceEntry(Entry(OrderKind::BuyLimit, 90, 1), At(95, desk), &id));
    EXPECT_EQ(id, 3);
}

TEST(OrderFills, ExitsOfASideClosedElsewhereAreCancelled) {
    OrderBook book;
    TestDesk desk;
    desk.held.longSide = {1, 100};
    ASSERT_TRUE(book.SetStopLoss({}, {ExitRule::Mode::Price, 95}, 0, At(100, desk)));
    // The side goes flat outside the book, so the stop it guarded has nothing left to close.
    desk.held.longSide = {}; // closed by hand
    // Even though this bar opens below 95, the stop is cancelled rather than filled, because the
    // side holds no lots.
    auto events = FillOrders(book, Bar(94, 95, 90, 92), BarPart::Whole, 0, desk);
    EXPECT_TRUE(desk.fills.empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, OrderEvent::Type::Cancelled);
    EXPECT_TRUE(book.Orders().empty());
}

TEST(OrderFills, BaseBarKnowsWhereTheTradingDayEnds) {
    // The date text goes in Srq, the time text in Ssj, and Spk becomes the bar's open.
    std::vector<Price> base(3);
    const char* when[][2] = {{"20240102", "1459"}, {"20240102", "1500"}, {"20240103", "0931"}};
    for (int i = 0; i < 3; ++i) {
        base[static_cast<std::size_t>(i)].Srq = when[i][0];
        base[static_cast<std::size_t>(i)].Ssj = when[i][1];
        base[static_cast<std::size_t>(i)].Spk = 100 + i;
    }
    const OrderBar first = BaseOrderBar(base, 0), last = BaseOrderBar(base, 1),
                   end = BaseOrderBar(base, 2);
    // nextDate is taken from the following base bar's date. The last bar of the data gets 0, and
    // index is the bar's position in the vector.
    EXPECT_EQ(first.nextDate, first.date);
    EXPECT_EQ(last.date, 20240102);
    EXPECT_EQ(last.time, 1500);
    EXPECT_EQ(last.nextDate, 20240103);
    EXPECT_DOUBLE_EQ(last.open, 101);
    EXPECT_EQ(end.nextDate, 0);
    EXPECT_EQ(end.index, 2);
}

} // namespace
} // namespace vantor::test
