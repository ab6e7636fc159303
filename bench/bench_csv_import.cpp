// Converting a generated CSV file of a million 1-minute bars into a data file: the whole
// import (read, parse, sort check, format, write, rename) and the reading alone, from text in
// memory. Throughput is reported as CSV bytes per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

#include "market/bar_merge.h"
#include "market/csv_import.h"
#include "market/csv_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBars = 1000000;

// A million 1-minute bars of a made-up contract, 240 a day, prices on a 0.2 tick, in the
// common "Date,Time,Open,High,Low,Close,Volume,Amount" style.
const std::string& MinuteCsv() {
    static const std::string csv = [] {
        std::string s = "Date,Time,Open,High,Low,Close,Volume,Amount\n";
        s.reserve(kBars * 64);
        std::uint32_t seed = 12345;
        int tenths = 35000; // price in tenths
        char line[128];
        for (std::size_t i = 0; i < kBars; ++i) {
            seed = seed * 1664525u + 1013904223u;
            tenths += (static_cast<int>(seed >> 29) - 4) * 2;
            if (tenths < 20000 || tenths > 50000) tenths = 35000;
            std::size_t day = i / 240;
            int year = 2010 + static_cast<int>(day / 250),
                month = 1 + static_cast<int>(day % 250 / 21),
                dom = 1 + static_cast<int>(day % 250 % 21);
            int minute = 570 + static_cast<int>(i % 240);
            std::snprintf(
                line, sizeof line, "%04d-%02d-%02d,%02d:%02d,%d.%d,%d.%d,%d.%d,%d.%d,%u,%u\n", year,
                month, dom, minute / 60, minute % 60, tenths / 10, tenths % 10, (tenths + 10) / 10,
                (tenths + 10) % 10, (tenths - 8) / 10, (tenths - 8) % 10, (tenths + 2) / 10,
                (tenths + 2) % 10, 100 + (seed >> 20), (seed >> 8) & 0xffffff);
            s += line;
        }
        return s;
    }();
    return csv;
}

void BM_ImportMinuteCsv(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("vantor_bench_csv_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string source = (dir / "IF1509.csv").string();
    std::ofstream(source, std::ios::binary) << MinuteCsv();
    vantor::CsvImportResult result;
    for (auto _ : state) {
        if (!vantor::ImportCsvFiles({source}, "IF1509", dir.string(), false, {}, nullptr, result)) {
            state.SkipWithError(result.sMessage.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.nBars);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MinuteCsv().size()));
    state.counters["bars"] = static_cast<double>(result.nBars);
    state.counters["input_MB"] = static_cast<double>(MinuteCsv().size()) / 1e6;
    fs::remove_all(dir);
}
BENCHMARK(BM_ImportMinuteCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

// Importing over a data file that holds bars the new one lacks: the old file holds the first
// 900,000 bars, the new one the last 900,000, so 100,000 old bars are kept and the two are
// merged in date-time order.
void BM_MergeMinuteText(benchmark::State& state) {
    static const std::pair<std::string, std::string> texts = [] {
        vantor::TCsvReader reader;
        std::string data;
        if (!reader.Add(MinuteCsv(), "IF1509.csv") || !reader.Finish(data))
            return std::pair{data, data};
        std::size_t cut = 0;
        for (std::size_t n = 0; n < kBars / 10; ++n) cut = data.find('\n', cut) + 1;
        std::size_t end = data.size();
        for (std::size_t n = 0; n < kBars / 10; ++n) end = data.rfind('\n', end - 2) + 1;
        return std::pair{data.substr(0, end), data.substr(cut)};
    }();
    std::string merged;
    std::size_t kept = 0;
    for (auto _ : state) {
        kept = vantor::MergeBarTexts(texts.first, texts.second, merged);
        benchmark::DoNotOptimize(merged.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (texts.first.size() + texts.second.size())));
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_MergeMinuteText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadMinuteCsv(benchmark::State& state) {
    const std::string& csv = MinuteCsv();
    std::string text;
    for (auto _ : state) {
        vantor::TCsvReader reader;
        if (!reader.Add(csv, "IF1509.csv") || !reader.Finish(text)) {
            state.SkipWithError(reader.FErrorString.c_str());
            break;
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_ReadMinuteCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
