// The run loop: each compiled statement, read once when the program is installed, is
// bound to its series and constants by name at run time and handed to its handler.

#include <cstdio>
#include <cstring>

#include "formula/builtin_formulas.h"
#include "formula/front_end.h"
#include "formula/function_args.h"
#include "formula/function_table.h"
#include "formula/gs.h"

namespace vantor {

namespace {

// NextDefaultColor steps through these by index modulo 6, so the count here and that modulus must
// agree.
const std::string kDefaultColors[] = {"colorwhite", "coloryellow", "colormagenta",
                                      "colorgreen", "colorgray",   "colorblue"};

// Formula references may name other formulas; a chain this deep is a loop.
constexpr int kMaxReferenceLevel = 8;

// Accepts only an optionally signed run of decimal digits after trimming; empty text, a bare sign,
// any other character, or a magnitude above 2147483647 gives 0. For example " -42 " gives -42,
// "12a" gives 0, "3000000000" gives 0, and "-2147483648" also gives 0.
int IntOrZero(const std::string& text) {
    std::string t = TrimBlanks(text);
    if (t.empty()) return 0;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return 0;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return 0;
    long long v = 0;
    // Accumulation stops once v reaches 10000000000, so a very long digit run cannot overflow long
    // long; such a value is already above the int range and is rejected on the next line.
    for (size_t k = i; k < t.size() && v < 10000000000LL; ++k) v = v * 10 + (t[k] - '0');
    if (v > 2147483647LL) return 0;
    return static_cast<int>(t[0] == '-' ? -v : v);
}

// Removes every double quote, not only those at the ends, so "ma".x and ma.x become the same key.
std::string WithoutQuotes(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c != '"') r += c;
    return r;
}

// The name of a program's first output record (between "=" and "::").
std::string FirstRecordName(const TGS& gs) {
    // With no output records there is no name to give.
    if (gs.LineName().empty()) return {};
    const std::string& rec = gs.LineName().front();
    size_t eq = rec.find('=');
    // The "::" search starts at the '=' so an earlier "::" cannot cut the name;
    // "syline=ma5::colorwhite" gives "ma5", and with no "::" everything after '=' is returned.
    size_t colons = rec.find("::", eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos) return {};
    return rec.substr(eq + 1, colons == std::string::npos ? std::string::npos : colons - eq - 1);
}

// One shared empty program, so program_ is never null before a program is installed and Run
// reports it as empty instead.
const std::shared_ptr<const CompiledProgram>& NoProgram() {
    static const auto empty = std::make_shared<const CompiledProgram>();
    return empty;
}

} // namespace

// With a parent, the new instance shares the parent's series list, stock, quote, finance and index
// data, period, label, program directory, formula source and host, and is marked borrowed_;
// without one it gets its own empty series list.
TGS::TGS(TGS* gs) : program_(NoProgram()) {
    FillFunctionTable(FUNC);
    if (gs) {
        mainbian_ = gs->mainbian_;
        FStockInfo = gs->FStockInfo;
        FDYNAINFO = gs->FDYNAINFO;
        FFINANCE = gs->FFINANCE;
        FIndex = gs->FIndex;
        FQuan = gs->FQuan;
        borrowed_ = true;
        ZhouQi = gs->ZhouQi;
        StkLabel = gs->StkLabel;
        programDir_ = gs->programDir_;
        formulaSource = gs->formulaSource;
        // The function table is given the same host so its handlers see what this instance sees.
        host_ = FUNC.host = gs->host_;
    } else {
        mainbian_ = std::make_shared<BianList>();
    }
    // An instance with no inherited source falls back to the built-in formula lookup.
    if (!formulaSource) formulaSource = FindBuiltinFormula;
}

// Passes the host down to every sub-program built so far, and they pass it to theirs, so nested
// references share it.
void TGS::SetHost(const Host* h) {
    host_ = FUNC.host = h;
    for (auto& [name, sub] : subPrograms_)
        if (sub.gs) sub.gs->SetHost(h);
}

TGS::~TGS() = default;

