#pragma once
// The status bar's line while practising: the newest bar's date and time, how far into the
// data file the practice is and the session's result so far.

#include <string>

#include "market/price.h"

namespace vantor {

// "2024-01-02 09:35  进度 12.5%  剩余 350 根  本次盈亏 +120.00" for the newest revealed bar
// `bar` at row `index` of a file of `count` bars; "" when nothing is loaded.
std::string SessionProgressText(const Price& bar, int index, int count, double result);

} // namespace vantor
