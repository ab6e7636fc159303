#pragma once
// Where a close at the stop price (止损价 with 自动盈损) fills on a newly revealed bar.

#include <optional>

namespace vantor {

// A bar as far as the replay has revealed it: whole, or by its open alone (then its high and
// low are the open).
struct RevealedBar {
    double open = 0, high = 0, low = 0;
};

// The fill of a close at `level` on `bar`, which follows the price `before` (the close shown
// before it): the bar's open when it opens beyond the level from `before` (a gap across it;
// skipped when `openChecked`, the open having been judged already), otherwise the level itself
// when the bar's range reaches it, a touch of the high or low included. Nothing when the level
// is not above 0 or the bar does not reach it.
std::optional<double> StopFill(double level, double before, const RevealedBar& bar,
                               bool openChecked);

} // namespace vantor
