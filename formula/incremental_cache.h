#pragma once
// IncrementalCache: what a run of a program keeps for the next, so that the next computes
// only the bars that may differ. A run may keep its results when the program, its
// parameters, the period, the context words and the price adjustment stay as they were and
// the raw data only grew; then each statement starts at the first bar that changed in what
// it reads.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formula/bian.h"
#include "formula/bian_list.h"
#include "formula/stock_info.h"
#include "market/price.h"

namespace vantor {

// The running state a handler keeps for the next run: the state before bar `at`.
using ResumeState = std::array<double, 6>;
struct ResumePoint {
    int at = -1;
    ResumeState value{};
};

// What an incremental run tells the handler of a call: the handler computes only the bars
// from fn::FirstBar on and keeps its earlier results before them.
struct CallWindow {
    bool allowed = false; // the statement may keep its results of the previous run
    int from = 0;         // first bar of the run that may differ (raw bars, constants)
    int inputs = std::numeric_limits<int>::max(); // first bar that may differ in the series read
    int used = -1; // first bar the handler computed; -1 when it did not say (everything)
    std::array<ResumePoint, 2> saved{};         // the points the previous run left
    std::array<ResumePoint, 2>* keep = nullptr; // where this run's points go
};

class IncrementalCache {
public:
    // What a run depends on besides the raw bars; a change of any makes it compute every bar.
    struct RunKey {
        std::string params;
        TWeekStyle period = wsNone;
        std::vector<double> context; // stock, finance and index words, the tick view
        bool adjusted = false;       // a price adjustment is in force
    };

    // A new program of `statements` statements: nothing of a previous run is kept.
    void Install(size_t statements);
    // The next run computes every bar again.
    void ForgetLastRun() { last_.ok = false; }
    void Forget() { last_ = {}; }

    // Begins the next run over `raw`, whose close series has `len` bars, and decides how much
    // of the previous run it may keep.
    void BeginRun(const BianList& raw, int len, RunKey key, size_t statements);
    // Statement `index` of the run completed; `consts` are the constants so far. A constant
    // that differs from the previous run's at the same place makes every later statement
    // compute all its bars.
    void Completed(size_t index, const ConstList& consts);
    void EndRun(const BianList& raw, const ConstList& consts, bool ok);

    std::uint64_t Serial() const { return serial_; }
    bool Running() const { return running_; }
    // The first raw bar (of any series) this run found changed: 0 when it recomputes
    // everything, the data length when no bar had changed.
    int RawFrom() const { return rawFrom_; }
    // Bars the previous run computed: those past them are always computed.
    int PreviousLen() const { return last_.len; }
    // The first bar of series b that may differ from the previous run (0 when unknown).
    int SeriesFrom(const BianList& raw, const Tbian* b) const;

    // Whether statement `index` may keep its results of the previous run: it completed in
    // the previous run, no other write touched its result series `before` since, and the
    // constants so far are those of the previous run.
    bool MayKeep(size_t index, const Tbian* before) const;
    // The resume points statement `index` left in the previous run; cleared for this run.
    std::array<ResumePoint, 2> TakePoints(size_t index);
    std::array<ResumePoint, 2>* PointsOf(size_t index) { return &statements_[index].points; }
    // The write of the result series statement `index` made in this run.
    void Wrote(size_t index, const Tbian& result) { statements_[index].writes = result.writes; }

    // Numbers every write of a result series.
    std::uint64_t NextWrite() { return ++writes_; }
    // Whether this run has written b.
    bool WrittenThisRun(const Tbian& b) const { return b.writes > runWrites_; }
    // Marks result b of the statement being run: its bars before `from` are those of the
    // previous run.
    void StampResult(Tbian* b, int from) const;

    // A derived series (date and time words, turning points) built when the raw series
    // had version `version`.
    bool DerivedCurrent(const std::string& name, std::uint64_t version) const;
    bool IsDerived(const std::string& name) const { return derived_.count(name) > 0; }
    void DerivedBuilt(const std::string& name, std::uint64_t version) { derived_[name] = version; }
    void DerivedWritten(const std::string& name) { derived_.erase(name); }

    // The index file read last, so that an unchanged file over unchanged bars is not read
    // again.
    struct IndexStamp {
        std::string path;
        std::uintmax_t size = 0;
        long long mtime = 0;
        int n = 0;
        std::uint64_t version = 0;
        bool operator==(const IndexStamp&) const = default;
    };
    const IndexStamp& Index() const { return index_; }
    void IndexRead(IndexStamp s) { index_ = std::move(s); }

    // Forgets what the series of the window hold: derived series and the index file.
    void ForgetSeries() {
        derived_.clear();
        index_ = {};
    }

private:
    // What the previous run saw.
    struct LastRun {
        bool ok = false;
        std::uint64_t version = 0;
        int len = 0;
        RunKey key;
        std::vector<std::string> consts; // name=text of ls, in order
    } last_;
    struct StatementState {
        std::uint64_t serial = 0; // the run that last completed the statement
        std::uint64_t writes = 0; // the write of its result series then
        std::array<ResumePoint, 2> points{};
    };
    std::vector<StatementState> statements_;
    std::uint64_t serial_ = 0;
    bool keep_ = false; // this run may keep results of the previous run
    int rawFrom_ = 0;   // first raw bar that may differ in this run
    std::vector<std::pair<const Tbian*, int>> rawFroms_; // the same for each raw series
    size_t constsChecked_ = 0; // constants of this run compared with the previous run's
    bool constsDiffer_ = false;
    std::uint64_t writes_ = 0;
    bool running_ = false;
    std::uint64_t runWrites_ = 0; // writes_ when the run began
    RunKey runKey_;               // of the run going on
    int runLen_ = 0;
    std::unordered_map<std::string, std::uint64_t> derived_;
    IndexStamp index_;
};

} // namespace vantor
