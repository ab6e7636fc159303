/*
 * Pure calculations behind the chart's navigation: zoom steps, pan and page offsets, the bar or
 * tick under a pixel column, the keyboard cursor's steps, and the cursor readout texts. The
 * readouts look up named series such as "date", "time", "open", "close", "vol" and "amount" in a
 * WindowProgram, and a line whose series is missing is simply left out. Nothing here keeps state:
 * TGP passes in the current view values, stores the results and repaints.
 */
#include "chart/input/navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace vantor {

int ZoomedIn(int scale, int chartWidth) {
    // Scale 10 on a 700 px chart grows to 11 because 60 < 700; once six bars reach the width, the
    // scale stays.
    return 6 * scale < chartWidth ? scale + 1 : scale;
}

int ZoomedOut(int scale) {
    return scale > 1 ? scale - 1 : scale;
}

int PannedLeftBar(int leftBar, int pressX, int x) {
    // One bar per pixel: a drag 10 px right from pressX 300 moves leftBar 50 to 40. Only the lower
    // end is limited here.
    return std::max(leftBar + (pressX - x), 0);
}

int PagedLeftBar(int leftBar, int visible, int pages) {
    // visible counts as at least 1, so a page always moves. Only the lower end is clamped.
    return std::max(leftBar + pages * std::max(visible, 1), 0);
}

int BarUnderX(int x, int lm, double scale, int leftBar, int len) {
    // x 57, lm 40, scale 5 and leftBar 100 give trunc(3.4) = 3, so bar 103. The 1e-9 floor avoids
    // dividing by zero; a negative result becomes leftBar and anything past the data becomes
    // len-1.
    int k = static_cast<int>(std::trunc((x - lm) / std::max(scale, 1e-9))) + leftBar;
    if (k < 0) k = leftBar;
    if (k > len - 1) k = len - 1;
    return k;
}

int TickUnderX(int x, int lm, double scale, int len) {
    // Counts from slot 0, clamped to 0 and then to the last tick.
    int k = std::max(static_cast<int>(std::trunc((x - lm) / std::max(scale, 1e-9))), 0);
    if (k > len - 1) k = len - 1;
    return k;
}

KeyCursor StepLeft(bool shown, int bar, int count, int leftBar) {
    // A hidden cursor starts from the last bar, and a bar past count is pulled back to count-1.
    int c = shown ? bar : count - 1;
    if (c > count) c = count - 1;
    if (c > 0) --c;
    // Stepping before the first visible bar scrolls one bar; at leftBar 0 the cursor stays on 0.
    // Shown on bar 100 with leftBar 100, the result is {99, 99}.
    if (c < leftBar) {
        if (leftBar > 0)
            --leftBar; // the view scrolls one bar
        else
            c = 0;
    }
    return {c, leftBar};
}

KeyCursor StepRight(bool shown, int bar, int count, int leftBar, double scale, int lm,
                    int chartWidth) {
    // A hidden cursor starts from the first visible bar.
    int c = shown ? bar : leftBar;
    if (c < count - 1) ++c;
    // This is the right edge of the cursor's bar slot. With scale 5, lm 50, leftBar 0 and c 50, it
    // is 50*5+5+50 = 305, which is past chartWidth 300, so leftBar becomes 1.
    int right = static_cast<int>(std::trunc((c - leftBar) * scale + scale)) + lm;
    if (right > chartWidth && c < count) ++leftBar;
    return {c, leftBar};
}

int TickStepLeft(bool shown, int tick, int ticks, int slots) {
    int c = shown ? tick : ticks - 1;
    if (c > slots) c = slots - 1;
    if (c > 0) --c;
    // If the cursor was not shown, the result is always the last tick; the step applies only when
    // it was shown.
    return shown ? c : ticks - 1;
}

int TickStepRight(bool shown, int tick, int ticks, int slots) {
    int c = shown ? tick : 0;
    // The step stops at the last tick held or the last slot, whichever is smaller.
    return c < std::min(ticks, slots) - 1 ? c + 1 : c;
}

namespace {

std::string Fmt(const char* f, double v) {
    char buf[96];
    // snprintf cuts output longer than the buffer.
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string Clock(const char* f, double t) {
    // The time is read as hhmm, so 1435 prints as 14:35; a non-finite value prints as 00:00.
    int v = IsFinite(t) ? static_cast<int>(std::trunc(t)) : 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v / 100, v % 100);
    return buf;
}

// A bar's value of series `name`; false when the series is missing.
bool ValueOf(WindowProgram& prog, const char* name, int i, double& v) {
    SeriesView s;
    if (!prog.Series(name, s)) return false;
    v = s.at(i);
    return true;
}

std::string DateLine(double d) {
    int v = IsFinite(d) ? static_cast<int>(std::trunc(d)) : 0;
    // Splits yyyymmdd by division. The weekday is added only when ok() confirms a calendar date;
    // c_encoding 0 is Sunday, matching kWeekdays.
    int y = v / 10000, m = v / 100 % 100, day = v % 100;
    char buf[96];
    std::snprintf(buf, sizeof buf, "\u3000 日期:%d/%.02d/%.02d", y, m, day);
    std::string s = buf;
    static const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (ymd.ok()) s += std::string("/") + kWeekdays[weekday{sys_days{ymd}}.c_encoding()];
    return s;
}

} // namespace