// Returns a reference into the static array, so the text stays valid after the call; Run resets
// the cycle to 0, so each run hands out the same colors in the same order.
const std::string& TGS::NextDefaultColor() {
    const std::string& c = kDefaultColors[run_.colorCycle];
    run_.colorCycle = (run_.colorCycle + 1) % 6;
    return c;
}

bool TGS::Run(const std::string& FParamStr) {
    const CompiledProgram& prog = *program_;
    // Returns before any per-run state is reset, so the previous run's lines and constants are
    // left in place.
    if (prog.empty() || getdatalen() == 0) {
        FErrorString = "公式长度为零或原始数据为零!";
        return false;
    }
    run_.lastParams = FParamStr;
    run_.LineName.clear();
    run_.ls.clear();
    std::vector<std::string> params;
    // Parameters are split on commas outside single quotes; each of the kParamValues slots gets
    // its integer value or 0, and its name is cleared so FreeParam can hand it out again.
    if (!FParamStr.empty()) params = SplitArgs(FParamStr);
    for (size_t k = 0; k < kParamValues; ++k) {
        run_.ParamStr[k].Name.clear();
        run_.ParamStr[k].val1 = k < params.size() ? IntOrZero(params[k]) : 0;
    }
    // Adjustment is applied only when a style is set, ShowFs is off and no copy named "q_close"
    // exists yet.
    if (QuanStyle != qsNone && !ShowFs && !quanCopies_.find("q_close")) ApplyQuan(QuanStyle);
    FErrorString.clear();
    run_.colorCycle = 0;
    run_.abortRun = false;
    run_.ownRaw.clear();

    const int n = fn::DataLen(*this);
    cache_.BeginRun(*mainbian_, n, {FParamStr, ZhouQi, RunContext(), QuanStyle != qsNone},
                    prog.size());
    // A value of prog.size() means no statement failed.
    size_t failed = prog.size();
    for (size_t s = 0; s < prog.size(); ++s) {
        if (!RunStatement(prog[s], static_cast<int>(s))) {
            failed = s;
            break;
        }
        // The cache is told of a statement only after it succeeds; the loop stops at the first
        // failure.
        cache_.Completed(s, run_.ls);
    }
    const bool ok = failed == prog.size();
    cache_.EndRun(*mainbian_, run_.ls, ok);
    run_.means.clear(); // the series they name may go before the next run
    if (ok) return true;
    // RunReference sets abortRun when it has already written a complete message, so no location is
    // appended.
    if (run_.abortRun) return false;
    FErrorString += "\r\n" + StkName + ":" + FFileName + "\r\n" + "第" +
                    std::to_string(failed + 1) + "行发现错误:" + prog[failed].text;
    return false;
}

// Six values in a fixed order; a missing source contributes -1, and entries 1 and 7 of the finance
// array are taken.
std::vector<double> TGS::RunContext() const {
    std::vector<double> c;
    c.push_back(FStockInfo ? FStockInfo->FMARK : -1.0);
    c.push_back(FFINANCE ? (*FFINANCE)[1] : -1.0);
    c.push_back(FFINANCE ? (*FFINANCE)[7] : -1.0);
    c.push_back(FIndex ? FIndex->INDEXADV : -1.0);
    c.push_back(FIndex ? FIndex->INDEXDEC : -1.0);
    c.push_back(ShowFs ? 1.0 : 0.0);
    return c;
}

void TGS::RecordMovingMean(const MovingMeanRecord& r) {
    // Records are kept only while a run is in progress.
    if (cache_.Running()) run_.means.push_back(r);
}

// A record matches only if both the averaged series and its mean have the same write counts as
// when it was recorded, so a series written since then finds nothing.
const TGS::MovingMeanRecord* TGS::FindMovingMean(const Tbian* x, std::int64_t window) const {
    // The newest first: a series written again and averaged again has the newer record.
    for (auto it = run_.means.rbegin(); it != run_.means.rend(); ++it)
        if (it->x == x && it->window == window && x->writes == it->xWrites &&
            it->mean->writes == it->meanWrites)
            return &*it;
    return nullptr;
}

