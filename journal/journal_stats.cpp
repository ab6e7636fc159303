/*
 * Turns journal rows and an equity curve into trade statistics, then into labelled figures and a
 * text block. ComputeStats reads each row's commission and profit cells and walks the equity
 * points once. StatsFigures derives ratios from the counts and sums it gathered, and StatsText
 * lays those figures out two to a line. A ratio with a zero divisor becomes NaN and is shown as
 * the dash.
 */
#include "journal/journal_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numbers.h"

namespace vantor {

namespace {

const char kNothing[] = "—";

std::string Money(double v) {
    return std::isfinite(v) ? Fixed2(v) : kNothing;
}

std::string Percent(double v) {
    return std::isfinite(v) ? Fixed2(v) + "%" : kNothing;
}

// `a / b`, or NaN (shown as "—") when there is nothing to divide by.
double Ratio(double a, double b) {
    return b != 0 ? a / b : NAN;
}

} // namespace

bool IsOpeningDirection(const std::string& direction) {
    return direction == "多开" || direction == "空开" || direction == "证券买入";
}

JournalStats ComputeStats(const std::vector<JournalEntry>& rows,
                          const std::vector<std::pair<double, double>>& points) {
    JournalStats s;
    int run = 0;
    for (const JournalEntry& e : rows) {
        double profit = 0, fee = 0;
        // Cell 7 holds the profit and cell 6 the commission. A row failing either counts once as
        // unreadable, yet its readable commission still adds up.
        const bool profitRead = ParseNumber(e.values[7], profit);
        const bool feeRead = ParseNumber(e.values[6], fee);
        if (!profitRead || !feeRead) ++s.unreadable;
        if (feeRead) s.commissionSum += fee;
        if (!profitRead) continue;
        // Profit is summed for opening rows too, but only closes count as trades below. A close
        // with zero profit counts as closed, neither win nor loss, and ends a losing run.
        s.profitSum += profit;
        if (IsOpeningDirection(e.direction())) continue;
        ++s.closed;
        if (profit > 0) {
            ++s.wins;
            s.grossWin += profit;
        } else if (profit < 0) {
            ++s.losses;
            s.grossLoss += profit;
        }
        // A close without a loss ends a losing run.
        run = profit < 0 ? run + 1 : 0;
        s.longestLosingRun = std::max(s.longestLosingRun, run);
    }

    bool started = false;
    double peak = 0;
    for (const auto& [x, y] : points) {
        (void)x;
        // The first point and every new high set the peak. For equity 100, 120, 90 the peak is 120
        // and the drawdown 30, or 25 percent; the percentage is skipped while the peak is not
        // positive.
        if (!started || y > peak) {
            peak = y;
            started = true;
            continue;
        }
        s.maxDrawdown = std::max(s.maxDrawdown, peak - y);
        if (peak > 0)
            s.maxDrawdownPercent = std::max(s.maxDrawdownPercent, (peak - y) / peak * 100);
    }
    return s;
}

std::vector<std::pair<std::string, std::string>> StatsFigures(const JournalStats& s) {
    std::vector<std::pair<std::string, std::string>> f = {
        {"平仓次数", std::to_string(s.closed)},
        {"胜率", Percent(Ratio(s.wins * 100.0, s.closed))},
        {"平均盈利", Money(Ratio(s.grossWin, s.wins))},
        {"平均亏损", Money(Ratio(s.grossLoss, s.losses))},
        {"盈亏比", Money(Ratio(s.grossWin, -s.grossLoss))},
        {"期望值", Money(Ratio(s.grossWin + s.grossLoss, s.closed))},
        {"最大连续亏损", std::to_string(s.longestLosingRun)},
        {"最大回撤", Money(s.maxDrawdown)},
        {"最大回撤率", Percent(s.maxDrawdownPercent)},
        {"扣除手续费净利", Money(s.profitSum - s.commissionSum)},
    };
    if (s.unreadable > 0) f.emplace_back("无法计入的记录", std::to_string(s.unreadable));
    return f;
}

std::string StatsText(const JournalStats& s) {
    const auto figures = StatsFigures(s);
    std::string text = "扩展统计";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Even figures start a new line and odd ones follow on it, pairing the figures two per
        // line under the heading.
        text += i % 2 == 0 ? "\r\n" : "      ";
        text += figures[i].first + "：" + figures[i].second;
    }
    return text;
}

} // namespace vantor
