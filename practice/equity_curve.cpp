/*
 * Builds the chart points of a trade journal's equity curve. BalanceCurve supplies balance, peak
 * and drawdown per row; each dated row becomes a point placed in minutes since 1970 with a hover
 * label. Running long and short lots mark the points where a close leaves no position.
 */
#include "practice/equity_curve.h"

#include <cmath>

#include "base/numbers.h"
#include "journal/round_trips.h"
#include "journal/teaching_stats.h"

namespace vantor {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (the civil-from-days inverse).
long long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check: 1970-01-01 gives era 4 and day-of-era 135080, and 4 × 146097 + 135080 − 719468 = 0.
    return era * 146097 + doe - 719468;
}

} // namespace

std::vector<EquityCurvePoint> EquityCurvePoints(const std::vector<TradeRecord>& rows,
                                                double startFunds) {
    std::vector<EquityCurvePoint> points;
    const std::vector<BalancePoint> curve = BalanceCurve(rows, startFunds);
    // Lots accumulate over every curve row, including undated ones skipped below, so later closes
    // still see those positions.
    double longLots = 0, shortLots = 0;
    constexpr double kLotsEpsilon = 1e-9;
    for (const BalancePoint& b : curve) {
        const TradeRecord& r = rows[static_cast<std::size_t>(b.row)];
        const double lots = NumberOr(r.quantity, 0);
        if (r.direction == "多开") longLots += lots;
        if (r.direction == "多平") longLots -= lots;
        if (r.direction == "空开") shortLots += lots;
        if (r.direction == "空平") shortLots -= lots;
        if (b.bar.date <= 0) continue;
        EquityCurvePoint p;
        const int t = b.bar.time < 0 ? 0 : b.bar.time;
        // Example: 20150310 at time 931 adds 9 × 60 + 31 = 571 minutes to that day's start; a
        // negative time counts as midnight.
        p.minutes = static_cast<double>(
            DaysFromCivil(b.bar.date / 10000, b.bar.date / 100 % 100, b.bar.date % 100) * 1440 +
            t / 100 * 60 + t % 100);
        p.balance = b.balance;
        p.peak = b.peak;
        p.drawdown = b.drawdown;
        // Flat only on a closing row that leaves both sides within the epsilon, which absorbs
        // rounding from fractional quantities.
        p.flat = r.direction.find("平") != std::string::npos && longLots <= kLotsEpsilon &&
                 shortLots <= kLotsEpsilon;
        p.row = b.row;
        p.label = std::to_string(r.no) + "  " + r.direction + " " + r.price + " × " + r.quantity +
                  "\nK线 " + r.bar + "\n获利 " + r.profit + "  余额 " + Fixed2(b.balance) +
                  (b.drawdown > 0 ? "  回撤 " + Fixed2(b.drawdown) : std::string());
        points.push_back(std::move(p));
    }
    return points;
}

} // namespace vantor
