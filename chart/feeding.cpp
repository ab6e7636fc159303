// Bar feeding of the chart: whole series, single values, whole bars and ticks, the
// chart's period and the quote, financial, index and tick records.

#include <algorithm>
#include <cmath>

#include "chart/tgp.h"
#include "market/period_stamp.h"
#include "market/stock.h"

namespace vantor {

namespace {
constexpr int kMaxFedBars = 49000;
}

// Takes the store's cached bars of the chart's current period, keeps at most the newest
// kMaxFedBars, and hands them to the chart. It returns the close of the newest bar, or
// kInvalidValue when the period has no cache slot or no bars. Example: 50000 cached bars give n =
// 49000 and first = 1000.
double ShowPeriodBars(TGP& chart, const Tstock& store, bool openOnly) {
    TWeekStyle period = chart.ZhouQi();
    if (static_cast<int>(period) < 0 || static_cast<int>(period) >= kCachedPeriods)
        return kInvalidValue;
    const auto& bars = store.Cache(period).value;
    if (bars.empty()) return kInvalidValue;
    const int total = static_cast<int>(bars.size());
    const int n = std::min(total, kMaxFedBars);
    const int first = total - n;
    TGP::BarSource source{&store, store.fileName, period, first, 0, 0};
    // The date and time of the first fed bar complete the source, so a shifted window of rows
    // compares unequal to the one fed last.
    store.CacheDateTime(period, first, 1, &source.firstDate, &source.firstTime);
    // Only what may have changed is converted and handed over.
    TGP::BarColumns c;
    c.count = n;
    // Example: the same source was fed with 49000 bars and 49000 are fed again. Then from = 48999
    // and m = 1, so only the newest bar is rebuilt. Since n is at least 1 and from is at most n -
    // 1, m is never 0 and the back() calls below have an element.
    c.from = chart.FirstChangedBar(source, n);
    const auto m = static_cast<size_t>(n - c.from);
    for (auto* s : {&c.date, &c.time, &c.open, &c.high, &c.low, &c.close, &c.amount, &c.vol})
        s->resize(m);
    store.CacheDateTime(period, first + c.from, n - c.from, c.date.data(), c.time.data());
    for (size_t k = 0; k < m; ++k) {
        const Price& b = bars[static_cast<size_t>(first + c.from) + k];
        c.open[k] = b.Spk;
        c.high[k] = b.Spg;
        c.low[k] = b.Spd;
        c.close[k] = b.Sps;
        c.amount[k] = b.Scje;
        c.vol[k] = b.Scjl;
    }
    // Read before the openOnly masking, so the caller gets the bar's real close even while only
    // its open is shown.
    const double lastClose = c.close.back();
    if (openOnly) {
        // Only the open of the newest bar has been revealed: no range and no trading yet.
        double o = c.open.back();
        c.high.back() = c.low.back() = c.close.back() = o;
        c.vol.back() = c.amount.back() = 0;
    }
    chart.ShowBars(source, period, c);
    return lastClose;
}

// Returns 0, meaning a full reload, when there is no store, when the source differs from the one
// fed last, when adjusted prices are on, or when nothing has been fed. Otherwise it returns the
// index of the last bar fed before: that bar may have grown and new bars follow it. Example:
// fedCount_ 100 and count 101 give 99.
int TGP::FirstChangedBar(const BarSource& source, int count) const {
    // Adjusted prices are rebuilt from the raw ones by a full reload.
    if (!source.store || !(source == fed_) || quanStyle_ != qsNone || fedCount_ <= 0) return 0;
    return std::max(std::min(fedCount_, count) - 1, 0);
}

// With from 0 it clears the window's data and adds every series anew. Otherwise each series is
// replaced from bar from on. It then records the source and count that the next FirstChangedBar
// compares against.
void TGP::ShowBars(const BarSource& source, TWeekStyle period, const BarColumns& bars) {
    const int n = bars.count, from = std::clamp(bars.from, 0, n);
    if (from == 0) K_Main_->prog->ClearData();
    ++updateLock_; // the period and shading switches repaint with the data below
    SetZhouQi(period);
    SetShowBar3d(false);
    --updateLock_;
    const std::pair<const char*, const std::vector<double>*> series[] = {
        {"date", &bars.date},     {"time", &bars.time}, {"open", &bars.open},
        {"high", &bars.high},     {"low", &bars.low},   {"close", &bars.close},
        {"amount", &bars.amount}, {"vol", &bars.vol}};
    for (const auto& [name, values] : series) {
        if (from == 0)
            K_Main_->prog->AddAll(name, values->data(), n);
        else
            K_Main_->prog->ReplaceFrom(name, from, values->data(), n);
    }
    // Keeping fed_ current lets the next ShowPeriodBars convert only the changed tail.
    fed_ = source;
    fedCount_ = n;
    // Other bars under the objects (a new series) or an anchor waiting for its bar.
    if (from == 0 || objectsBeyond_) PlaceObjects();
    // Passing false keeps the scroll position unless no position has been set yet.
    RerunBarView(false);
}

// Resets the quote, finance, index, tick and name state and empties every window. Clearing fed_
// makes the next ShowPeriodBars do a full reload.
void TGP::ClearData() {
    FINANCE_.fill(0);
    DYNAINFO_.fill(0);
    Index_ = {};
    StockInfo_ = {};
    Quan_.clear();
    Fenbi_.clear();
    FenBZ_ = false;
    FSTKNAME_.clear();
    FSTKLABEL_.clear();
    FWEEK_.clear();
    range_.leftBar = 0;
    fed_ = {};
    for (ChartWindow* w : {FS_Main_, FS_VOL_}) {
        w->prog->ClearData();
        w->Prevclose = kInvalidValue;
        w->FQuan.clear();
    }
    for (ChartWindow* w : GS_) {
        w->CurGS = false;
        w->prog->ClearData();
        w->Prevclose = kInvalidValue;
        w->FQuan.clear();
    }
    // Window 1 becomes current when it is shown; with a single window the K-line window.
    CURGS_ = std::min(1, FTechWindows_ - 1);
    // Example: with one window CURGS_ is 0, the K-line window; with three it is 1.
    GS_[static_cast<size_t>(CURGS_)]->CurGS = true;
    range_.oldScale = range_.scale;
    ReDraw();
}

void TGP::RerunBarView(bool toEnd) {
    // Setting leftBar past the last bar scrolls to the newest bar. This happens on request, or
    // when no position has been set yet.
    if (toEnd || range_.leftBar == 0) range_.leftBar = BarCount() + 1;
    for (int i = 0; i < FTechWindows_; ++i) RunWindow(GS_[static_cast<size_t>(i)]);
    // The tick view is repainted by the Fs_ feeding paths, so only the bar view is redrawn here.
    if (!FShowFs_) ReDraw();
}

void TGP::AddALL(const std::string& name, const double* f1, int len, bool repaint) {
    K_Main_->prog->AddAll(name, f1, len);
    // A direct edit of a series no longer matches what ShowBars recorded, so the next
    // ShowPeriodBars reloads everything.
    fed_ = {};
    if (repaint) RerunBarView(false);
}

void TGP::AddONE(const std::string& name, double f1, bool append, bool repaint) {
    K_Main_->prog->AddOne(name, f1, append);
    fed_ = {};
    // An appended value scrolls the view to the newest bar.
    if (repaint) RerunBarView(append);
}

// Feeds a tick series, then reruns both tick windows; the repaint happens only while the tick view
// is shown.
void TGP::Fs_AddALL(const std::string& name, const double* f1, int len, bool repaint) {
    FS_Main_->prog->AddAll(name, f1, len);
    if (!repaint) return;
    RunWindow(FS_Main_);
    RunWindow(FS_VOL_);
    if (FShowFs_) ReDraw();
}

void TGP::Fs_AddONE(const std::string& name, double f1, bool append, bool repaint) {
    FS_Main_->prog->AddOne(name, f1, append);
    if (!repaint) return;
    RunWindow(FS_Main_);
    RunWindow(FS_VOL_);
    if (FShowFs_) ReDraw();
}

// Appends one bar value to each series. Only the last call repaints, so the indicators run once,
// after every series has the new row.
void TGP::AddCandle(double ndate, double nTime, double open, double high, double low, double close,
                    double amount, double vol, double adv, double dec) {
    AddONE("date", ndate, true, false);
    AddONE("time", nTime, true, false);
    AddONE("high", high, true, false);
    AddONE("low", low, true, false);
    AddONE("open", open, true, false);
    AddONE("close", close, true, false);
    AddONE("Amount", amount, true, false);
    AddONE("advance", adv, true, false);
    AddONE("decline", dec, true, false);
    AddONE("vol", vol, true, true);
}

// The end of the period bucket holding the moment time/date, 0 when it has none.
double BucketEnd(TWeekStyle period, double time, double date) {
    // A time that is not finite or is invalid counts as 0, so the date alone places the moment.
    if (!std::isfinite(time) || !std::isfinite(date) || time == kInvalidValue) time = 0;
    // A date that is not finite or lies outside 0..99991231 has no bucket.
    if (!std::isfinite(date) || date < 0 || date > 99991231) return 0;
    auto s = GetPeriodStamp(period, static_cast<int>(std::trunc(time)),
                            static_cast<int>(std::trunc(date)));
    return s ? *s : 0;
}

// Merges a value into the newest bar when both moments fall in the same period bucket, and appends
// a new bar otherwise. Volume, amount, advance and decline are taken as passed, not summed here.
void TGP::SMartAddCandle(double ndate, double nTime, double open, double high, double low,
                         double close, double amount, double vol, double adv, double dec) {
    double lastDate = GetLast("date"), lastTime = GetLast("time");
    double lastHigh = GetLast("high"), lastLow = GetLast("low");
    TWeekStyle period = ZhouQi();
    double last = lastDate != kInvalidValue ? BucketEnd(period, lastTime, lastDate) : 0;
    double now = BucketEnd(period, nTime, ndate);
    // A missing or unbucketable last bar always appends, even when the new moment has no bucket
    // either.
    bool append = now != last || last == 0;
    if (append) {
        double d = 19890101, t = 930;
        if (now != 0) {
            ShortStr srq, ssj;
            StampLabel(now, srq, ssj);
            // A new bar is stamped with its bucket end's date and time, not the incoming moment.
            // The fixed fallback is kept when the label yields no date or no time.
            int dn = BarDateNumber(srq), tn = BarTimeNumber(ssj);
            if (dn > 0) d = dn;
            if (!ssj.empty()) t = tn;
        }
        AddONE("date", d, true, false);
        AddONE("time", t, true, false);
        AddONE("high", high, true, false);
        AddONE("low", low, true, false);
        AddONE("open", open, true, false);
    } else {
        AddONE("date", ndate, false, false);
        AddONE("time", nTime, false, false);
        // A merge widens the high and low of the newest bar. The open is left untouched.
        AddONE("high", lastHigh == kInvalidValue ? high : std::max(high, lastHigh), false, false);
        AddONE("low", lastLow == kInvalidValue ? low : std::min(low, lastLow), false, false);
    }
    // With append false, each of these values overwrites the newest bar instead of starting one.
    AddONE("close", close, append, false);
    AddONE("Amount", amount, append, false);
    AddONE("advance", adv, append, false);
    AddONE("decline", dec, append, false);
    AddONE("vol", vol, append, true);
}

// Overwrites the newest bar in every bar series and the newest row of the tick series. Each set
// repaints once, at its final call.
void TGP::ReaddCandle(double ndate, double nTime, double open, double high, double low,
                      double close, double amount, double vol, double adv, double dec) {
    AddONE("date", ndate, false, false);
    AddONE("time", nTime, false, false);
    AddONE("high", high, false, false);
    AddONE("low", low, false, false);
    AddONE("open", open, false, false);
    AddONE("close", close, false, false);
    AddONE("Amount", amount, false, false);
    AddONE("advance", adv, false, false);
    AddONE("decline", dec, false, false);
    AddONE("vol", vol, false, true);
    Fs_AddONE("time", nTime, false, false);
    Fs_AddONE("close", close, false, false);
    Fs_AddONE("amount", amount, false, false);
    Fs_AddONE("vol", vol, false, true);
}

void TGP::AddTick(double nTime, double vol, double amount, double close) {
    Fs_AddONE("time", nTime, true, false);
    Fs_AddONE("close", close, true, false);
    Fs_AddONE("amount", amount, true, false);
    Fs_AddONE("vol", vol, true, true);
}

void TGP::SetZhouQi(TWeekStyle v) {
    FWEEK_ = PeriodCaption(v);
    ForAll([v](ChartWindow& w) { w.ZhouQi = v; });
    ReDraw();
}

void TGP::SetFsCount(int v) {
    // Example: 60 becomes 100; the tick windows never get a count below 100.
    FfsCount_ = std::max(v, 100);
    FS_Main_->FfsCount = FS_VOL_->FfsCount = FfsCount_;
}

// Records are put in front of those already held. A batch under 2000 sets FenBZ_, which marks the
// list as complete, so the next call starts from an empty list. Example: batches of 2000 then 500
// keep all 2500; a third call clears them first.
void TGP::SetFenBi(const TTDX_DEALInfo* dest, int count) {
    if (FenBZ_) {
        Fenbi_.clear();
        FenBZ_ = false;
    }
    if (dest && count > 0) Fenbi_.insert(Fenbi_.begin(), dest, dest + count);
    if (count < 2000) FenBZ_ = true;
    ReDraw();
}

void TGP::SetStockInfo(const TStockinfoRecord& v) {
    StockInfo_ = v;
    SetDynainfo(v.INFO);
    SetFinance(v.Zu);
    // substr caps the name at 8 characters and the code at 6; shorter strings are taken whole.
    FSTKNAME_ = v.Name.substr(0, 8);
    FSTKLABEL_ = v.code.substr(0, 6);
    ReDraw();
}

void TGP::SetDynainfo(const TTDX_PKBASE& v) {
    // A quote with a current price of 0 leaves the previous values in place.
    if (v.prize == 0) return;
    auto& d = DYNAINFO_;
    d[3] = v.last;
    d[4] = v.open;
    d[5] = v.highest;
    d[6] = v.lowest;
    d[7] = v.prize;
    d[8] = v.volume;
    d[9] = v.tradeQTY;
    // Example: last 10 and price 11 give a change of 1 in slot 12 and 10 percent in slot 14. A
    // zero denominator gives 0 instead of a division.
    d[12] = v.prize - v.last;
    d[13] = v.lowest != 0 ? (v.highest - v.lowest) / v.lowest : 0;
    d[14] = v.last != 0 ? (v.prize - v.last) * 100 / v.last : 0;
    d[20] = v.buy[0];
    d[21] = v.sell[0];
    d[22] = v.b;
    d[23] = v.s;
}

void TGP::SetIndex(const TTDX_PKBASE& v) {
    Index_.INDEXA = v.tradeQTY;
    Index_.INDEXADV = v.buyQTY[0];
    Index_.INDEXDEC = v.sellQTY[0];
    Index_.INDEXC = v.buy[0];
    Index_.INDEXH = v.highest;
    Index_.INDEXL = v.lowest;
    Index_.INDEXO = v.open;
    Index_.INDEXV = v.volume;
}

void TGP::SetFinance(const TStockZu& v) {
    // A block without a date or without total shares is ignored.
    if (v.date2 == 0 || v.Zl[0] == 0) return;
    // Entry 1 holds the total shares (the block counts in ten thousands); the rest of the
    // block is taken as it is.
    FINANCE_[1] = v.Zl[0] * 10000;
    // Entry i of the block goes to slot i + 1, and the copy stops at the end of whichever array is
    // shorter.
    for (size_t i = 1; i < v.Zl.size() && i + 1 < FINANCE_.size(); ++i) FINANCE_[i + 1] = v.Zl[i];
}

// The list goes to the chart, the K-line window and the tick main window; the other windows are
// not given it.
void TGP::SetQuan(const std::vector<TStockQuan>& v) {
    Quan_ = v;
    K_Main_->FQuan = v;
    FS_Main_->FQuan = v;
    ReDraw();
}

} // namespace vantor
