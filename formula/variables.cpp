// Variables of a formula program: the raw series handed in by the chart, the computed
// series and constants, and the resolution of a name to one of them.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formula/front_end.h"
#include "formula/function_args.h"
#include "formula/gs.h"
#include "market/data_files.h"

namespace vantor {

namespace {

// Message that FErrorString takes when AddAll or AddOne refuses to write a series, whether because
// it would reach kMaxBars or because AddAll was given a negative length.
const char* const kOverflow = "数据长度大于50000溢出!";

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years start in March, so January and February count as months of the year before and the
    // leap day falls at the end of the year.
    y -= m <= 2;
    // An era is 400 years, which is 146097 days. Subtracting 399 first makes the division round
    // down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the year counted from March 1. For example, March 1 gives (2)/5+0 = 0, and January 1
    // gives (153*10+2)/5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check with 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080. Then
    // 4*146097+135080 = 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

// These are the words DerivedSeries computes. The date-based ones must match its fromDate test;
// the rest are read from time.
bool IsDerivedWord(const std::string& w) {
    return w == "datetoday" || w == "year" || w == "month" || w == "day" || w == "week" ||
           w == "hour" || w == "minute" || w == "fromopen";
}

// %.15g gives at most 15 significant digits, so a date such as 20240102 prints with no decimals or
// exponent.
std::string FormatPlain(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

} // namespace

Tbian* TGS::AddAll(const std::string& Name, const double* f1, int len) {
    const std::string name = LowerAscii(Name);
    Tbian* b = mainbian_->find(name);
    // A negative len skips both branches and fails. So does a new series of kMaxBars bars or more,
    // which returns nullptr.
    if (len >= 0) {
        if (!b && len < kMaxBars) {
            b = mainbian_->add(name, len, false); // every bar is set at once
            if (len > 0) std::memcpy(b->value.data(), f1, sizeof(double) * len);
            mainbian_->Changed(0, name);
            return b;
        }
        // The whole series stays below the capacity, whatever was held before.
        if (b && b->len + len < kMaxBars) {
            const int old = b->len;
            b->Reserve(old + len);
            if (len > 0) std::memcpy(b->value.data() + old, f1, sizeof(double) * len);
            b->len = old + len;
            // Only the bars from old on are reported as changed.
            mainbian_->Changed(old, name);
            return b;
        }
    }
    FErrorString = kOverflow;
    return b;
}

Tbian* TGS::AddOne(const std::string& Name, double f1, bool append) {
    const std::string name = LowerAscii(Name);
    Tbian* b = mainbian_->find(name);
    if (!b) b = mainbian_->add(name, 0);
    // The check comes before the write. A series at kMaxBars-1 bars refuses even an overwrite of
    // its last bar.
    if (b->len >= kMaxBars - 1) {
        FErrorString = kOverflow;
        return b;
    }
    // An empty series has no last bar to overwrite, so a replacing call appends instead.
    if (append || b->len == 0) {
        b->Reserve(b->len + 1);
        b->value[static_cast<size_t>(b->len)] = f1;
        ++b->len;
    } else {
        b->value[static_cast<size_t>(b->len - 1)] = f1;
    }
    mainbian_->Changed(b->len - 1, name);
    return b;
}

// values holds the bars from `from` on, len-from of them, and len is the new total. For example,
// with old length 10, from 8 and len 12, four values go into bars 8 to 11.
void TGS::ReplaceFrom(const std::string& Name, int from, const double* values, int len) {
    BianList& raw = *mainbian_;
    const std::string lower = LowerAscii(Name);
    Tbian* b = raw.find(lower);
    // Only a replacement starting at bar 0 may create a missing series. Any out-of-range call
    // returns without setting an error.
    if (!b && from == 0) b = raw.add(lower, 0);
    if (!b || from < 0 || from > b->len || len < from || len >= kMaxBars) return;
    const int old = b->len;
    b->Reserve(len);
    std::copy(values, values + (len - from), b->value.begin() + from);
    // Positions past the new end read 0 again, as in a series that never held them.
    if (old > len) std::fill(b->value.begin() + len, b->value.begin() + old, 0.0);
    b->len = len;
    raw.Changed(from, lower);
}

void TGS::ClearData() {
    // Borrowed raw series are left untouched; only this window's copies, results and market info
    // are dropped.
    if (!borrowed_) {
        mainbian_->clear();
        mainbian_->Changed(0);
    }
    quanCopies_.clear();
    ForgetResults();
    FStockInfo.reset();
    FDYNAINFO.reset();
    FFINANCE.reset();
    FIndex.reset();
}

// Forgets the program, its subprograms and constants, but keeps the raw bars. The program becomes
// an empty compiled one.
void TGS::Clear() {
    ForgetResults();
    subPrograms_.clear();
    run_.ls.clear();
    FFileName.clear();
    program_ = std::make_shared<const CompiledProgram>();
}

// What both ClearData and Clear forget: computed series, records and captions.
void TGS::ForgetResults() {
    cache_.Forget();
    cache_.ForgetSeries();
    run_.ForgetResults();
    refResults_.clear();
    StkName.clear();
    StkLabel.clear();
    Week.clear();
}

// The bar count is the length of close, or 0 without a close series.
int TGS::getdatalen() const {
    const Tbian* c = mainbian_->find("close");
    return c ? c->len : 0;
}

Tbian* TGS::AddBian(const std::string& Name, int len1, bool zero) {
    const std::string name = LowerAscii(Name);
    // A result named like a raw series becomes the window's own series of that name: the
    // bars the windows share are never written.
    if (mainbian_->find(name)) run_.ownRaw.insert(name);
    // The length is clamped into [0, kMaxBars-1] instead of failing.
    len1 = std::clamp(len1, 0, kMaxBars - 1);
    Tbian* b = run_.namebian.find(name);
    // zero only matters when the series is created; a series of that name made earlier is reused.
    if (!b) b = run_.namebian.add(name, len1, zero);
    b->Reserve(len1);
    b->len = len1;
    // Each call stamps a fresh write number, so any MovingMeanRecord taken over this series stops
    // matching.
    b->writes = cache_.NextWrite();
    cache_.DerivedWritten(name);
    return b;
}

Tbian* TGS::GetBian(const std::string& Name) {
    const std::string name = LowerAscii(Name);
    if (Tbian* b = mainbian_->find(name)) {
        // Once a statement has produced its own series of a raw name, that copy hides the raw one.
        if (run_.ownRaw.count(name))
            if (Tbian* own = run_.namebian.find(name)) return own;
        return b;
    }
    const int n = fn::DataLen(*this);
    // A series left by an earlier run is skipped, so the name falls through to the later sources.
    if (Tbian* b = run_.namebian.find(name); b && !LeftByAnEarlierRun(*b)) {
        // drawnull follows the current bar count, with every bar invalid.
        if (name == "drawnull" && b->len != n) b->SetValue(kInvalidValue, n);
        return b;
    }
    if (Tbian* b = quanCopies_.find(name)) return b;
    if (name == "drawnull") {
        Tbian* b = run_.namebian.add(name, n);
        b->SetValue(kInvalidValue, n);
        return b;
    }
    return TurningPointWord(name);
}

// dopen, dhigh, dlow, dclose, dvol: the named series joined through its turning points,
// which is ZIG of that source with a threshold of 0.001 percent.
Tbian* TGS::TurningPointWord(const std::string& name) {
    static const char* const kSources[] = {"open", "high", "low", "close", "vol"};
    for (int k = 0; k < 5; ++k) {
        // The name must be 'd' followed by exactly one source word; for example "dclose" matches
        // and "dcl" does not.
        if (name.size() < 2 || name[0] != 'd' || name.compare(1, std::string::npos, kSources[k]))
            continue;
        SubFunc zig = FUNC.getfunc("zig");
        // check(source) also makes sure the source series exists before ZIG reads it.
        if (!zig || !check(kSources[k])) return nullptr;
        Tbian* existing = run_.namebian.find(name);
        // Reused only when built at the current version of the raw series.
        if (existing && cache_.DerivedCurrent(name, mainbian_->version)) return existing;
        TXX xx;
        xx.count = 2;
        // The source is passed by its position in kSources, for example "3" for close.
        xx.item[0] = std::to_string(k);
        xx.item[1] = "0.001";
        xx.item[2] = "::";
        // FErrorString is saved and restored, so building the word leaves no error from ZIG
        // behind.
        const std::string error = FErrorString;
        const bool ok = zig(*this, name, "zig", xx);
        FErrorString = error;
        if (!ok) return nullptr;
        cache_.DerivedBuilt(name, mainbian_->version);
        return run_.namebian.find(name);
    }
    return nullptr;
}

Tbian* TGS::DerivedSeries(const std::string& word) {
    const bool fromDate =
        word == "datetoday" || word == "year" || word == "month" || word == "day" || word == "week";
    const Tbian* src = mainbian_->find(fromDate ? "date" : "time");
    if (!src) return nullptr;
    const int n = fn::DataLen(*this);
    Tbian* existing = run_.namebian.find(word);
    // The series is rebuilt when the raw series changed or the bar count differs.
    if (existing && cache_.DerivedCurrent(word, mainbian_->version) && existing->len == n)
        return existing;
    Tbian* b = AddBian(word, n);
    if (!b) return nullptr;
    double* out = b->value.data();
    // datetoday counts days from 1990-12-19; for example 1990-12-20 gives 1.
    const std::int64_t epoch = DaysFromCivil(1990, 12, 19);
    for (int i = 0; i < n; ++i) {
        std::int64_t v = fn::Bars(src->at(i));
        if (fromDate) {
            // Dates are read as YYYYMMDD: 20240102 gives 2024, 1 and 2.
            const std::int64_t y = v / 10000, m = (v % 10000) / 100, d = v % 100;
            if (word == "year")
                out[i] = static_cast<double>(y);
            else if (word == "month")
                out[i] = static_cast<double>(m);
            else if (word == "day")
                out[i] = static_cast<double>(d);
            else {
                const std::int64_t days = DaysFromCivil(y, m, d);
                if (word == "datetoday")
                    out[i] = static_cast<double>(days - epoch);
                else
                    out[i] = static_cast<double>(((days % 7 + 7 + 4) % 7) + 1); // 1 = Sunday
            }
        } else {
            // Times are read as HHMM. For 931, hour is 9 and minute 31, and fromopen is 31+540-570
            // = 1, counting minutes after 9:30.
            const std::int64_t h = v / 100, mi = v % 100;
            out[i] = static_cast<double>(word == "hour"     ? h
                                         : word == "minute" ? mi
                                                            : mi + h * 60 - 570);
        }
    }
    cache_.DerivedBuilt(word, mainbian_->version);
    return b;
}

void TGS::LoadIndexSeries() {
    const int n = fn::DataLen(*this);
    if (n == 0) return;
    long long label = 0;
    for (char c : StkLabel) {
        // Reads the leading digits of StkLabel. It stops at the first non-digit or once the value
        // passes 100000000, so it cannot overflow.
        if (c < '0' || c > '9' || label > 100000000) break;
        label = label * 10 + (c - '0');
    }
    const std::string path =
        FindPathNoCase(programDir_, label < 600000 ? "399001.bin" : "999999.bin");
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return;
    const long long mtime = time.time_since_epoch().count();
    IncrementalCache::IndexStamp stamp{path, size, mtime, n, mainbian_->version};
    // The file is reread only when its path, size, write time, the bar count or the raw version
    // changed.
    if (cache_.Index() == stamp) return;
    const std::uintmax_t records = size / 32;
    // The last n 32-byte records line up with the last n bars. A file with fewer records loads
    // nothing.
    if (records < static_cast<std::uintmax_t>(n)) return;
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>((records - n) * 32));
    std::vector<unsigned char> buf(static_cast<size_t>(n) * 32);
    if (!in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size())))
        return;
    auto i32 = [](const unsigned char* p) {
        // Decodes little-endian regardless of host byte order.
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    };
    auto i16 = [](const unsigned char* p) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
    };
    const char* names[] = {"indexo", "indexc", "indexh",   "indexl",
                           "indexa", "indexv", "indexadv", "indexdec"};
    double* out[8];
    for (int k = 0; k < 8; ++k) {
        // out[k] follows names, so the record's offsets go to them out of order; offset 16 fills
        // indexc.
        Tbian* b = AddBian(names[k], n);
        if (!b) return;
        out[k] = b->value.data();
    }
    for (int i = 0; i < n; ++i) {
        const unsigned char* r = buf.data() + static_cast<size_t>(i) * 32;
        // Prices are stored in hundredths: 312345 becomes 3123.45.
        out[0][i] = i32(r + 4) / 100.0;
        out[2][i] = i32(r + 8) / 100.0;
        out[3][i] = i32(r + 12) / 100.0;
        out[1][i] = i32(r + 16) / 100.0;
        float amount;
        std::memcpy(&amount, r + 20, 4); // little-endian single
        out[4][i] = Finite(amount);
        out[5][i] = i32(r + 24) / 100.0;
        out[6][i] = i16(r + 28);
        out[7][i] = i16(r + 30);
    }
    // The stamp is recorded only after all eight series are filled, so a failed read is retried
    // next time.
    cache_.IndexRead(std::move(stamp));
}

