#pragma once
// TGS: one formula program bound to one bar series and one chart window. It compiles
// formula text, runs the compiled program over the raw series, keeps every computed
// series and constant, and records the outputs the chart draws.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formula/bian.h"
#include "formula/bian_list.h"
#include "formula/func_list.h"
#include "formula/incremental_cache.h"
#include "formula/program.h"
#include "formula/run_state.h"
#include "formula/stock_info.h"
#include "market/price.h"

namespace vantor {

enum TKStyple { ksBar, ksAmericia, ksClose };

// A window's program is three things: the compiled program (CompiledProgram, built once by
// the compiler and never changed), the state of its runs (RunState: computed series,
// constants, records, parameters) and what a run keeps for the next (IncrementalCache). The
// raw series and the information blocks are handed in by the chart.
class TGS {
public:
    // Finds the source text of a built-in formula by name (case-insensitive).
    using FormulaSourceFn = std::function<bool(const std::string& name, std::string& text)>;
    using MovingMeanRecord = vantor::MovingMeanRecord;

    // A program of its own, or one that borrows the raw series and information blocks
    // of `gs`.
    explicit TGS(TGS* gs = nullptr);
    ~TGS();
    TGS(const TGS&) = delete;
    TGS& operator=(const TGS&) = delete;

    // --- compiler ---
    bool SetProgText(const std::string& Text, const std::string& FParamStr);
    bool loadprogram(const std::string& FileName, const std::string& FParamStr);
    bool Compile(const std::vector<std::string>& src, std::vector<std::string>& dst);
    std::string GetProgText() const;
    // Compiles a formula text without installing it: its source lines (comments removed)
    // and its compiled program. On failure FErrorString holds the message.
    bool CompileText(const std::string& Text, std::vector<std::string>& source,
                     std::vector<std::string>& compiled);
    TFunclist& Getfunc() { return FUNC; }
    // The installed program: its source lines (comments removed), its compiled lines and
    // its statements.
    const std::vector<std::string>& pg() const { return program_->Source(); }
    const std::vector<std::string>& pg1() const { return program_->Lines(); }
    const std::vector<CompiledStatement>& Program() const { return program_->Statements(); }

    // --- data ---
    Tbian* AddAll(const std::string& Name, const double* f1, int len);
    Tbian* AddOne(const std::string& Name, double f1, bool append);
    // Replaces the bars of raw series `Name` from bar `from` on by values[0 .. len - from),
    // leaving it len bars long.
    void ReplaceFrom(const std::string& Name, int from, const double* values, int len);
    void ClearData();
    void Clear();
    int getdatalen() const;
    // The raw series, possibly shared with the main window.
    const BianList& mainbian() const { return *mainbian_; }
    // Whether the raw series are borrowed from another program (the main window's).
    bool FComm() const { return borrowed_; }
    // The result series `Name` of len1 bars; a new one reads 0 on every bar unless `zero` is
    // false, for a writer that sets every bar.
    Tbian* AddBian(const std::string& Name, int len1, bool zero = true);
    Tbian* GetBian(const std::string& Name);
    Tbian* check(const std::string& Name1);
    bool teststr(const std::string& s1, double& f1);

    // --- running and queries ---
    bool Run(const std::string& FParamStr);
    // Makes the next run compute every bar again, as after a change of period or
    // parameters, keeping the storage of the computed series.
    void ForgetLastRun() { cache_.ForgetLastRun(); }
    double GetLast(const std::string& Name);
    float GetBianLast() const;
    bool GetBianList(std::vector<std::string>& SL) const;
    std::unique_ptr<Tbian> Get(const std::string& FUNC1, const std::string& BStr);
    std::string getlastdate();
    // Which scales of the window are shown.
    void SetType(bool STop, bool SBottom, bool SLeft, bool SRight);
    bool ShowTop() const { return showTop_; }
    bool ShowBottom() const { return showBottom_; }
    bool ShowLeft() const { return showLeft_; }
    bool ShowRight() const { return showRight_; }
    bool SetQuanStyle(TQuanStyle Value);

    // What the last run produced: computed series, output records, constants, parameters
    // and the captions the program declared.
    const BianList& namebian() const { return run_.namebian; }
    const std::vector<std::string>& LineName() const { return run_.LineName; }
    // The chart puts its K-line record in front of the program's own.
    std::vector<std::string>& LineName() { return run_.LineName; }
    const ConstList& ls() const { return run_.ls; }
    const std::array<Param, 51>& ParamStr() const { return run_.ParamStr; }
    const std::string& Ftechname() const { return run_.Ftechname; }
    const std::string& Ftechtitle() const { return run_.Ftechtitle; }
    int showk() const { return run_.showk; }

    // --- result files ---
    // Writes the raw series, the program text and Prevclose to a data file.
    bool DataToFile(const std::string& filename1) const;
    // Reads a data file written by DataToFile and runs its program over its series. The
    // file is checked whole before anything of the window changes.
    bool DataFromFile(const std::string& filename1);
    // A fixed-width text report of the compiled program, the raw series and the variables.
    bool SaveToFile(const std::string& FileName) const;
    // A comma-separated table of the raw series and the variables; without ALL the
    // variables whose name begins with '@' are left out.
    bool SaveToExcel(const std::string& FileName, bool ALL) const;
    // The raw series of every bar as 32-bit integers of hundredths, without a header.
    bool SavetoTDX(const std::string& FileName) const;