bool TGS::LeftByAnEarlierRun(const Tbian& b) const {
    // True for a series the program writes but has not yet written in this run, so its contents
    // are from an earlier run.
    return cache_.Running() && !cache_.WrittenThisRun(b) && program_->WritesSeries(b.name);
}

// Skip and header statements produce no line and never fail; every other statement that is an
// output with a name registers its display line before being dispatched.
bool TGS::RunStatement(const CompiledStatement& st, int index) {
    switch (st.kind) {
    case CompiledStatement::kSkip:
        return true;
    case CompiledStatement::kHeader:
        // "drawk" sets showk to 1 only for the exact text "true"; any header name other than
        // techtitle or drawk sets the technical name.
        if (st.name == "techtitle")
            run_.Ftechtitle = st.expr;
        else if (st.name == "drawk")
            run_.showk = st.expr == "true" ? 1 : 0;
        else
            run_.Ftechname = st.expr;
        return true;
    default:
        break;
    }
    // Attributes with a color are used as given; otherwise the next default color is put first, so
    // "ma5" with no attributes on the first colored line becomes "syline=ma5::colorwhite,".
    if (st.output && !st.name.empty())
        run_.LineName.push_back("syline=" + st.name + "::" +
                                (st.hasColor ? st.attrs : NextDefaultColor() + "," + st.attrs));
    switch (st.kind) {
    case CompiledStatement::kCall:
        return RunCall(st, index);
    case CompiledStatement::kReference:
        return RunReference(st, index);
    default:
        return RunPlain(st, index);
    }
}

bool TGS::RunCall(const CompiledStatement& st, int index) {
    if (!st.handler) {
        // The message depends on whether the argument count reached kMaxCallArgs, since either
        // case leaves the statement without a handler.
        FErrorString = st.args.count >= kMaxCallArgs ? "函数:" + st.func + " 参数个数超过" +
                                                           std::to_string(kMaxCallArgs) + "个!"
                                                     : "不存在函数:" + st.func + " !";
        return false;
    }
    std::string name = st.name;
    // Unnamed calls that do not draw get a name from their index, such as "@TT_4" for index 4, and
    // a display line; drawing calls stay unnamed and are never stamped.
    if (name.empty() && !st.drawing) {
        name = "@TT_" + std::to_string(index);
        run_.LineName.push_back("syline=" + name + "::" + st.attrs);
    }
    const auto s = static_cast<size_t>(index);
    // The series bound to the name before the handler runs, used to decide whether earlier points
    // may be kept.
    const Tbian* before = name.empty() ? nullptr : run_.namebian.find(LowerAscii(name));
    CallWindow& call = run_.call;
    // The window is cleared before and after the handler, so a handler sees values only for its
    // own statement.
    call = CallWindow{};
    call.allowed = cache_.MayKeep(s, before);
    call.from = cache_.PreviousLen(); // bars past the previous data are always computed
    call.saved = cache_.TakePoints(s);
    call.keep = cache_.PointsOf(s);
    const bool ok = st.handler(*this, name, st.func, st.args);
    // call.used is read before the window is cleared, since clearing it would lose the value.
    const int used = call.used;
    call = CallWindow{};
    if (!ok || name.empty()) return ok;
    // The result is stamped only if the handler left a series under the name.
    if (Tbian* after = run_.namebian.find(LowerAscii(name))) {
        cache_.StampResult(after, used);
        cache_.Wrote(s, *after);
    }
    return true;
}