Tbian* TGS::check(const std::string& Name1) {
    std::string name = LowerAscii(Name1);
    // Any name starting with "index" loads the index series before it is looked up.
    if (name.starts_with("index")) LoadIndexSeries();
    // Derived words are brought up to date first, so GetBian cannot return a stale copy.
    if (cache_.IsDerived(name)) {
        if (IsDerivedWord(name)) return DerivedSeries(name);
        if (Tbian* b = TurningPointWord(name)) return b;
    }
    if (Tbian* b = GetBian(name)) return b;
    // These words are computed by the function of the same name into "<name>_1".
    if (name == "lfs" || name == "barstatus" || name == "currbarscount" ||
        name == "totalbarscount" || name == "islastbar" || name == "totalfznum") {
        SubFunc h = FUNC.getfunc(name);
        TXX none;
        none.item[0] = "::";
        const std::string result = name + "_1";
        if (h && h(*this, result, name, none)) return GetBian(result);
        return nullptr;
    }
    static const std::pair<const char*, const char*> kAliases[] = {
        {"h", "high"}, {"l", "low"}, {"o", "open"}, {"c", "close"}, {"v", "vol"}};
    for (auto [alias, full] : kAliases)
        if (name == alias) name = full;
    if (Tbian* b = GetBian(name)) return b;
    // A chart with only close bars still answers high, low and open with close.
    if (name == "high" || name == "low" || name == "open") return GetBian("close");
    if (IsDerivedWord(name)) return DerivedSeries(name);
    return ResolveReference(name);
}