bool DateOfBar(WindowProgram& prog, int bar, int& date, float& price) {
    SeriesView d, c;
    if (!prog.Series("date", d) || !prog.Series("close", c)) return false;
    // Bar 0 is refused along with indexes past the data.
    if (bar <= 0 || bar >= prog.DataLen()) return false;
    date = static_cast<int>(std::trunc(d.at(bar)));
    price = static_cast<float>(c.at(bar));
    return true;
}

std::string BarReadout(WindowProgram& prog, int i, TWeekStyle period, double value,
                       const std::vector<TStockQuan>& quan) {
    if (i < 0 || i >= prog.DataLen()) return {};
    std::string t;
    double v;
    if (ValueOf(prog, "date", i, v)) t += DateLine(v);
    // The time line appears only for periods before wsDay or for wsFenBi.
    if ((period < wsDay || period == wsFenBi) && ValueOf(prog, "time", i, v))
        t += "\r\n" + Clock(" \u3000时间: %.2d:%.2d", v);
    t += "\r\n";
    auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    if (value != kInvalidValue) line(Fmt(" \u3000数值:%.3f", value));
    struct Price {
        const char* series;
        const char* format;
    };
    for (const Price& p : {Price{"open", " \u3000开盘:%.2f"}, Price{"high", "\u3000 最高:%.2f"},
                           Price{"low", " \u3000最低:%.2f"}, Price{"close", " \u3000收盘:%.2f"}})
        if (ValueOf(prog, p.series, i, v)) line(Fmt(p.format, v));
    // Volume is shown divided by 100 and amount divided by 10000, in 万.
    if (ValueOf(prog, "vol", i, v)) line(Fmt(" 成交量:%.0f", v / 100));
    if (ValueOf(prog, "amount", i, v)) line(Fmt(" 成交额:%.2f万", v / 10000));
    double close, prev;
    // i > 1 leaves bars 0 and 1 without a change line. Close 10.5 after 10 gives 5.00%; a zero
    // previous close is skipped.
    if (ValueOf(prog, "close", i, close) && i > 1 && ValueOf(prog, "close", i - 1, prev) &&
        prev != 0)
        line(Fmt("\u3000 涨跌:%.2f%%", (close - prev) * 100 / prev));
    double hi, lo;
    // Amplitude is relative to the low: high 11 and low 10 give 10.00%.
    if (ValueOf(prog, "high", i, hi) && ValueOf(prog, "low", i, lo) && lo != 0)
        line(Fmt("\u3000 振幅:%.2f%%", (hi - lo) * 100 / lo));
    // The first adjustment event dated on the bar's day.
    double date;
    if (!quan.empty() && ValueOf(prog, "date", i, date)) {
        // At most 40 events are scanned, stopping at the first with Mode 0. Only the first event
        // on the bar's date prints.
        for (size_t k = 0; k < quan.size() && k < 40 && quan[k].Mode != 0; ++k) {
            const TStockQuan& q = quan[k];
            if (q.date != static_cast<int>(std::trunc(date))) continue;
            if (q.money > 0) line(Fmt(" 10股送:%.2f元", q.money));
            if (q.Number > 0) line(Fmt(" 10股送:%.2f股", q.Number));
            if (q.PeiMoney > 0) line(Fmt(" 配股价:%.2f元", q.PeiMoney));
            if (q.PeiNumber > 0) line(Fmt(" 10股配:%.2f股", q.PeiNumber));
            break;
        }
    }
    return t;
}

std::string TickReadout(WindowProgram& prog, int i, double prevClose) {
    if (i < 0 || i >= prog.DataLen()) return {};
    std::string t;
    auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    double v;
    if (ValueOf(prog, "time", i, v)) line(Clock(" \u3000时间:%.2d:%.2d", v));
    if (ValueOf(prog, "close", i, v)) {
        line(Fmt(" \u3000价位:%.3f", v));
        if (prevClose != kInvalidValue && prevClose != 0)
            line(Fmt("\u3000 涨跌:%.2f%%", (v - prevClose) * 100 / prevClose));
    }
    if (ValueOf(prog, "vol", i, v)) line(Fmt(" 成交量:%.0f", v));
    if (ValueOf(prog, "amount", i, v)) {
        // Amounts above 1000000 are divided by 1000000 (亿) and those above 100 by 100 (万); smaller
        // ones are multiplied by 100. So 5000 prints 50.00万.
        if (v > 1000000)
            line(Fmt(" 成交额:%.2f亿", v / 1000000));
        else if (v > 100)
            line(Fmt(" 成交额:%.2f万", v / 100));
        else
            line(Fmt(" 成交额:%.0f", v * 100));
    }
    return t;
}

} // namespace vantor