// A statement without a call: a series or constant under a name, or an unnamed line drawn
// at a constant.
bool TGS::RunPlain(const CompiledStatement& st, int index) {
    double v = 0;
    // An unnamed statement draws a line only when its expression is a constant; any other unnamed
    // expression is passed over and still counts as success.
    if (st.name.empty()) {
        if (teststr(st.expr, v))
            run_.LineName.push_back("syline=" + st.expr + "::" +
                                    (st.hasColor ? st.attrs : NextDefaultColor() + "," + st.attrs));
        return true;
    }
    // A series expression is copied into the named series; check comes first, so a name that is
    // both a series and a constant is treated as the series.
    if (Tbian* src = check(st.expr)) {
        const int n = fn::DataLen(*this);
        src->Reserve(n);
        const auto s = static_cast<size_t>(index);
        const Tbian* before = run_.namebian.find(st.name);
        // Earlier points are kept only when the name was bound to a different series; assigning a
        // series to itself recomputes from bar 0.
        const bool keep = before != src && cache_.MayKeep(s, before);
        const int from = keep ? SeriesFrom(src) : 0;
        Tbian* dst = AddBian(st.name, n);
        if (!dst) return false;
        // AddBian can return the source itself, and then there is nothing to copy.
        if (dst != src) std::memcpy(dst->value.data(), src->value.data(), sizeof(double) * n);
        cache_.StampResult(dst, from);
        cache_.Wrote(s, *dst);
        return true;
    }
    if (teststr(st.expr, v)) {
        AddConst(st.name, v);
        return true;
    }
    // Neither a series nor a constant: the statement fails.
    return false;
}

bool TGS::Current(const Cached& c) const {
    // A cached entry is current only while both the run serial and the series list version equal
    // those recorded by Stamp.
    return c.serial == cache_.Serial() && c.version == mainbian_->version;
}

void TGS::Stamp(Cached& c, bool ok) const {
    c.serial = cache_.Serial();
    c.version = mainbian_->version;
    c.ok = ok;
}

TGS* TGS::SubProgram(const std::string& formula, const std::string& params) {
    // Each nested instance has refLevel_ one higher than its parent, so references nested 8 deep
    // stop here with no result.
    if (refLevel_ >= kMaxReferenceLevel || formula.empty()) return nullptr;
    // Sub-programs are cached by formula and parameter text, so the same formula with different
    // parameters is a separate instance.
    const std::string key = formula + "|" + params;
    auto it = subPrograms_.find(key);
    if (it != subPrograms_.end()) {
        SubProgramEntry& e = it->second;
        // A stale entry is run again after taking this instance's period and label; its ok flag
        // becomes the run's result.
        if (!Current(e.stamp)) {
            e.gs->ZhouQi = ZhouQi;
            e.gs->StkLabel = StkLabel;
            Stamp(e.stamp, e.gs->Run(params));
        }
        return e.stamp.ok ? e.gs.get() : nullptr;
    }
    std::string text;
    if (!formulaSource || !formulaSource(formula, text)) return nullptr;
    SubProgramEntry e;
    // The child shares this instance's data through the constructor.
    e.gs = std::make_unique<TGS>(this);
    e.gs->refLevel_ = refLevel_ + 1;
    bool ok = e.gs->SetProgText(text, params) && !e.gs->program_->empty();
    // A compile error is copied up, and the failed entry is cached and stamped like a good one.
    if (!ok) FErrorString = e.gs->FErrorString;
    Stamp(e.stamp, ok);
    TGS* sub = e.gs.get();
    subPrograms_.emplace(key, std::move(e));
    return ok ? sub : nullptr;
}

// "ma.ma1" asks for line ma1 of formula ma; "ma" alone asks for its first output record. The
// answer is a copy kept in refResults_, so the returned pointer stays valid while the sub-program
// runs again.
Tbian* TGS::ResolveReference(const std::string& lowerName) {
    const std::string key = WithoutQuotes(lowerName);
    auto cached = refResults_.find(key);
    if (cached != refResults_.end() && Current(cached->second.stamp))
        return cached->second.stamp.ok ? cached->second.bian.get() : nullptr;
    size_t dot = key.find('.');
    std::string formula = key.substr(0, dot);
    std::string line = dot == std::string::npos ? std::string() : key.substr(dot + 1);
    std::string text;
    // Names that are no formula at all are answered without building anything.
    if (formula.empty() || !formulaSource || !formulaSource(formula, text)) return nullptr;
    // The slot is created only once the formula text is found, so unknown names never add entries.
    RefResult& slot = refResults_[key];
    Tbian* found = nullptr;
    if (TGS* sub = SubProgram(formula, "")) {
        if (line.empty()) line = FirstRecordName(*sub);
        found = line.empty() ? nullptr : sub->check(line);
    }
    // A failed lookup is stamped too, so asking again gives null without rebuilding until the
    // serial or version changes.
    Stamp(slot.stamp, found != nullptr);
    if (!found) return nullptr;
    if (!slot.bian) slot.bian = std::make_unique<Tbian>();
    slot.bian->SetBian(*found);
    slot.bian->name = key;
    return slot.bian.get();
}