bool TGS::teststr(const std::string& s1, double& f1) {
    if (s1.empty()) return false;
    const std::string s = LowerAscii(s1);
    if (s == "setcode") {
        if (!FStockInfo) return false;
        f1 = FStockInfo->FMARK;
        return true;
    }
    if (FFINANCE && s == "capital") {
        f1 = (*FFINANCE)[7] / 100.0;
        return true;
    }
    if (FFINANCE && s == "totalcapital") {
        f1 = (*FFINANCE)[1] / 100.0;
        return true;
    }
    if (FIndex && (s == "advance" || s == "decline")) {
        // An existing series of that name takes precedence: returning false lets the caller read
        // the series instead.
        if (GetBian(s)) return false;
        f1 = s == "advance" ? FIndex->INDEXADV : FIndex->INDEXDEC;
        return true;
    }
    if (s == "fromopen") {
        f1 = 240;
        return true;
    }
    if (s == "period") {
        f1 = static_cast<int>(ZhouQi);
        return true;
    }
    if (const ConstList::Entry* e = run_.ls.find(s)) {
        // A constant that is not numeric is not read as a number here.
        if (!e->numeric) return false;
        f1 = e->value;
        return true;
    }
    // Anything else must read as a number literal.
    return ReadsAsNumber(s, &f1);
}

