// Placing working orders: what the trainee types is read or refused with the system's message
// (and then nothing is placed), exits on a side are computed from its average price, and the
// book goes through the journal and comes back exactly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "practice/orders/order_book.h"
#include "temp_dir.h"

namespace vantor::test {
namespace {

// The entry's boxes as typed.
struct EntryText {
    // The boxes are C strings in the order kind, price, lots, stop, target, trail, expiry; the
    // last four default to "" so a case lists only the leading boxes it needs, and an empty box
    // means nothing was typed.
    const char* kind;
    const char* price;
    const char* lots;
    const char* sl = "";
    const char* tp = "";
    const char* trail = "";
    const char* expiry = "";
};

// Reads the boxes the way the panel and the commands do, then places the entry.
bool PlaceTyped(OrderBook& book, const EntryText& t, const Market& m, std::string& error) {
    EntryRequest r;
    // The chain stops at the first parser that fails, leaving that parser's message in error and
    // running none after it; the kind is judged first, so "buy-market" with a good price of 99 is
    // refused for its kind.
    if (!ParseEntryKind(t.kind, r.kind, error) || !ParsePrice(t.price, r.price, error) ||
        !ParseLots(t.lots, r.lots, error) || !ParseStopLoss(t.sl, r.sl, error) ||
        !ParseTakeProfit(t.tp, r.tp, error) || !ParseExpiry(t.expiry, r.expiry, error))
        return false;
    if (*t.trail && !ParseTrail(t.trail, r.trail, error)) return false;
    // Refusals that need the market, such as a buy limit at the price itself or any entry with
    // nothing loaded, come from PlaceEntry and leave their message in sError; it is copied so
    // every refusal reaches the caller through error.
    if (!book.PlaceEntry(r, m)) {
        error = book.sError;
        return false;
    }
    return true;
}

EntryRequest Entry(OrderKind kind, double price, double lots, ExitRule sl = {}) {
    EntryRequest r;
    r.kind = kind;
    r.price = price;
    r.lots = lots;
    r.sl = sl;
    return r;
}

TEST(OrderBook, EntriesAreReadOrRefusedWithTheMessage) {
    // Price 100 with nothing held. A market whose price is 0, such as Market{} in the last case,
    // counts as nothing loaded.
    const Market at100{100, {}};
    struct Case {
        EntryText entry;
        Market market;
        const char* refusal; // "" placed
    };
    // The second case shows that the kind is read without regard to case, the price with spaces
    // around it, and lots may be fractional. The limits are strict, so a buy limit at exactly the
    // price of 100 is refused.
    const Case cases[] = {
        {{"buy-limit", "99", "1"}, at100, ""},
        {{"BUY-STOP", " 101 ", "0.5", "+2", "2R", "3", "day"}, at100, ""},
        {{"sell-limit", "101", "1", "103", "95"}, at100, ""},
        {{"sell-stop", "99", "2", "", "+5"}, at100, ""},
        {{"buy-limit", "abc", "1"}, at100, "价格不对！"},
        {{"buy-limit", "", "1"}, at100, "价格不对！"},
        {{"buy-limit", "-5", "1"}, at100, "价格不对！"},
        {{"buy-limit", "99", "0"}, at100, "买卖数量不对！"},
        {{"buy-limit", "99", "-1"}, at100, "买卖数量不对！"},
        {{"buy-limit", "99", "x"}, at100, "买卖数量不对！"},
        {{"buy-market", "99", "1"}, at100, "挂单类型不对！"},
        {{"buy-limit", "100", "1"}, at100, "限价买入的价格须低于现价！"},
        {{"buy-stop", "99", "1"}, at100, "突破买入的价格须高于现价！"},
        {{"sell-limit", "99", "1"}, at100, "限价卖出的价格须高于现价！"},
        {{"sell-stop", "101", "1"}, at100, "跌破卖出的价格须低于现价！"},
        {{"buy-limit", "99", "1", "99.5"}, at100, "止损价须低于开仓价！"},
        {{"sell-stop", "99", "1", "98"}, at100, "止损价须高于开仓价！"},
        {{"buy-limit", "99", "1", "95", "94"}, at100, "止盈价须高于止损价！"},
        {{"sell-limit", "101", "1", "105", "106"}, at100, "止盈价须低于止损价！"},
        {{"buy-limit", "99", "1", "", "98"}, at100, "止盈价须高于开仓价！"},
        {{"buy-limit", "99", "1", "", "2R"}, at100, "按倍数止盈须先设止损！"},
        {{"buy-limit", "99", "1", "+0"}, at100, "止损价不对！"},
        {{"buy-limit", "99", "1", "2R"}, at100, "止损价不对！"},
        {{"buy-limit", "99", "1", "", "0R"}, at100, "止盈价不对！"},
        {{"buy-limit", "99", "1", "", "", "0"}, at100, "跟踪止损的距离不对！"},
        {{"buy-limit", "99", "1", "", "", "-3"}, at100, "跟踪止损的距离不对！"},
        {{"buy-limit", "99", "1", "", "", "", "week"}, at100, "有效期不对！"},
        {{"buy-limit", "99", "1"}, Market{}, "尚未载入！"}, // no instrument shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry.kind) + " " + c.entry.price + " " + c.entry.lots +
                     " sl=" + c.entry.sl + " tp=" + c.entry.tp + " trail=" + c.entry.trail);
        OrderBook book;
        std::string error;
        const bool placed = PlaceTyped(book, c.entry, c.market, error);
        // A refusal must place nothing, and a success must leave error as it started, empty;
        // Revision goes from 0 to 1 with the one placement and stays 0 when refused.
        EXPECT_EQ(placed, !*c.refusal);
        EXPECT_EQ(error, c.refusal);
        EXPECT_EQ(book.Orders().size(), placed ? 1u : 0u);
        EXPECT_EQ(book.Revision(), placed ? 1 : 0);
    }
}

TEST(OrderBook, SideExitsFromTheAveragePriceOrRefused) {
    using M = ExitRule::Mode;
    // Price 104 with a long of 2 lots at an average of 100 and no short; both adds a short of 1
    // lot at 110. Exits in points count from the side's average: 5 points under the long is 95 and
    // 5 over the short is 115. A trail of 3 counts from the price instead, 104 − 3 = 101.
    const Market longAt104{104, {{2, 100}, {}}};
    const Market both{104, {{2, 100}, {1, 110}}};
    enum Op { Sl, Tp, Trail, Breakeven };
    struct Case {
        const char* name;
        Op op;
        std::optional<Side> side;
        ExitRule rule; // Trail / Breakeven: the points in value
        double lots;
        Market market;
        double level;        // the stop or target placed (refused: 0)
        const char* refusal; // "" placed
    };
    // Breakeven at 4 points is already reached, since 104 is 4 above the average of 100, and puts
    // the stop at 100; at 5 points it is still waiting and the order placed has price 0. A short
    // stop 1 point over 110 is 111, under the price of 112, and is refused.
    const Case cases[] = {
        {"stop at a price", Sl, {}, {M::Price, 97}, 0, longAt104, 97, ""},
        {"stop in points from the average", Sl, {}, {M::Points, 5}, 0, longAt104, 95, ""},
        {"target in points", Tp, {}, {M::Points, 8}, 1, longAt104, 108, ""},
        {"short stop in points", Sl, Side::Short, {M::Points, 5}, 0, both, 115, ""},
        {"trailing from the price", Trail, {}, {M::Points, 3}, 0, longAt104, 101, ""},
        {"breakeven already reached", Breakeven, {}, {M::Points, 4}, 0, longAt104, 100, ""},
        {"breakeven waiting", Breakeven, {}, {M::Points, 5}, 0, longAt104, 0, ""},
        {"stop above the price",
         Sl,
         {},
         {M::Price, 105},
         0,
         longAt104,
         0,
         "多单止损价须低于现价！"},
        {"stop in points beyond the price",
         Sl,
         Side::Short,
         {M::Points, 1},
         0,
         Market{112, {{}, {1, 110}}},
         0,
         "空单止损价须高于现价！"},
        {"target below the price",
         Tp,
         {},
         {M::Price, 103},
         0,
         longAt104,
         0,
         "多单止盈价须高于现价！"},
        {"short target above the price",
         Tp,
         Side::Short,
         {M::Price, 106},
         0,
         both,
         0,
         "空单止盈价须低于现价！"},
        {"2R without a stop", Tp, {}, {M::Multiple, 2}, 0, longAt104, 0, "按倍数止盈须先设止损！"},
        {"no long held",
         Sl,
         Side::Long,
         {M::Price, 97},
         0,
         Market{104, {{}, {1, 110}}},
         0,
         "没有多单持仓！"},
        {"nothing held", Sl, {}, {M::Price, 97}, 0, Market{104, {}}, 0, "没有持仓！"},
        {"both held, no side named", Sl, {}, {M::Price, 97}, 0, both, 0, "请指明多单或空单！"},
        {"more lots than held", Sl, {}, {M::Price, 97}, 3, longAt104, 0, "买卖数量不对！"},
        {"trailing distance zero",
         Trail,
         {},
         {M::Points, 0},
         0,
         longAt104,
         0,
         "跟踪止损的距离不对！"},
        {"breakeven zero", Breakeven, {}, {M::Points, 0}, 0, longAt104, 0, "保本点数不对！"},
        {"no instrument", Sl, {}, {M::Price, 97}, 0, Market{0, {{2, 100}, {}}}, 0, "尚未载入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderBook book;
        // Trailing and breakeven take only the rule's value, and breakeven takes no lots at all.
        const bool ok = c.op == Sl      ? book.SetStopLoss(c.side, c.rule, c.lots, c.market)
                        : c.op == Tp    ? book.SetTakeProfit(c.side, c.rule, c.lots, c.market)
                        : c.op == Trail ? book.SetTrailing(c.side, c.rule.value, c.lots, c.market)
                                        : book.SetBreakeven(c.side, c.rule.value, c.market);
        EXPECT_EQ(ok, !*c.refusal);
        EXPECT_EQ(book.sError, c.refusal);
        if (!ok) {
            EXPECT_TRUE(book.Orders().empty());
            continue;
        }
        ASSERT_EQ(book.Orders().size(), 1u);
        EXPECT_DOUBLE_EQ(book.Orders()[0].price, c.level);
        EXPECT_DOUBLE_EQ(book.Orders()[0].lots, c.lots);
    }
}

TEST(OrderBook, TargetInRAndAgainstTheStop) {
    OrderBook book;
    const Market m{104, {{2, 100}, {}}};
    ASSERT_TRUE(book.SetStopLoss({}, {ExitRule::Mode::Price, 98}, 0, m));
    ASSERT_TRUE(book.SetTakeProfit({}, {ExitRule::Mode::Multiple, 2.5}, 0, m));
    EXPECT_DOUBLE_EQ(book.Orders()[1].price, 105); // 100 + 2.5 × 2
    // A new stop replaces the side's stop; the target is judged against it.
    ASSERT_TRUE(book.SetStopLoss({}, {ExitRule::Mode::Price, 103}, 0, m));
    // The second stop replaced the first as order 0, and the 2.5R target keeps its price of 105
    // rather than being counted again from the new stop. Moving the target to 102 would put it
    // under the stop of 103, so that move is refused.
    ASSERT_EQ(book.Orders().size(), 2u);
    EXPECT_DOUBLE_EQ(book.Orders()[0].price, 103);
    EXPECT_FALSE(book.Move(book.Orders()[1].id, 102, m));
    EXPECT_EQ(book.sError, "止盈价须高于止损价！");
    EXPECT_DOUBLE_EQ(book.Orders()[1].price, 105);
}

TEST(OrderBook, MovingAndCancelling) {
    OrderBook book;
    const Market m{100, {{1, 100}, {}}};
    int id = 0;
    ASSERT_TRUE(
        book.PlaceEntry(Entry(OrderKind::BuyLimit, 95, 1, {ExitRule::Mode::Price, 93}), m, &id));
    // The entry is a buy limit at 95 with its stop at 93: 101 is over the price of 100, and 92
    // would put the entry under its own stop, so both moves are refused before 97 is taken.
    EXPECT_FALSE(book.Move(id, 101, m));
    EXPECT_EQ(book.sError, "限价买入的价格须低于现价！");
    EXPECT_FALSE(book.Move(id, 92, m));
    EXPECT_EQ(book.sError, "止损价须低于开仓价！");
    ASSERT_TRUE(book.Move(id, 97, m));
    EXPECT_DOUBLE_EQ(book.Find(id)->price, 97);
    // A dragged trailing stop trails at its new distance.
    ASSERT_TRUE(book.SetTrailing({}, 5, 0, m));
    const int stop = book.Orders()[1].id;
    // The trailing stop of 5 from the price of 100 stood at 95; dragged to 98 while the price is
    // 101, its distance becomes 101 − 98 = 3 and the extreme it trails from becomes 101.
    ASSERT_TRUE(book.Move(stop, 98, Market{101, m.held}));
    EXPECT_DOUBLE_EQ(book.Find(stop)->trail, 3);
    EXPECT_DOUBLE_EQ(book.Find(stop)->extreme, 101);
    EXPECT_FALSE(book.Cancel(99));
    EXPECT_EQ(book.sError, "没有这个挂单！");
    ASSERT_TRUE(book.Cancel(id));
    EXPECT_EQ(book.Find(id), nullptr);
    book.CancelAll();
    EXPECT_TRUE(book.Orders().empty());
}

TEST(OrderBook, BookGoesThroughTheJournalExactly) {
    TempDir dir;
    TJournal journal(dir.path());
    ASSERT_TRUE(journal.EnsureDatabase()) << journal.sError;
    OrderBook book;
    // 0.1 + 0.2 + 99 and 1e5 / 3 have no short exact decimal form, so a journal that wrote them
    // with a few digits would change them and the books would no longer compare equal.
    const Market m{100.1, {{3, 100.3}, {}}};
    EntryRequest r{OrderKind::SellStop,
                   0.1 + 0.2 + 99,
                   0.7,
                   {ExitRule::Mode::Points, 1.25},
                   {ExitRule::Mode::Multiple, 1.5},
                   2.5,
                   0,
                   Expiry::Day};
    ASSERT_TRUE(book.PlaceEntry(r, m)) << book.sError;
    ASSERT_TRUE(
        book.PlaceEntry(Entry(OrderKind::BuyStop, 101.7, 2, {ExitRule::Mode::Price, 99.9}), m));
    ASSERT_TRUE(book.SetTrailing({}, 1.1, 2, m));
    ASSERT_TRUE(book.SetBreakeven({}, 7, m));
    ASSERT_TRUE(book.SetTakeProfit({}, {ExitRule::Mode::Price, 1e5 / 3}, 0, m));
    ASSERT_TRUE(journal.SaveOrders("trainee", book.Records())) << journal.sError;

    std::vector<OrderRecord> back;
    ASSERT_TRUE(journal.ReadOrders("trainee", back)) << journal.sError;
    OrderBook restored;
    ASSERT_TRUE(restored.Restore(back)) << restored.sError;
    EXPECT_EQ(restored.Orders(), book.Orders());
    // Numbering goes on after the restored orders.
    int id = 0;
    ASSERT_TRUE(restored.PlaceEntry(Entry(OrderKind::BuyLimit, 90, 1), m, &id));
    // The next number follows on from the restored orders' numbers, so a new order never takes the
    // number of a restored one.
    EXPECT_EQ(id, 5);
}

TEST(OrderBook, UnreadableRecordsAreLeftOutAndSaid) {
    // The second record has an unknown kind and the fourth repeats number 3; Restore keeps the
    // first and third, returns false and says why in sError. The "+5" target text of the first is
    // read as 5 points.
    std::vector<OrderRecord> records(4);
    records[0] = {1, "buy-limit", "long", 95, 1, "gtc", "", "+5"};
    records[1] = records[0];
    records[1].id = 2;
    records[1].kind = "buy-sideways";
    records[2] = {3, "tp", "short", 90, 0, "gtc", "", "", 0, 0, 0, kShortGroup};
    records[3] = records[2]; // the same number twice
    OrderBook book;
    EXPECT_FALSE(book.Restore(records));
    EXPECT_FALSE(book.sError.empty());
    ASSERT_EQ(book.Orders().size(), 2u);
    EXPECT_EQ(book.Orders()[0].tp, (ExitRule{ExitRule::Mode::Points, 5}));
    EXPECT_EQ(book.Orders()[1].group, kShortGroup);
}

} // namespace
} // namespace vantor::test
