// Drawing objects anchored to moments: an object names the date and time of its anchor
// bars, so that it stays at those bars whatever series the chart shows — another period
// (where the moment falls inside a longer bar the object sits on that bar), a reload at
// other rows, a restart.

#include <algorithm>
#include <array>

#include "chart/document/window_program.h"
#include "chart/objects/object_file.h"
#include "chart/tgp.h"

namespace vantor {

namespace {

// yyyymmddhhmm of a date and a time as the series hold them.
long long MomentOf(double date, double time) {
    if (!(date > 0 && date <= 99991231)) return 0;
    const double t = time > 0 && time < 2400 ? time : 0;
    return static_cast<long long>(date) * 10000 + static_cast<long long>(t);
}

// The date and time series of the bars shown; false when there are none.
bool BarTimes(WindowProgram& prog, SeriesView& date, SeriesView& time) {
    return prog.Series("date", date) && prog.Series("time", time) &&
           std::min(date.len, time.len) > 0;
}

} // namespace

long long TGP::BarMoment(int bar) const {
    SeriesView date, time;
    if (!BarTimes(*doc_.K_Main->prog(), date, time) || bar < 0 ||
        bar >= std::min(date.len, time.len))
        return 0;
    return MomentOf(date.at(bar), time.at(bar));
}

void TGP::PinObject(XXLine& o) const {
    SeriesView date, time;
    if (!BarTimes(*doc_.K_Main->prog(), date, time))
        return; // nothing shown: the object keeps its bars
    const int n = std::min(date.len, time.len);
    std::array<long long, 3> when{};
    for (size_t k = 0; k < 3; ++k) {
        const int bar = std::clamp(o.FXX[k], 0, n - 1);
        when[k] = BarMoment(bar);
        if (when[k] == 0) return; // a bar without a date: the object keeps its bars
        o.FPast[k] = o.FXX[k] - bar;
    }
    o.FWhen = when;
}

int TGP::BarOfMoment(long long when, int past, bool& beyond) const {
    SeriesView date, time;
    const int n = BarTimes(*doc_.K_Main->prog(), date, time) ? std::min(date.len, time.len) : 0;
    const TWeekStyle period = ZhouQi();
    const double key =
        BucketEnd(period, static_cast<double>(when % 10000), static_cast<double>(when / 10000));
    // The first bar whose bucket ends at or after the moment's bucket holds the moment.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (BucketEnd(period, time.at(mid), date.at(mid)) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A moment after the newest bar lies beyond it until its bar is revealed; one before the
    // first bar shown lies left of it, out of sight.
    if (lo == n) beyond = true;
    if (lo == 0 && n > 0 && BucketEnd(period, time.at(0), date.at(0)) > key)
        return -1 + std::min(past, 0);
    return lo + past;
}

void TGP::PlaceObjects() {
    doc_.objectsBeyond = false;
    for (ChartWindow* w : doc_.GS)
        for (XXLine& o : w->lines_) {
            if (!IsUserObject(o)) continue;
            if (o.FWhen[0] == 0) { // set while no bars were shown: pinned to the bars now
                PinObject(o);
                continue;
            }
            for (size_t k = 0; k < 3; ++k)
                if (o.FWhen[k] != 0)
                    o.FXX[k] = BarOfMoment(o.FWhen[k], o.FPast[k], doc_.objectsBeyond);
            o.oldfxx = o.FXX;
        }
}

} // namespace vantor
