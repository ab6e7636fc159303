#pragma once
// The equity curve on a time axis of bar dates: the realised balance after every trade at the
// trade's bar, the equity after every close that left the account flat, the highest balance
// so far and the drawdown beneath it. Computed from the journal's rows alone.

#include <string>
#include <vector>

#include "journal/trade_notes.h"

namespace vantor {

struct EquityCurvePoint {
    double minutes = 0; // calendar minutes of the trade's bar since 1970-01-01 (day bars at 00:00)
    double balance = 0, peak = 0, drawdown = 0;
    bool flat = false; // the account held nothing after this trade: a point of the equity line
    int row = 0;       // index in the records
    std::string label; // what hovering the point shows
};

// One point per row whose bar is known, in the rows' order; `startFunds` is the balance
// before the first trade.
std::vector<EquityCurvePoint> EquityCurvePoints(const std::vector<TradeRecord>& rows,
                                                double startFunds);

} // namespace vantor
