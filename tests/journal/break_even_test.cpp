// How a break-even close (result 0) counts: as a close that is neither a win nor a loss, so
// it stays in the win rate's denominator, stays out of the average win and loss, and ends a
// run of losses.

#include <gtest/gtest.h>

#include <algorithm>

#include "journal/journal_stats.h"

namespace vantor::test {
namespace {

TEST(JournalStats, BreakEvenClosesCountAsClosesButNeitherWinsNorLosses) {
    using Figures = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        std::vector<const char*> results; // of closes, in order
        Figures expected;
    };
    const Case cases[] = {
        {"one win, one loss, two break-evens",
         {"10", "0", "-10", "0"},
         {{"平仓次数", "4"},
          {"胜率", "25.00%"},
          {"平均盈利", "10.00"},
          {"平均亏损", "-10.00"},
          {"最大连续亏损", "1"}}},
        {"break-evens only", {"0", "0"}, {{"平仓次数", "2"}, {"胜率", "0.00%"}, {"平均盈利", "—"}}},
        {"a break-even between losses ends the run",
         {"-5", "-5", "0", "-5", "-5", "-5", "20"},
         {{"胜率", "14.29%"}, {"最大连续亏损", "3"}, {"平均亏损", "-5.00"}}},
    };
    for (const Case& c : cases) {
        std::vector<JournalEntry> rows;
        for (const char* result : c.results) {
            JournalEntry e;
            e.values[2] = "多平";
            e.values[6] = "0";
            e.values[7] = result;
            rows.push_back(e);
        }
        const Figures all = StatsFigures(ComputeStats(rows, {}));
        for (const auto& figure : c.expected)
            EXPECT_NE(std::find(all.begin(), all.end(), figure), all.end())
                << c.what << ": " << figure.first << " " << figure.second;
    }
}

} // namespace
} // namespace vantor::test
