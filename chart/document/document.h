#pragma once
// The chart document: what a chart holds whatever it looks like — the windows with their
// formula programs, settings and drawing objects (the data-owning K-line and tick windows
// and the bar-view windows in display order), the formula collection the windows load
// from, the bars handed over and where they came from, and the instrument's records. The
// chart (TGP) owns one and changes it only through its operations.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "chart/document/chart_window.h"
#include "chart/document/quote_records.h"
#include "chart/view/layout.h"
#include "formula/func_str.h"
#include "formula/stock_info.h"

namespace vantor {

// Where handed-over bars come from: the store, its data file, the period and the first bar
// taken (its index in the store's cache and its label). Bars handed over again from the same
// place differ from the ones the chart holds at most from its last bar on: a replay step
// changes the newest bar or appends one, a step back rebuilds it.
struct BarSource {
    const void* store = nullptr;
    std::string file;
    TWeekStyle period = wsNone;
    int first = -1;
    double firstDate = 0, firstTime = 0;
    bool operator==(const BarSource&) const = default;
};

// The eight base series of `count` bars, from bar `from` on (count - from values each).
struct BarColumns {
    int count = 0, from = 0;
    std::vector<double> date, time, open, high, low, close, amount, vol;
};

struct ChartDocument {
    // --- windows ---
    std::vector<std::unique_ptr<ChartWindow>> owned; // all twelve windows
    ChartWindow* K_Main = nullptr;                   // holds the base series
    ChartWindow* FS_Main = nullptr;                  // holds the tick series
    ChartWindow* FS_VOL = nullptr;
    std::array<ChartWindow*, kMaxWindows> GS{}; // bar-view windows in display order
    int FTechWindows = 3;                       // the first ones shown
    int CURGS = 0;                              // the current one
    TFuncStr FGsList;                           // the formulas the windows load by name
    TQuanStyle quanStyle = qsNone;

    // --- bars handed over ---
    BarSource fed; // where the bars held came from (no store: fed by other means)
    int fedCount = 0;
    int FfsCount = 0;           // tick slots of the tick view
    bool objectsBeyond = false; // an anchor lies past the newest bar: placed again as bars come

    // --- the instrument ---
    std::string FSTKNAME, FSTKLABEL = "000001", FWEEK, FMT = "%7.2f";
    bool FZiXuan = false;
    std::vector<TTDX_DEALInfo> Fenbi;
    bool FenBZ = false; // the last tick block ended a list: the next one starts a new list
    TStockinfoRecord StockInfo;
    TDYNAINFO DYNAINFO{};
    TFINANCE FINANCE{};
    std::vector<TStockQuan> Quan;
};

} // namespace vantor
