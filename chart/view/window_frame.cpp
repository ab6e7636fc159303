// The frame of a window painting: everything the painters read, computed from the window,
// its program, the size, the first bar, the scale and the cursor.

#include "chart/view/window_frame.h"

#include "chart/input/navigation.h"
#include "chart/view/output_kinds.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

// Whether the window wants K-lines: stated by the formula, or by default in the main
// window of the bar view.
bool WantsKLines(const ChartWindow& w, int showk) {
    // Any other showk, such as 0, means no K-lines.
    return showk == 1 || (showk == -1 && w.Settings().Main && !w.Settings().ShowFs);
}

// The cursor bar, the row of the horizontal cursor line and its value.
void CursorOfFrame(const ChartWindow& w, WindowProgram& prog, const FrameRequest& r,
                   WindowFrame& f) {
    const auto& g = f.g;
    // A curY of -2 marks a keyboard cursor whose curX is a bar index, not a pixel.
    if (r.curY == -2)
        f.curBar = w.Settings().ShowFs
                       ? r.curX
                       : std::clamp(r.curX, f.leftBar, std::max(f.end - 1, f.leftBar));
    else if (w.Settings().ShowFs)
        f.curBar = TickUnderX(f.cursorX, g.X1, f.scale, f.len);
    else
        f.curBar = BarUnderX(f.cursorX, g.X1, f.scale, f.leftBar, f.len);
    // Without cursor lines, cursorY and curValue keep their defaults.
    f.cursorLines = w.Settings().Cursor || r.curY == -2;
    if (!f.cursorLines) return;
    f.cursorY = r.curY;
    SeriesView close;
    if (r.curY == -2 && w.Settings().Main && prog.Series("close", close)) {
        // Example: cursorX 25 past X1, scale 10 and leftBar 100 give bar 102, whose close sets the
        // horizontal line's row.
        int k = static_cast<int>(std::trunc((f.cursorX - g.X1) / f.scale)) + f.leftBar;
        if (k >= 0 && k < close.len) f.cursorY = f.m.Y(close.at(k));
    }
    // The value is read only for a row strictly inside the plot and only when a scale side is
    // shown to print it.
    if (g.T < f.cursorY && f.cursorY < g.H - g.B &&
        (w.Settings().ShowLeft || w.Settings().ShowRight))
        f.curValue = f.m.ValueAtRow(f.cursorY - g.T);
}

} // namespace

bool WantsKLines(const ChartWindow& win) {
    return win.prog() && WantsKLines(win, win.prog()->ShowK());
}

bool HasKLinePrices(WindowProgram& prog) {
    SeriesView s;
    // One view is reused because only the existence of the four series matters.
    return prog.Series("high", s) && prog.Series("low", s) && prog.Series("open", s) &&
           prog.Series("close", s);
}

void ValueRange(const ChartWindow& w, WindowProgram& prog, const std::vector<OutputRecord>& recs,
                int showk, int leftBar, int end, double& mx, double& mn) {
    mx = kInvalidValue;
    mn = -kInvalidValue;
    bool sym = w.Settings().ShowFs && w.Settings().Main && w.Settings().FsAll &&
               w.Settings().Prevclose != kInvalidValue;
    // Example of the symmetric range: prevclose 10, high 10.4, low 9.8 give d 0.4 and a range of
    // 9.6 to 10.4.
    if (sym) mx = mn = w.Settings().Prevclose;
    std::vector<SeriesView> list;
    auto take = [&](const std::string& a) {
        if (a.empty()) return;
        SeriesView s;
        double v;
        // A constant counts once, a series over the visible bars [leftBar, end) only; invalid and
        // non-finite values never widen the range.
        if (prog.Constant(a, v)) {
            if (IsFinite(v) && v != kInvalidValue) {
                mx = std::max(mx, v);
                mn = std::min(mn, v);
            }
        } else if (prog.Series(a, s))
            list.push_back(s);
    };
    for (const auto& r : recs) {
        // Records marked nodraw take no part in the range; only value argument positions above 0
        // from the kind's table are read.
        if (r.HasWord("nodraw")) continue;
        for (int a : FindOutputKind(r.kind).valueArgs)
            if (a > 0) take(r.arg(a));
    }
    if (!w.Settings().ShowFs && WantsKLines(w, showk))
        for (const char* n : {"open", "close", "high", "low"}) {
            SeriesView s;
            if (prog.Series(n, s)) list.push_back(s);
        }
    for (const auto& s : list)
        for (int l = leftBar; l < end; ++l) {
            double v = s.at(l);
            if (v == kInvalidValue || !IsFinite(v)) continue;
            mx = std::max(mx, v);
            mn = std::min(mn, v);
        }
    if (sym) {
        double d = std::max(std::fabs(mx - w.Settings().Prevclose),
                            std::fabs(mn - w.Settings().Prevclose));
        mn = std::min(mn, w.Settings().Prevclose - d);
        mx = std::max(mx, w.Settings().Prevclose + d);
    }
    // A bound nothing moved falls back to 0.
    if (mx == kInvalidValue) mx = 0;
    if (mn == -kInvalidValue) mn = 0;
    // A range flat to four decimals is widened by 0.001 each side so SetRange gets a nonzero span;
    // 5 and 5 become 4.999 and 5.001.
    if (std::trunc(mx * 10000) == std::trunc(mn * 10000)) {
        mx += 0.001;
        mn -= 0.001;
    }
    if (w.Settings().ShowFs && w.Settings().Main && w.Settings().FPercent10 &&
        w.Settings().Prevclose != kInvalidValue) {
        double pc = w.Settings().Prevclose;
        // Only data staying within ±10% of the previous close gets the fixed band, ±5% for names
        // containing "ST". Example: pc 12.34 gives 13.574 and 11.106, rounded to 13.57 and 11.11.
        if (pc * 1.1 > mx && pc * 0.9 < mn) {
            bool st = w.Settings().StkName.find("ST") != std::string::npos;
            mx = pc * (st ? 1.05 : 1.1);
            mn = pc * (st ? 0.95 : 0.9);
            mx = std::trunc((mx + 0.005) * 100) / 100;
            mn = std::trunc((mn + 0.005) * 100) / 100;
        }
    }
}

