#pragma once
// What the pages 交易日志 and 资金曲线 show, as the controller reads it from the journal: the
// trades with the statistics memo and the extended figures, and the equity points with the
// round scales of the curve's axes.

#include <string>
#include <utility>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_stats.h"
#include "practice/equity_curve.h"

namespace vantor {

struct JournalPageData {
    std::vector<JournalEntry> rows;
    std::string memo;  // the statistics memo
    std::string stats; // the extended figures
};

// An axis from `min` to `max` with ticks every `step`, all multiples of the step.
struct AxisScale {
    double min = 0, max = 1, step = 1;
};

// A scale that holds `lo` … `hi` with about `ticks` intervals of 1, 2 or 5 times a power of
// ten; `whole` keeps the step at 1 or more (point numbers), otherwise a value that would lie
// on the edge gets a step of room. An empty range is widened.
AxisScale NiceScale(double lo, double hi, int ticks, bool whole);

// The equity points (point number, equity) in numeric order of their numbers, and, when there
// are any, the axes: about ten point-number intervals and eight equity intervals.
struct EquityCurve {
    std::vector<std::pair<double, double>> points;
    AxisScale x, y;
    int yDecimals = 0; // the equity labels' decimals: none for a step of 1 or more, else 2
    // The same account's balance and equity at the bars of its trades (the time-axis chart).
    std::vector<EquityCurvePoint> atBars;
};

// The curve of `points` with its scales.
EquityCurve EquityCurveOf(std::vector<std::pair<double, double>> points);

} // namespace vantor