double TGS::GetLast(const std::string& Name) {
    Tbian* b = check(Name);
    // A missing or empty series gives kInvalidValue.
    return b && b->len > 0 ? b->at(b->len - 1) : kInvalidValue;
}

float TGS::GetBianLast() const {
    // Reads the last bar of the series added last to namebian.
    const Tbian* b = run_.namebian.back();
    return static_cast<float>(b && b->len > 0 ? b->at(b->len - 1) : kInvalidValue);
}

bool TGS::GetBianList(std::vector<std::string>& SL) const {
    // Always returns true; an empty list simply leaves SL empty.
    SL.clear();
    for (size_t i = 0; i < run_.namebian.size(); ++i) SL.push_back(run_.namebian[i].name);
    return true;
}

std::string TGS::getlastdate() {
    const Tbian* b = mainbian_->find("date");
    // Falls back to time when there is no date, and returns an empty string when neither has bars.
    if (!b) b = mainbian_->find("time");
    if (!b || b->len == 0) return {};
    return FormatPlain(b->at(b->len - 1));
}

void TGS::SetType(bool STop, bool SBottom, bool SLeft, bool SRight) {
    showTop_ = STop;
    showBottom_ = SBottom;
    showLeft_ = SLeft;
    showRight_ = SRight;
}

} // namespace vantor