    // --- for the function handlers ---
    // Appends a constant entry name=text to `ls`, formatted by "%f".
    void AddConst(const std::string& name, double value);
    // Appends a constant entry name=text to `ls` with the text as given.
    void AddConstText(const std::string& name, const std::string& text);
    // Appends an output record (a drawing call records itself).
    void AddRecord(std::string record) { run_.LineName.push_back(std::move(record)); }
    // The first parameter slot no INPUT has taken yet, or null when all are.
    Param* FreeParam();
    // A reusable buffer of at least n doubles; slot 0..7. Handlers use it for aliased
    // inputs and intermediate series.
    double* Scratch(int slot, int n);
    // The first bar of series b that may differ from the previous run (0 when unknown).
    int SeriesFrom(const Tbian* b) const { return cache_.SeriesFrom(*mainbian_, b); }
    // The incremental window of the call being run.
    CallWindow& call() { return run_.call; }
    const CallWindow& call() const { return run_.call; }
    // The first raw bar (of any series) the last run found changed: 0 when it recomputed
    // everything, the data length when no bar had changed. A statement recomputes from the
    // first changed bar of the series it reads.
    int RecomputedFrom() const { return cache_.RawFrom(); }
    void RecordMovingMean(const MovingMeanRecord& r);
    // The record of this run for the mean of x over `window` bars that still holds, or null.
    const MovingMeanRecord* FindMovingMean(const Tbian* x, std::int64_t window) const;

    // --- what the chart hands in ---
    std::shared_ptr<TStockinfo> FStockInfo;
    std::shared_ptr<TDYNAINFO> FDYNAINFO;
    std::shared_ptr<TFINANCE> FFINANCE;
    std::shared_ptr<TIndex> FIndex;
    std::vector<TStockQuan> FQuan;
    int FfsCount = 10;
    std::string StkName, StkLabel, Week;
    std::string FFileName;
    TQuanStyle QuanStyle = qsNone;
    // The window belongs to the tick view: no price adjustment there.
    bool ShowFs = true;
    double Prevclose = kInvalidValue;
    TWeekStyle ZhouQi = wsNone;
    FormulaSourceFn formulaSource;
    // The message of the last failure.
    std::string FErrorString;

    // Folder where the index data files are looked up (without regard to letter case).
    const std::string& ProgramDir() const { return programDir_; }
    void SetProgramDir(const std::string& dir) { programDir_ = dir; }
    // Where messages to the user go; giving it reaches the function table and the
    // sub-programs too.
    const Host* host() const { return host_; }
    void SetHost(const Host* h);

private:
    TFunclist FUNC;
    std::shared_ptr<BianList> mainbian_; // raw series, possibly shared with the main window
    bool borrowed_ = false;              // the raw series are another program's
    bool showTop_ = true, showBottom_ = false, showLeft_ = true, showRight_ = false;
    std::string programDir_ = ".";
    const Host* host_ = nullptr;

    std::shared_ptr<const CompiledProgram> program_;
    RunState run_;
    IncrementalCache cache_;

    friend struct CompilerState;
    bool CompileStatement(const std::string& s, int n, std::vector<std::string>& dst,
                          struct CompilerState& st);
    void Install(std::vector<std::string> source, std::vector<std::string> compiled);
    void ForgetResults();
    bool RunStatement(const CompiledStatement& st, int index);
    bool RunCall(const CompiledStatement& st, int index);
    bool RunPlain(const CompiledStatement& st, int index);
    bool RunReference(const CompiledStatement& st, int index);
    Tbian* ResolveReference(const std::string& lowerName);
    TGS* SubProgram(const std::string& formula, const std::string& params);
    Tbian* DerivedSeries(const std::string& word);
    Tbian* TurningPointWord(const std::string& name);
    void LoadIndexSeries();
    bool ApplyQuan(TQuanStyle Value);
    const std::string& NextDefaultColor();
    std::vector<double> RunContext() const;
    // A result series the previous run left that this run has not written yet: it is not
    // there for the statements before its own, as in a run from scratch.
    bool LeftByAnEarlierRun(const Tbian& b) const;

    BianList quanCopies_; // unadjusted prices while an adjustment is in force

    // Formula references: the programs referred to and the series read from them, reused
    // while the run and the raw data are the same.
    struct Cached {
        std::uint64_t serial = 0, version = 0;
        bool ok = false;
    };
    struct SubProgramEntry {
        std::unique_ptr<TGS> gs;
        Cached stamp;
    };
    struct RefResult {
        Cached stamp;
        std::unique_ptr<Tbian> bian;
    };
    bool Current(const Cached& c) const;
    void Stamp(Cached& c, bool ok) const;
    std::unordered_map<std::string, SubProgramEntry> subPrograms_;
    std::unordered_map<std::string, RefResult> refResults_;
    int refLevel_ = 0; // how deep this program sits in a chain of formula references
};

} // namespace vantor
