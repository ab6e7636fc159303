// Working orders checked against a revealed base bar: ten orders that stay working (six
// entries, a trailing stop, a breakeven stop and the targets of both sides) over the minute
// sample's bars, against the same walk with no orders; and the step's save of the session
// record with and without the ten orders. They are the order part of a replay step; compare
// them with BM_NextBar and BM_StepSaveAccount.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "base/sqlite_db.h"
#include "bench/sample_bars.h"
#include "journal/journal.h"
#include "practice/orders/order_fills.h"

namespace vantor::bench {
namespace {

// Holds one lot on each side and takes every fill (none come: the levels are out of reach).
class HoldingDesk : public OrderDesk {
public:
    Holdings held{{1, 3500}, {1, 3500}};
    Holdings Held() const override { return held; }
    bool Execute(const OrderFill&, const OrderBook&) override { return true; }
};

OrderBook TenOrders(double price, const Holdings& held) {
    OrderBook book;
    const Market m{price, held};
    auto entry = [&](OrderKind kind, double level) {
        EntryRequest r;
        r.kind = kind;
        r.price = level;
        r.lots = 1;
        r.sl = {ExitRule::Mode::Points, 20};
        r.tp = {ExitRule::Mode::Multiple, 2};
        book.PlaceEntry(r, m);
    };
    entry(OrderKind::BuyLimit, 1);
    entry(OrderKind::SellStop, 2);
    entry(OrderKind::BuyStop, 1e6);
    entry(OrderKind::SellLimit, 1e6 + 1);
    book.SetTrailing(Side::Long, 3000, 0, m);
    book.SetTakeProfit(Side::Long, {ExitRule::Mode::Price, 1e6}, 0, m);
    book.SetStopLoss(Side::Short, {ExitRule::Mode::Price, 1e6}, 0, m);
    book.SetBreakeven(Side::Short, 5000, m);
    book.SetTakeProfit(Side::Short, {ExitRule::Mode::Price, 1}, 0, m);
    // Two more entries, good for the day.
    EntryRequest day;
    day.kind = OrderKind::BuyLimit;
    day.price = 3;
    day.lots = 1;
    day.expiry = Expiry::Day;
    book.PlaceEntry(day, m);
    day.kind = OrderKind::SellStop;
    day.price = 4;
    book.PlaceEntry(day, m);
    return book;
}

// arg: 1 with the ten orders, 0 without.
void BM_FillOrdersOneBar(benchmark::State& state) {
    const std::vector<Price>& bars = MinuteSampleBars();
    std::vector<OrderBar> base;
    base.reserve(bars.size());
    for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
        base.push_back(BaseOrderBar(bars, i));
        base.back().nextDate = base.back().date; // no day ends: the same ten orders throughout
    }
    HoldingDesk desk;
    OrderBook book = state.range(0) ? TenOrders(bars[0].Sps, desk.held) : OrderBook();
    if (state.range(0) && book.Orders().size() != 10) state.SkipWithError("not ten orders");
    std::size_t i = 0;
    for (auto _ : state) {
        auto events = FillOrders(book, base[i], BarPart::Whole, 0.2, desk);
        benchmark::DoNotOptimize(events);
        if (++i == base.size()) i = 0;
    }
    if (book.Orders().size() != (state.range(0) ? 10u : 0u)) state.SkipWithError("an order left");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillOrdersOneBar)->ArgName("orders10")->Arg(0)->Arg(1);

// arg: 0 the session record without orders, 1 with the ten orders unchanged, 2 with the ten
// orders and one of them moved at every save (a trailing stop).
void BM_SaveSessionWithOrders(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "vantor_bench_XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    TJournal journal(dir);
    journal.EnsureDatabase();
    journal.EnsureAccount("bench");
    // As in the program: an idle connection for the whole run keeps the log's index alive.
    SqlDatabase anchor;
    anchor.Open(journal.path(), SqlDatabase::Mode::Existing);
    anchor.UseWriteAheadLog();
    HoldingDesk desk;
    std::vector<OrderRecord> orders = TenOrders(3500, desk.held).Records();
    TqhAcount acc(10000);
    SessionRecord session;
    session.code = "IFL8";
    session.file = "mindata/IFL8.txt";
    for (auto _ : state) {
        ++session.lastRow;
        if (state.range(0) == 2) orders[4].price += 0.2;
        const bool ok = state.range(0) ? journal.SaveSession("bench", acc, session, orders)
                                       : journal.SaveSession("bench", acc, session);
        if (!ok) state.SkipWithError(journal.sError.c_str());
    }
    anchor.Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveSessionWithOrders)
    ->ArgName("orders10")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vantor::bench