FrameRequest RequestFor(const ChartWindow& win, int width, int height, int leftBar, double scale,
                        int curX, int curY, int originX, int originY) {
    return {width,   height,  leftBar,
            scale,   curX,    curY,
            originX, originY, MeasureFont(win.Settings().font)};
}

// Fills the frame in order: geometry, visible bars, cursor pixel and value map, then, only for a
// plottable window, records, value range, scale format, cursor values and the K-line record. An
// unplottable frame returns with no records and a zero range.
WindowFrame ComputeFrame(const ChartWindow& win, WindowProgram& prog, const FrameRequest& r) {
    WindowFrame f;
    f.g = ComputeGeometry(r.width, r.height, r.font.lineHeight, win.Settings().ShowTop,
                          win.Settings().ShowBottom, win.Settings().ShowLeft,
                          win.Settings().ShowRight, win.Settings().ShowFs);
    const auto& g = f.g;
    // Control coordinates; right and bottom are one past the plot's last pixel.
    f.plot = {r.originX + g.Lm, r.originY + g.T, r.originX + g.W - g.Rm + 1,
              r.originY + g.H - g.B + 1};

    // Visible bars: the tick view spreads its slots over the plot from bar 0.
    int leftBar = std::max(r.leftBar, 0);
    double scale = r.scale;
    if (win.Settings().ShowFs && win.Settings().FfsCount > 0) {
        // Example: a 240-pixel plot with 240 slots gives a pitch of 1 pixel.
        scale = static_cast<double>(g.X2 - g.Lm) / win.Settings().FfsCount;
        leftBar = 0;
    }
    f.len = prog.DataLen();
    // The bar view leaves kBarInset free at both sides; the tick view's slots fill the plot.
    const int barArea = g.X2 - g.Lm - 2 * (g.X1 - g.Lm);
    // A non-positive scale fits no bars and is then taken as 1.
    int n = scale > 0 ? static_cast<int>(std::trunc(std::max(barArea, 0) / scale)) : 0;
    f.leftBar = leftBar;
    // end is exclusive and never past the data.
    f.end = std::min(leftBar + n, f.len);
    f.scale = scale > 0 ? scale : 1;
    f.bw = BarWidth(f.scale);

    // The cursor line: a keyboard cursor sits on the centre of its bar (kept on a visible
    // bar in the bar view), the mouse where it is.
    f.cursorX = r.curX;
    if (r.curY == -2) {
        if (!win.Settings().ShowFs) {
            int bar = std::max(r.curX, leftBar);
            if (bar >= f.end) bar = f.end - 1;
            // Example: scale 10, bar 3 past leftBar gives X1 + 30 + 5, less 1 because bars wider
            // than 8 pixels leave a 2-pixel gap, so X1 + 34 sits mid-bar.
            f.cursorX = SatPixel(f.scale * (bar - leftBar)) + g.X1 + static_cast<int>(f.scale / 2);
            if (f.scale > 8) f.cursorX -= 1;
        } else {
            f.cursorX = SatPixel(f.scale * (r.curX - leftBar)) + g.X1;
        }
    }

    f.m.H = g.H;
    f.m.B = g.B;
    f.m.scale = f.scale;
    f.m.leftBar = leftBar;
    // X measures from the first bar's edge, not from the left scale.
    f.m.Lm = g.X1;
    f.m.bw = f.bw;

    // A window needs a plot at least 5 rows high and some data to be painted.
    f.plotted = g.X2 > g.Rm && g.H >= g.T + g.B + 5 && f.len > 0;
    if (!f.plotted) return f;

    f.showK = prog.ShowK();
    const auto& lines = prog.Records();
    f.records.reserve(lines.size() + 1);
    for (const auto& s : lines) f.records.push_back(ParseRecord(s));
    ValueRange(win, prog, f.records, f.showK, f.leftBar, f.end, f.maxValue, f.minValue);
    f.m.SetRange(f.minValue, f.maxValue, g.P);
    f.fmt = MakeScaleFormat(f.maxValue, r.font.digitWidth);

    CursorOfFrame(win, prog, r, f);

    f.kLines = WantsKLines(win, f.showK);
    if (f.kLines) {
        f.hourLines = win.Settings().ZhouQi == wsFenBi;
        f.kRecord = HasKLinePrices(prog);
        // The synthesized K-line record goes first and is added only when all four prices exist
        // and no drawkline record already leads.
        if (f.kRecord && (f.records.empty() || f.records.front().kind != "drawkline"))
            f.records.insert(f.records.begin(), ParseRecord(kKLineRecord));
    }
    return f;
}

} // namespace vantor