bool TGS::RunReference(const CompiledStatement& st, int index) {
    const std::string key = WithoutQuotes(st.func);
    size_t dot = key.find('.');
    std::string formula = key.substr(0, dot);
    std::string line = dot == std::string::npos ? std::string() : key.substr(dot + 1);
    std::string text;
    // A name that is no formula is reported as such before its arguments are read.
    if (formula.empty() || !formulaSource || !formulaSource(formula, text)) {
        FErrorString = "不存在函数:" + key + " !";
        return false;
    }
    std::string params;
    // Every argument must evaluate to a number; each is rounded by "%.0f" and followed by a comma,
    // so "5,10.6" becomes "5,11,", which is part of the sub-program's cache key.
    for (const std::string& a : SplitArgs(st.argText)) {
        double v = 0;
        if (!teststr(a, v)) {
            FErrorString = key + "(" + st.argText + ")中的变量未定义!";
            // The message is complete, so abortRun keeps Run from appending a location.
            run_.abortRun = true;
            return false;
        }
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f,", v);
        params += buf;
    }
    TGS* sub = SubProgram(formula, params);
    if (!sub) return false;
    if (line.empty()) line = FirstRecordName(*sub);
    Tbian* src = line.empty() ? nullptr : sub->check(line);
    if (!src) return false;
    const int n = fn::DataLen(*this);
    src->Reserve(n);
    // An unnamed reference gets a lower-case "@tt_" name, unlike the "@TT_" names of unnamed
    // calls.
    Tbian* dst = AddBian(st.name.empty() ? "@tt_" + std::to_string(index) : st.name, n);
    if (!dst) return false;
    std::memcpy(dst->value.data(), src->value.data(), sizeof(double) * n);
    return true;
}

std::unique_ptr<Tbian> TGS::Get(const std::string& FUNC1, const std::string& BStr) {
    std::string text;
    if (!formulaSource || !formulaSource(LowerAscii(FUNC1), text)) return nullptr;
    // A temporary sub-program is built on each call, with no caching, and is destroyed on return,
    // which is why the line found is copied.
    TGS sub(this);
    sub.refLevel_ = refLevel_ + 1;
    if (!sub.SetProgText(text, "")) return nullptr;
    std::string line = BStr.empty() ? FirstRecordName(sub) : BStr;
    Tbian* b = line.empty() ? nullptr : sub.check(line);
    if (!b) return nullptr;
    auto copy = std::make_unique<Tbian>();
    copy->SetBian(*b);
    return copy;
}

double* TGS::Scratch(int slot, int n) {
    // Slots only grow, never shrink; the pointer stays valid until the same slot grows again.
    std::vector<double>& v = run_.scratch[static_cast<size_t>(slot)];
    if (static_cast<int>(v.size()) < n) v.resize(static_cast<size_t>(n));
    return v.data();
}

void TGS::AddConst(const std::string& name, double value) {
    // The stored number is read back from the formatted text, so text and value agree.
    std::string text = FormatFixed(value);
    double back = 0;
    bool numeric = ReadsAsNumber(text, &back);
    run_.ls.add(LowerAscii(name), std::move(text), back, numeric);
}

Param* TGS::FreeParam() {
    // The first slot without a name, or null when all are named.
    for (Param& p : run_.ParamStr)
        if (p.Name.empty()) return &p;
    return nullptr;
}

void TGS::AddConstText(const std::string& name, const std::string& text) {
    // A stored number may carry the blanks of a fixed-width format ("%7.3f"); it still reads
    // as that number.
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    double v = 0;
    bool numeric = ReadsAsNumber(digits, &v);
    // The original text, blanks included, is stored with the number read from its trimmed form.
    run_.ls.add(LowerAscii(name), text, v, numeric);
}

} // namespace vantor
