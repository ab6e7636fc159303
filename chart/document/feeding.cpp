// Bar feeding of the chart: whole series, single values, whole bars and ticks, the
// chart's period and the quote, financial, index and tick records.

#include <algorithm>
#include <cmath>

#include "chart/tgp.h"
#include "market/period_stamp.h"
#include "market/stock.h"

namespace vantor {

namespace {
// The most bars handed to the chart at once; ShowPeriodBars takes only the newest ones.
constexpr int kMaxFedBars = 49000;
}

// Hands the chart the newest bars of its own period from the store's cache and returns the close
// of the newest bar, or the invalid value when the period has no cache slot or its cache is empty.
// For example, 60,000 cached bars give n = 49,000 and first = 11,000.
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
    // The first bar's date and time go into the source. If the store's window slides, the label
    // changes and the source no longer equals the one held, which forces a full reload.
    store.CacheDateTime(period, first, 1, &source.firstDate, &source.firstTime);
    // Only what may have changed is converted and handed over.
    TGP::BarColumns c;
    c.count = n;
    // With the same source this is the last held bar. For example, 47,000 held and 47,001 now
    // gives from = 46,999, so m = 2: the newest held bar is converted again and one is appended.
    // Because from is at most n - 1 and n is at least 1, m is at least 1 and back() below is
    // valid.
    c.from = chart.FirstChangedBar(source, n);
    const auto m = static_cast<size_t>(n - c.from);
    for (auto* s : {&c.date, &c.time, &c.open, &c.high, &c.low, &c.close, &c.amount, &c.vol})
        s->resize(m);
    // Dates and times are converted only for the changed slice, starting at its offset in the
    // cache.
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
    // The close is read before the open-only overwrite below, so the caller still gets the real
    // close of the newest bar.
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

// Returns 0, meaning a full reload, when no store is named, when the source differs from the one
// held, when prices are adjusted or when nothing has been fed. Otherwise it returns the index of
// the newest bar both series share.
int TGP::FirstChangedBar(const BarSource& source, int count) const {
    // Adjusted prices are rebuilt from the raw ones by a full reload.
    if (!source.store || !(source == doc_.fed) || doc_.quanStyle != qsNone || doc_.fedCount <= 0)
        return 0;
    // The clamp at 0 covers a count of 0.
    return std::max(std::min(doc_.fedCount, count) - 1, 0);
}

void TGP::ShowBars(const BarSource& source, TWeekStyle period, const BarColumns& bars) {
    // A from past n is pulled back to n, and a negative one to 0, which clears the program and
    // adds every series anew.
    const int n = bars.count, from = std::clamp(bars.from, 0, n);
    if (from == 0) doc_.K_Main->prog()->ClearData();
    ++view_.updateLock; // the period and shading switches repaint with the data below
    SetZhouQi(period);
    SetShowBar3d(false);
    --view_.updateLock;
    const std::pair<const char*, const std::vector<double>*> series[] = {
        {"date", &bars.date},     {"time", &bars.time}, {"open", &bars.open},
        {"high", &bars.high},     {"low", &bars.low},   {"close", &bars.close},
        {"amount", &bars.amount}, {"vol", &bars.vol}};
    for (const auto& [name, values] : series) {
        // A full load replaces all n values of each series. A partial one keeps bars before from
        // and writes n - from values starting there.
        if (from == 0)
            doc_.K_Main->prog()->AddAll(name, values->data(), n);
        else
            doc_.K_Main->prog()->ReplaceFrom(name, from, values->data(), n);
    }
    // Stored so that the next ShowPeriodBars call can find the first changed bar.
    doc_.fed = source;
    doc_.fedCount = n;
    // Other bars under the objects (a new series) or an anchor waiting for its bar.
    if (from == 0 || doc_.objectsBeyond) PlaceObjects();
    // Passing false keeps a scrolled view in place; only a leftBar of 0 moves it to the end.
    RerunBarView(false);
}

void TGP::ClearData() {
    doc_.FINANCE.fill(0);
    doc_.DYNAINFO.fill(0);
    doc_.StockInfo = {};
    doc_.Quan.clear();
    doc_.Fenbi.clear();
    doc_.FenBZ = false;
    doc_.FSTKNAME.clear();
    doc_.FSTKLABEL.clear();
    doc_.FWEEK.clear();
    view_.range.leftBar = 0;
    // With no source held, the next ShowPeriodBars call reloads everything.
    doc_.fed = {};
    for (ChartWindow* w : {doc_.FS_Main, doc_.FS_VOL}) {
        w->prog()->ClearData();
        w->settings_.Prevclose = kInvalidValue;
        w->settings_.FQuan.clear();
    }
    for (ChartWindow* w : doc_.GS) {
        w->settings_.CurGS = false;
        w->prog()->ClearData();
        w->settings_.Prevclose = kInvalidValue;
        w->settings_.FQuan.clear();
    }
    // Window 1 becomes current when it is shown; with a single window the K-line window.
    doc_.CURGS = std::min(1, doc_.FTechWindows - 1);
    doc_.GS[static_cast<size_t>(doc_.CURGS)]->settings_.CurGS = true;
    view_.range.oldScale = view_.range.scale;
    ReDraw();
}

void TGP::RerunBarView(bool toEnd) {
    // BarCount() + 1 as the left bar puts the view at the newest bar.
    if (toEnd || view_.range.leftBar == 0) view_.range.leftBar = BarCount() + 1;
    // Only the shown windows, the first FTechWindows, are rerun.
    for (int i = 0; i < doc_.FTechWindows; ++i) RunWindow(doc_.GS[static_cast<size_t>(i)]);
    // The bar view is repainted only while the tick view is hidden; Fs_AddONE follows the opposite
    // rule.
    if (!view_.FShowFs) ReDraw();
}

void TGP::AddALL(const std::string& name, const double* f1, int len, bool repaint) {
    doc_.K_Main->prog()->AddAll(name, f1, len);
    // Bars fed by name do not come from a known store, so the next ShowPeriodBars call reloads
    // fully instead of trusting the held series.
    doc_.fed = {};
    if (repaint) RerunBarView(false);
}

void TGP::AddONE(const std::string& name, double f1, bool append, bool repaint) {
    doc_.K_Main->prog()->AddOne(name, f1, append);
    doc_.fed = {};
    // An appended value passes toEnd, so the view follows the new bar; a replaced one keeps the
    // scroll.
    if (repaint) RerunBarView(append);
}

void TGP::Fs_AddONE(const std::string& name, double f1, bool append, bool repaint) {
    doc_.FS_Main->prog()->AddOne(name, f1, append);
    if (!repaint) return;
    RunWindow(doc_.FS_Main);
    RunWindow(doc_.FS_VOL);
    if (view_.FShowFs) ReDraw();
}

// Only the last call, for vol, repaints, so the windows rerun once after every series is set, and
// vol must stay last. With withOpen false the open already held for the newest bar is kept.
void TGP::FeedCandle(const Candle& c, bool append, bool withOpen) {
    AddONE("date", c.date, append, false);
    AddONE("time", c.time, append, false);
    AddONE("high", c.high, append, false);
    AddONE("low", c.low, append, false);
    if (withOpen) AddONE("open", c.open, append, false);
    AddONE("close", c.close, append, false);
    AddONE("amount", c.amount, append, false);
    AddONE("advance", c.adv, append, false);
    AddONE("decline", c.dec, append, false);
    AddONE("vol", c.vol, append, true);
}

void TGP::FeedTick(double nTime, double close, double amount, double vol, bool append) {
    Fs_AddONE("time", nTime, append, false);
    Fs_AddONE("close", close, append, false);
    Fs_AddONE("amount", amount, append, false);
    // As in FeedCandle, vol comes last and alone triggers the rerun of the tick windows.
    Fs_AddONE("vol", vol, append, true);
}

void TGP::AddCandle(double ndate, double nTime, double open, double high, double low, double close,
                    double amount, double vol, double adv, double dec) {
    FeedCandle({ndate, nTime, open, high, low, close, amount, vol, adv, dec}, true);
}

// The end of the period bucket holding the moment time/date, 0 when it has none.
double BucketEnd(TWeekStyle period, double time, double date) {
    // An unusable time counts as midnight, while a date that is not finite or falls outside 0 to
    // 99991231 gives no bucket.
    if (!std::isfinite(time) || !std::isfinite(date) || time == kInvalidValue) time = 0;
    if (!std::isfinite(date) || date < 0 || date > 99991231) return 0;
    auto s = GetPeriodStamp(period, static_cast<int>(std::trunc(time)),
                            static_cast<int>(std::trunc(date)));
    // A moment the period cannot stamp yields 0.
    return s ? *s : 0;
}

void TGP::SMartAddCandle(double ndate, double nTime, double open, double high, double low,
                         double close, double amount, double vol, double adv, double dec) {
    double lastDate = GetLast("date"), lastTime = GetLast("time");
    double lastHigh = GetLast("high"), lastLow = GetLast("low");
    TWeekStyle period = ZhouQi();
    double last = lastDate != kInvalidValue ? BucketEnd(period, lastTime, lastDate) : 0;
    double now = BucketEnd(period, nTime, ndate);
    // A new bar is appended when the buckets differ or the last bucket is 0, meaning there is no
    // last bar or it has no stamp. Otherwise the bar updates the last one in place.
    bool append = now != last || last == 0;
    if (!append) {
        // The bar is the last one's bucket again: its range grows, its open stays.
        if (lastHigh != kInvalidValue) high = std::max(high, lastHigh);
        if (lastLow != kInvalidValue) low = std::min(low, lastLow);
        FeedCandle({ndate, nTime, open, high, low, close, amount, vol, adv, dec}, false, false);
        return;
    }
    // A new bucket: the bar is dated by the bucket's label.
    double d = 19890101, t = 930;
    if (now != 0) {
        ShortStr srq, ssj;
        StampLabel(now, srq, ssj);
        int dn = BarDateNumber(srq), tn = BarTimeNumber(ssj);
        if (dn > 0) d = dn;
        if (!ssj.empty()) t = tn;
    }
    FeedCandle({d, t, open, high, low, close, amount, vol, adv, dec}, true);
}

void TGP::ReaddCandle(double ndate, double nTime, double open, double high, double low,
                      double close, double amount, double vol, double adv, double dec) {
    // Replaces the newest bar and the newest tick instead of appending.
    FeedCandle({ndate, nTime, open, high, low, close, amount, vol, adv, dec}, false);
    FeedTick(nTime, close, amount, vol, false);
}

void TGP::AddTick(double nTime, double vol, double amount, double close) {
    FeedTick(nTime, close, amount, vol, true);
}

void TGP::SetZhouQi(TWeekStyle v) {
    doc_.FWEEK = PeriodCaption(v);
    ForAll([v](ChartWindow& w) { w.settings_.ZhouQi = v; });
    ReDraw();
}

void TGP::SetFsCount(int v) {
    // Counts under 100 are raised. For example, 50 becomes 100.
    doc_.FfsCount = std::max(v, 100);
    doc_.FS_Main->settings_.FfsCount = doc_.FS_VOL->settings_.FfsCount = doc_.FfsCount;
}

void TGP::SetFenBi(const TTDX_DEALInfo* dest, int count) {
    // A list that has ended is dropped before the new block is added.
    if (doc_.FenBZ) {
        doc_.Fenbi.clear();
        doc_.FenBZ = false;
    }
    // Each block goes in front of the ticks already held, so the first block received ends up
    // last.
    if (dest && count > 0) doc_.Fenbi.insert(doc_.Fenbi.begin(), dest, dest + count);
    // A block shorter than kTickBlock is taken as the last block of its list.
    if (count < kTickBlock) doc_.FenBZ = true;
    ReDraw();
}

void TGP::SetStockInfo(const TStockinfoRecord& v) {
    doc_.StockInfo = v;
    SetDynainfo(v.INFO);
    SetFinance(v.Zu);
    // The name is cut to 8 characters and the code to 6.
    doc_.FSTKNAME = v.Name.substr(0, 8);
    doc_.FSTKLABEL = v.code.substr(0, 6);
    ReDraw();
}

void TGP::SetDynainfo(const TTDX_PKBASE& v) {
    // A quote with no price leaves the dynamic records as they are.
    if (v.prize == 0) return;
    auto& d = doc_.DYNAINFO;
    d[kDynaPrevClose] = v.last;
    d[kDynaOpen] = v.open;
    d[kDynaHigh] = v.highest;
    d[kDynaLow] = v.lowest;
    d[kDynaPrice] = v.prize;
    d[kDynaVolume] = v.volume;
    d[kDynaLastVolume] = v.tradeQTY;
    d[kDynaChange] = v.prize - v.last;
    // A low or previous close of 0 gives 0 instead of a division by zero.
    d[kDynaAmplitude] = v.lowest != 0 ? (v.highest - v.lowest) / v.lowest : 0;
    d[kDynaChangePercent] = v.last != 0 ? (v.prize - v.last) * 100 / v.last : 0;
    d[kDynaBid] = v.buy[0];
    d[kDynaAsk] = v.sell[0];
    d[kDynaInside] = v.b;
    d[kDynaOutside] = v.s;
}

void TGP::SetFinance(const TStockZu& v) {
    if (v.date2 == 0 || v.Zl[0] == 0) return;
    // Entry 1 holds the total shares (the block counts in ten thousands); the rest of the
    // block is taken as it is.
    doc_.FINANCE[1] = v.Zl[0] * 10000;
    for (size_t i = 1; i < v.Zl.size() && i + 1 < doc_.FINANCE.size(); ++i)
        doc_.FINANCE[i + 1] = v.Zl[i];
}

void TGP::SetQuan(const std::vector<TStockQuan>& v) {
    doc_.Quan = v;
    // Only the K-line and tick main windows get the adjustment records in their settings.
    doc_.K_Main->settings_.FQuan = v;
    doc_.FS_Main->settings_.FQuan = v;
    ReDraw();
}

} // namespace vantor
