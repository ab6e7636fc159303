// The account's revaluation and trades, and the journal operations of one replay step and of
// the journal page: saving the account (after every step), writing a trade, reading the list
// with its statistics.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/numbers.h"
#include "account/qh_account.h"
#include "base/row_id.h"
#include "base/sqlite_db.h"
#include "journal/journal.h"
#include "journal/round_trips.h"
#include "journal/teaching_stats.h"
#include "journal/trade_notes.h"

namespace {

using namespace vantor;

// A journal in a fresh folder under the system's temporary folder, removed afterwards.
struct BenchJournal {
    std::string dir;
    // The member is built before the temporary folder exists, so it starts with an empty folder
    // and the constructor replaces it.
    TJournal journal{""};
    BenchJournal() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantor_bench_XXXXXX").string();
        // mkdtemp fills in the six X's in place and creates the folder under that unique name.
        if (mkdtemp(pattern.data())) dir = pattern;
        journal = TJournal(dir);
        // The database and the "demo" account are made once here, outside the timed loops.
        journal.EnsureDatabase();
        journal.EnsureAccount("demo");
    }
    ~BenchJournal() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TradeLogRow DemoTrade(int i) {
    TradeLogRow t;
    t.SNo = std::to_string(i);
    t.sStockName = t.sStockCode = "IFL8";
    t.sUserName = "demo";
    t.sTradeDirect = i % 2 ? "多平" : "多开";
    t.sDate = "20260310";
    t.sQuantity = "1";
    t.sPrice = "3500.00";
    t.sCommission = "5.00";
    t.sTradeTurnover = "1050.00";
    t.sRemain = "8950.00";
    // Even rows are openings with profit "0"; odd rows are closings whose profit runs from -30 to
    // 30 in steps of 10 with i % 7, so i = 5 gives 5 * 10 - 30 = 20, stored as "20.00".
    t.sProfit = i % 2 ? Fixed2(i % 7 * 10 - 30) : "0";
    t.sTime = "20260310 143501";
    t.sGuid = NewRowId();
    t.sPicPath = "log\\" + t.sGuid + ".jpg";
    return t;
}

void BM_Revalue(benchmark::State& state) {
    TqhAcount acc(1e9);
    acc.buyopen(3500, 3);
    acc.sellopen(3500, 1);
    double price = 3500;
    for (auto _ : state) {
        // The price climbs by 0.2 and wraps to 3400 once past 3600, so every revaluation sees a
        // new price within a bounded range.
        price = price > 3600 ? 3400 : price + 0.2;
        acc.setJsj(price);
        benchmark::DoNotOptimize(acc.dtqy());
    }
}
BENCHMARK(BM_Revalue);

void BM_OpenAndClose(benchmark::State& state) {
    TqhAcount acc(1e9);
    for (auto _ : state) {
        acc.buyopen(3500, 1);
        acc.buyClose(3501, 1);
        benchmark::DoNotOptimize(acc.kyzj());
    }
}
BENCHMARK(BM_OpenAndClose);

void BM_SaveAccount(benchmark::State& state) {
    BenchJournal b;
    TqhAcount acc(10000, 1, 0, 3500, 0);
    int row = 0;
    // The row argument grows by one per iteration, so no two saves pass the same value.
    for (auto _ : state) b.journal.SaveAccount("demo", acc, ++row, 0, "mindata/IFL8.txt");
}
BENCHMARK(BM_SaveAccount)->Unit(benchmark::kMicrosecond);

void BM_InsertTrade(benchmark::State& state) {
    BenchJournal b;
    int i = 0;
    // Each iteration inserts another row with a fresh random id, so the table grows during the
    // run.
    for (auto _ : state) b.journal.InsertTrade(DemoTrade(i++));
}
BENCHMARK(BM_InsertTrade)->Unit(benchmark::kMicrosecond);

void BM_RefreshJournal1000(benchmark::State& state) {
    BenchJournal b;
    {
        SqlDatabase db; // one transaction for the setup instead of 1000 synced writes
        db.Open(b.journal.path(), SqlDatabase::Mode::Existing);
        db.Begin();
        for (int i = 0; i < 1000; ++i)
            db.Run("INSERT INTO \"Tradelog\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   DemoTrade(i).Values());
        db.Commit();
    }
    std::vector<JournalEntry> rows;
    std::string memo;
    for (auto _ : state) {
        // The same vector and memo are refilled on every iteration.
        b.journal.RefreshJournal("demo", rows, memo);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_RefreshJournal1000)->Unit(benchmark::kMicrosecond);

// The page's round-trip statistics of 1,000 round trips (2,000 rows, each with its note): the
// rows read with their notes, grouped and summed.
void BM_RoundTripStats1000(benchmark::State& state) {
    BenchJournal b;
    {
        SqlDatabase db;
        db.Open(b.journal.path(), SqlDatabase::Mode::Existing);
        db.Begin();
        for (int i = 0; i < 2000; ++i) {
            TradeLogRow t = DemoTrade(i);
            // The date's day runs from 10 for rows 0 to 199 up to 19 for rows 1800 to 1999; the
            // time part is 1000 plus (i % 200 / 4 * 100) % 1400, so four consecutive rows share a
            // time and i = 57 gives 14 * 100 % 1400 = 0, hence "20260310 1000".
            t.sOther = "202603" + std::to_string(10 + i / 200) + " " +
                       std::to_string(1000 + i % 200 / 4 * 100 % 1400);
            db.Run("INSERT INTO \"Tradelog\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   t.Values());
            // Every trade gets a note keyed by its id; the fourth value switches every two rows
            // between one tag and two comma-separated tags, and the fifth, sixth and eighth values
            // are filled only on odd rows.
            db.Run("INSERT INTO \"TradeNote\" VALUES (?,?,?,?,?,?,?,?,?)",
                   {t.sGuid, "demo", "", i % 4 < 2 ? "突破" : "回调,趋势", i % 2 ? "3490" : "",
                    i % 2 ? "3520" : "", "3480", i % 2 ? "12" : "", "300"});
        }
        db.Commit();
    }
    std::vector<TradeRecord> rows;
    const bool computeOnly = state.range(0) == 1;
    // With argument 1 the rows are read once before timing, so the loop measures grouping and
    // summing alone.
    if (computeOnly) b.journal.ReadTradeRecords("demo", rows);
    for (auto _ : state) {
        if (!computeOnly) b.journal.ReadTradeRecords("demo", rows);
        const TeachingStats s = ComputeTeachingStats(BuildRoundTrips(rows));
        benchmark::DoNotOptimize(s.all.trips);
    }
}
// 0: reading the rows and computing; 1: computing alone.
BENCHMARK(BM_RoundTripStats1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
