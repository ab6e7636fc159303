#pragma once
// RunState: what a run of a program produces and works with: the computed series, the
// constants, the output records, the parameters and captions the program declared, and the
// working storage of the run going on.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "formula/bian.h"
#include "formula/bian_list.h"
#include "formula/incremental_cache.h"
#include "formula/stock_info.h"

namespace vantor {

// A moving mean a statement of the run going on computed: a later statement that needs the
// mean of the same series over the same window takes it instead of summing the series again
// (the moving statistics take the one MA wrote). It holds while neither series has been
// written since; none is kept outside a run.
struct MovingMeanRecord {
    const Tbian* x = nullptr; // the series averaged
    std::uint64_t xWrites = 0;
    std::int64_t window = 0;     // in bars, above 0
    const Tbian* mean = nullptr; // the mean on every bar
    std::uint64_t meanWrites = 0;
};

// The parameter string of a run carries at most this many values; only their slots are
// reset by a run (the slots past them keep their names, so a program of more INPUTs than
// this is outside what a run supports).
constexpr size_t kParamValues = 40;

struct RunState {
    BianList namebian;                 // computed series
    std::vector<std::string> LineName; // output records
    ConstList ls;                      // constants
    std::array<Param, 51> ParamStr{};  // parameters the program's INPUTs declared
    std::string Ftechname, Ftechtitle;
    int showk = -1; // DRAWK of the program: 1 true, 0 false, -1 not given

    CallWindow call;        // the incremental window of the call being run
    std::string lastParams; // the parameter string of the last run
    int colorCycle = 0;     // the next default colour of an output
    bool abortRun = false;  // the failure's message is complete: no line number added
    // Raw names this run has given results of the window's own: from the statement that
    // defines one on, the name reads that result (and so do the renderer and the queries
    // after the run); before it, the raw series.
    std::unordered_set<std::string> ownRaw;
    std::array<std::vector<double>, 8> scratch;
    std::vector<MovingMeanRecord> means; // of the run going on

    // Forgets the computed series, records and captions.
    void ForgetResults() {
        ownRaw.clear();
        LineName.clear();
        namebian.clear();
        showk = -1;
        Ftechname.clear();
        Ftechtitle.clear();
    }
};

} // namespace vantor
