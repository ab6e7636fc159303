// Painting of one chart window: geometry, title, frame and grid, value range and scale,
// K-lines and the markers tied to them. The output records are drawn by output_renderer.cpp.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/document/chart_window.h"
#include "chart/view/icons.h"
#include "chart/view/paint_context.h"
#include "formula/func_str.h"

namespace vantor {

namespace {

// Opaque ground behind the title text, used only while the window has focus: DrawLine passes Focus
// as the on/off flag of SetTextOpaque together with this colour.
constexpr TColor kTitleGround = 0x800040;
// The current window's scale panel: a shade off the ground (a dark grey on a dark ground;
// on a light one the ground a little darker, so the panel never turns into a black bar).
constexpr TColor kMarkerPanel = 0x181818;
// Amount taken off each colour channel of a light ground, clamped at 0; a ground channel of 240
// becomes 216 and one of 10 becomes 0.
constexpr int kMarkerShade = 24;

// Dark grounds get the fixed kMarkerPanel shade. Light grounds get the ground itself with
// kMarkerShade taken off each channel, so white (255,255,255) becomes (231,231,231).
TColor MarkerPanel(TColor ground) {
    if (!IsLightBackground(ground)) return kMarkerPanel;
    auto darker = [](int v) { return std::max(0, v - kMarkerShade); };
    return RGBColor(darker(RedOf(ground)), darker(GreenOf(ground)), darker(BlueOf(ground)));
}

// Formats one double through a printf format into a 64-byte buffer; snprintf cuts longer output
// short instead of overrunning the buffer.
std::string Fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

} // namespace

// Builds the title from StkName, or from StkLabel when the name is empty. Bar views (not ShowFs)
// add the period and the adjustment style, for example Week "W" with qsBefore gives "(W.前复权)",
// then the upper-cased tech name for non-main windows. Non-main windows also get their parameter
// list, for example params 12, 26, 9 give "(12_26_9)".
std::string WindowTitle(ChartWindow& w) {
    WindowProgram& prog = *w.prog();
    std::string t = w.Settings().StkName.empty() ? w.Settings().StkLabel : w.Settings().StkName;
    if (!w.Settings().ShowFs) {
        if (!w.Settings().Week.empty()) {
            t += "(" + w.Settings().Week;
            if (w.Settings().QuanStyle == qsBefore) t += ".前复权";
            if (w.Settings().QuanStyle == qsBack) t += ".后复权";
            t += ")";
        }
        std::string tech = prog.TechName();
        if (!w.Settings().Main && !tech.empty()) t += UpperAscii(tech);
    }
    if (!w.Settings().Main) {
        std::string ps = "(";
        auto params = prog.ParamValues();
        // At most 51 parameter values reach the title.
        for (size_t i = 0; i < params.size() && i < 51; ++i) {
            if (i) ps += "_";
            ps += std::to_string(params[i]);
        }
        ps += ")";
        // "()" has size 2, so a window without parameters gets no empty parentheses.
        if (ps.size() > 2) t += ps;
    }
    return t;
}

namespace {

// Two layouts. The bar view (ShowFs off) draws the top edge, the left-margin line, an optional
// time axis 18 px above the bottom, the right edges and dotted grid rows. The tick view draws
// border lines plus a dotted vertical line, with an "HH:MM" label, every 30 bars.
void FrameAndGrid(PaintContext& p) {
    Canvas& c = p.c;
    const auto& g = p.g;
    c.SetPen(p.win.Settings().LineColor);
    if (!p.win.Settings().ShowFs) {
        c.Line(0, 0, g.X2, 0);
        c.Line(g.Lm, 0, g.Lm, g.H);
        if (p.win.Settings().ShowBottom) c.Line(g.Lm, g.H - 18, g.X2, g.H - 18);
        c.Line(g.X2 - 1, 0, g.X2 - 1, g.H);
        if (g.Rm > 0) c.Line(g.X2 + g.Rm - 1, 0, g.X2 + g.Rm - 1, g.H);
        // The dotted grid rows need more plot height than the top and bottom margins plus two text
        // heights; otherwise only the frame lines are drawn.
        if (g.T + g.B + 2 * g.h < g.H) {
            int rows = GridRows(g.P, g.L);
            double D = static_cast<double>(g.P) / rows;
            c.SetPen(p.win.Settings().LineColor, 1, PenStyle::Dot);
            for (int i = 0; i <= rows; ++i) {
                // Rows fall at truncated multiples of D below T: with P = 200 and 4 rows, D = 50,
                // giving T, T+50, …, T+200.
                int y = static_cast<int>(std::trunc(i * D)) + g.T;
                c.Line(g.Lm, y, g.X2, y);
            }
            c.SetPen(p.win.Settings().LineColor);
        }
        return;
    }
    c.Line(0, 0, g.X2 + g.Rm, 0);
    c.Line(g.Lm, g.T, g.X2, g.T);
    c.Line(g.X2 + g.Rm - 1, 0, g.X2 + g.Rm - 1, g.H);
    c.Line(0, g.H + g.h - g.B, g.X2 + g.Lm, g.H + g.h - g.B);
    // Each of FfsCount slots gets an equal share of X2−Lm, with at least one slot so D is never a
    // division by zero. With 240 px and 240 slots, D = 1 and the lines fall every 30 px.
    int nslots = std::max(p.win.Settings().FfsCount, 1);
    double D = static_cast<double>(g.X2 - g.Lm) / nslots;
    SeriesView time;
    bool hasTime = p.Series("time", time);
    for (int l = 0; l < p.len; l += 30) {
        int x = static_cast<int>(std::trunc(l * D)) + g.Lm;
        c.SetPen(p.win.Settings().LineColor, 1, PenStyle::Dot);
        c.Line(x, g.T, x, g.H + g.h - g.B);
        c.SetPen(p.win.Settings().LineColor);
        if (g.L < g.B) {
            double tv = hasTime ? time.at(l) : 0;
            // Time is read as HHMM. A missing or non-finite value prints "00:00", and 930 prints
            // "09:30" because the precision pads each part to two digits.
            int t = IsFinite(tv) ? static_cast<int>(std::trunc(tv)) : 0;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.02d:%.02d", t / 100, t % 100);
            // Centres the label on its line by shifting it left by half its width.
            c.TextOut(static_cast<int>(std::trunc(l * D - c.TextWidth(buf) / 2.0)) + g.Lm,
                      g.H + g.h - g.B + 1, buf);
        }
    }
}

// The row of the last-close marker's box (its text at yy - 4); false when there is none.
bool LastCloseRow(PaintContext& p, double& v, int& yy) {
    // The marker exists only in the main window with the left scale shown, since it is drawn into
    // the left margin.
    if (!p.win.Settings().Main || !p.win.Settings().ShowLeft) return false;
    SeriesView close;
    if (!p.Series("close", close)) return false;
    v = close.at(p.end - 1); // no visible bar: the invalid value, nothing drawn
    // A close outside the mapped range would land outside the plot, so no marker is drawn for it.
    if (v == kInvalidValue || v < p.m.minValue || v > p.m.maxValue) return false;
    const auto& g = p.g;
    const int y = p.Y(v);
    yy = y;
    // The box spans yy−7 to yy+L−4, so yy is pushed in to keep the box inside T..H. With T = 20
    // and y = 22, yy becomes 27 and the box top sits at 20.
    if (y - 7 < g.T) yy = g.T + 7;
    if (y + g.L - 4 > g.H) yy = g.H - g.L + 4;
    return true;
}

// Labels are placed 6 px above each grid row, right-aligned in the left margin and left-aligned
// past X2. The top and bottom rows print the exact maxValue and minValue rather than ValueAtRow,
// which would carry rounding from the row mapping. Each value is divided by the format's divisor
// before printing.
void ScaleLabelsBarView(PaintContext& p) {
    Canvas& c = p.c;
    const auto& g = p.g;
    int rows = GridRows(g.P, g.L);
    double D = static_cast<double>(g.P) / rows;
    c.SetBrushClear();
    // A label takes one text line. It never reaches below the window, never overlaps the
    // label above it, the divisor badge or the last-close marker: one that would is left
    // out, so every number shown can be read.
    const int lh = g.L - 2;
    int bottom = g.H;
    // A divisor above 1 reserves the bottom text line for its badge.
    if (p.fmt.divisor > 1) bottom = g.H - g.L - 2;
    double close;
    int yy = 0;
    const bool marker = LastCloseRow(p, close, yy);
    int free = 0; // first row below the last label drawn
    for (int i = 0; i <= rows; ++i) {
        double v = p.m.ValueAtRow(i * D) / p.fmt.divisor;
        if (i == 0) v = p.m.maxValue / p.fmt.divisor;
        if (i == rows) v = p.m.minValue / p.fmt.divisor;
        // The label sits 6 px above its line, never above pixel 0. With D = 50 and T = 20, row 1
        // gives y = 64.
        int y = std::max(static_cast<int>(std::trunc(i * D)) + g.T - 6, 0);
        y = std::min(y, g.H - lh - 2); // the underlined decimals are one row taller
        if (y < free || y + lh > bottom) continue;
        // Skips a label whose rows overlap the marker box, which spans yy−7 to yy+L−4.
        if (marker && y < yy + g.L - 4 && yy - 7 < y + lh) continue;
        free = y + lh + 1;
        // Only the magnitude is printed, so the sign is carried by colour alone: red above zero,
        // blue below, white at zero.
        c.SetFontColor(v > 0 ? kRed : v < 0 ? kBlue : kWhite);
        std::string text = p.fmt.Format(std::fabs(v));
        if (p.win.Settings().ShowLeft) TextOutNumber(c, g.Lm - NumberWidth(c, text) - 2, y, text);
        if (p.win.Settings().ShowRight) TextOutNumber(c, g.X2 + 2, y, text);
    }
    if (p.fmt.divisor > 1) {
        std::string badge = DivisorBadge(p.fmt.divisor);
        c.SetPen(kRed);
        c.SetFontColor(kRed);
        c.SetBrushClear();
        if (p.win.Settings().ShowLeft) {
            c.Rectangle(1, g.H - g.L - 2, g.Lm, g.H - 1);
            c.TextOut((g.Lm - c.TextWidth(badge)) / 2, g.H - g.L, badge);
        }
        if (p.win.Settings().ShowRight) {
            c.Rectangle(g.X2 + 1, g.H - g.L - 2, g.X2 + g.Lm, g.H - 1);
            c.TextOut(g.X2 + 2, g.H - g.L, badge);
        }
    }
}

// Row count is P/L+1, capped at FsCol and never below 1. Only rows 0..rows−1 get a line and label,
// so the bottom edge gets none. Colours and the right-hand percentages compare each row value with
// the previous close.
void ScaleLabelsTickPrice(PaintContext& p) {
    Canvas& c = p.c;
    const auto& g = p.g;
    const auto& w = p.win;
    int rows = std::max(std::min(g.P / std::max(g.L, 1) + 1, w.Settings().FsCol), 1);
    double D = static_cast<double>(g.P) / rows;
    // A missing or zero previous close disables colouring and the percentage column, since both
    // divide by it.
    bool known = w.Settings().Prevclose != kInvalidValue && w.Settings().Prevclose != 0;
    c.SetBrushClear();
    for (int i = 0; i < rows; ++i) {
        int y = static_cast<int>(std::trunc(i * D)) + g.T;
        double v = p.m.ValueAtRow(i * D) / p.fmt.divisor;
        c.SetPen(w.Settings().LineColor, 1, PenStyle::Dot);
        c.Line(g.Lm, y, g.X2, y);
        TColor col = kWhite;
        if (known) {
            // The change is truncated to hundredths of a percent, so a move under 0.01% stays
            // white: from 10.00, a value of 10.0005 gives 0.5, which truncates to 0.
            double ch = std::trunc((v - w.Settings().Prevclose) * 10000 / w.Settings().Prevclose);
            col = ch > 0 ? kRed : ch < 0 ? kGreen : kWhite;
        }
        c.SetFontColor(col);
        if (w.Settings().ShowLeft) {
            std::string text = p.fmt.Format(v);
            TextOutNumber(c, g.Lm - NumberWidth(c, text) - 1, y - 6, text);
        }
        if (w.Settings().ShowRight && known) {
            // Shows the absolute percentage move from the previous close, with one decimal above
            // 100%: from 10.00, a value of 11.00 gives "10.00%".
            double q = std::fabs(v - w.Settings().Prevclose) * 100 / w.Settings().Prevclose;
            c.TextOut(g.X2 + 4, y - 6, Fmt(q > 100 ? "%.1f%%" : "%.2f%%", q));
        }
    }
    c.SetPen(w.Settings().LineColor);
}

// At most 7 rows, with lines and yellow labels only on the interior rows (i starts at 1). Labels
// go on both sides and show magnitudes divided by the divisor.
void ScaleLabelsTickVolume(PaintContext& p) {
    Canvas& c = p.c;
    const auto& g = p.g;
    int rows = std::max(std::min(g.P / std::max(g.L + 6, 1) + 1, 7), 1);
    double D = static_cast<double>(g.P) / rows;
    c.SetFontColor(kYellow);
    c.SetBrushClear();
    for (int i = 1; i < rows; ++i) {
        int y = static_cast<int>(std::trunc(i * D)) + g.T;
        c.SetPen(p.win.Settings().LineColor, 1, PenStyle::Dot);
        c.Line(g.Lm, y, g.X2, y);
        std::string text = p.fmt.Format(std::fabs(p.m.ValueAtRow(i * D)) / p.fmt.divisor);
        int ty = std::max(0, y - 6);
        TextOutNumber(c, g.Lm - NumberWidth(c, text) - 2, ty, text);
        TextOutNumber(c, g.X2, ty, text);
    }
    c.SetPen(p.win.Settings().LineColor);
}

// Marks bar l when its hour (time/100) is exactly one more than the previous bar's hour: 959
// followed by 1000 gives a line labelled "10:00". A step from 1159 to 1300 is not marked. l starts
// at 1 or more so that bar l−1 exists.
void HourLines(PaintContext& p) {
    SeriesView time;
    if (!p.Series("time", time)) return;
    Canvas& c = p.c;
    const auto& g = p.g;
    for (int l = std::max(p.leftBar, 1); l < p.end; ++l) {
        double a = time.at(l), b = time.at(l - 1);
        if (a == kInvalidValue || b == kInvalidValue) continue;
        int t = static_cast<int>(std::trunc(a));
        if (t / 100 != static_cast<int>(std::trunc(b)) / 100 + 1) continue;
        int x = p.X(l);
        c.SetPen(kRed, 1, PenStyle::Dot);
        c.Line(x, g.T, x, g.H - g.B);
        if (p.win.Settings().ShowBottom) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.02d:%.02d", t / 100, t % 100);
            c.SetFontColor(kWhite);
            // The label ends at the line but never starts left of the plot's left edge Lm.
            c.TextOut(std::max(x - c.TextWidth(buf), g.Lm), g.H - g.B + 2, buf);
        }
    }
}

// Draws each visible close as a dot of radius bw/2 (truncated), and only when bars are wider than
// 1 px. A dot is red when the close is above a valid previous close and cyan otherwise, so bar 0
// is always cyan.
void CloseDots(PaintContext& p) {
    SeriesView close;
    if (!p.Series("close", close) || p.bw <= 1) return;
    Canvas& c = p.c;
    int r = static_cast<int>(p.bw / 2);
    for (int l = p.leftBar; l < p.end; ++l) {
        double v = close.at(l);
        if (v == kInvalidValue) continue;
        double prev = close.at(l - 1);
        TColor col = (l > 0 && prev != kInvalidValue && v > prev) ? kRed : kCyan;
        c.SetPen(col);
        c.SetBrush(col);
        int y = p.Y(v), x = p.X(l);
        c.Ellipse(x, y - r, x + p.BW(), y + r);
    }
}

// Paints a gray box with a red border at the row LastCloseRow chose, with the close divided by the
// divisor like the scale labels. It runs after the scale labels, which already left this row free.
void LastCloseMarker(PaintContext& p) {
    double v;
    int yy;
    if (!LastCloseRow(p, v, yy)) return;
    Canvas& c = p.c;
    const auto& g = p.g;
    c.SetBrush(kGray);
    c.SetPen(kRed);
    c.Rectangle(1, yy - 7, g.Lm - 1, yy + g.L - 4);
    c.SetFontColor(kWhite);
    c.SetBrushClear();
    std::string text = p.fmt.Format(v / p.fmt.divisor);
    TextOutNumber(c, g.Lm - NumberWidth(c, text) - 2, yy - 4, text);
}

} // namespace

// Writes one dot-width to the right of x, then the integer part through the dot, then the decimals
// underlined one pixel taller. The font is restored afterwards. Text without a dot gets the same
// offset, so numbers line up with NumberWidth.
void TextOutNumber(Canvas& c, int x, int y, const std::string& text) {
    int d = c.TextWidth(".");
    size_t dot = text.find('.');
    if (dot == std::string::npos) {
        c.TextOut(x + d, y, text);
        return;
    }
    std::string ip = text.substr(0, dot + 1), dec = text.substr(dot + 1);
    c.TextOut(x + d, y, ip);
    int h = c.Font().height;
    c.SetFontUnderline(true);
    c.SetFontHeight(h + 1);
    c.TextOut(x + d + c.TextWidth(ip), y, dec);
    c.SetFontUnderline(false);
    c.SetFontHeight(h);
}

// Measures exactly the layout TextOutNumber draws, including the leading dot width and the taller
// decimals, so x = edge − NumberWidth lands the number's end at the edge. It changes the font
// height for the measurement and restores it.
int NumberWidth(Canvas& c, const std::string& text) {
    int d = c.TextWidth(".");
    size_t dot = text.find('.');
    if (dot == std::string::npos) return d + c.TextWidth(text);
    std::string ip = text.substr(0, dot + 1), dec = text.substr(dot + 1);
    int w = d + c.TextWidth(ip);
    int h = c.Font().height;
    c.SetFontHeight(h + 1);
    w += c.TextWidth(dec);
    c.SetFontHeight(h);
    return w;
}

// Mixes c1 into c2 per channel with t clamped to 0..1. wLeft gives column x the value t = x/w, so
// with w = 4 the columns get 0, .25, .5 and .75, and the far column never reaches c2 exactly.
// wRight, wBottom and the corner kinds mirror the distances. wCenter paints rings, from c2 at the
// edges to c1 at the middle.
void FillGradient(QImage& bmp, TColor c1, TColor c2, BackStyle kind) {
    int w = bmp.width(), h = bmp.height();
    if (w <= 0 || h <= 0) return;
    auto mix = [&](double t) -> QRgb {
        t = std::clamp(t, 0.0, 1.0);
        auto ch = [&](int a, int b) {
            return static_cast<int>(std::lround(static_cast<float>(a + (b - a) * t)));
        };
        return qRgb(ch(RedOf(c1), RedOf(c2)), ch(GreenOf(c1), GreenOf(c2)),
                    ch(BlueOf(c1), BlueOf(c2)));
    };
    // Writes only inside the image; the wCenter loops reach hw and hh and rely on this check.
    auto set = [&](int x, int y, QRgb v) {
        if (x >= 0 && y >= 0 && x < w && y < h) reinterpret_cast<QRgb*>(bmp.scanLine(y))[x] = v;
    };
    switch (kind) {
    case wNone:
        bmp.fill(ToQColor(c1));
        return;
    case wLeft:
    case wRight:
        for (int x = 0; x < w; ++x) {
            QRgb v = mix(static_cast<double>(x) / w);
            int xx = kind == wLeft ? x : w - 1 - x;
            for (int y = 0; y < h; ++y) set(xx, y, v);
        }
        return;
    case wTop:
    case wBottom:
        for (int y = 0; y < h; ++y) {
            QRgb v = mix(static_cast<double>(y) / h);
            int yy = kind == wTop ? y : h - 1 - y;
            for (int x = 0; x < w; ++x) set(x, yy, v);
        }
        return;
    case wLeftTop:
    case wLeftBottom:
    case wRightTop:
    case wRightBottom:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int xd = (kind == wLeftTop || kind == wLeftBottom) ? x : w - 1 - x;
                int yd = (kind == wLeftTop || kind == wRightTop) ? y : h - 1 - y;
                set(x, y, mix((xd + yd * static_cast<double>(w) / h) / (2.0 * w)));
            }
        return;
    case wCenter: {
        int hw = static_cast<int>(std::lround(w / 2.0));
        for (int xd = 0; xd <= hw; ++xd) {
            int m = static_cast<int>(std::lround(xd * static_cast<double>(h) / w));
            QRgb v = mix((w / 2.0 - xd) / (w / 2.0));
            for (int y = m; y < h - m; ++y) {
                set(xd, y, v);
                set(w - 1 - xd, y, v);
            }
        }
        int hh = static_cast<int>(std::lround(h / 2.0));
        for (int yd = 0; yd <= hh; ++yd) {
            int m = static_cast<int>(std::lround(yd * static_cast<double>(w) / h));
            QRgb v = mix((h / 2.0 - yd) / (h / 2.0));
            for (int x = m; x < w - m; ++x) {
                set(x, yd, v);
                set(x, h - 1 - yd, v);
            }
        }
        return;
    }
    }
}

// Record arguments 1 to 4 name the high, open, low and close series, as in kKLineRecord. A bar
// with any invalid price is skipped. A bar rises when close ≥ open and is drawn with a red outline
// and a ground-coloured (hollow) body. A falling bar gets a cyan fill with a green pen, or a cyan
// pen in the ksBar style.
void DrawKLines(PaintContext& p, const OutputRecord& r) {
    SeriesView hi, op, lo, cl;
    if (!p.Series(r.arg(1), hi) || !p.Series(r.arg(2), op) || !p.Series(r.arg(3), lo) ||
        !p.Series(r.arg(4), cl))
        return;
    Canvas& c = p.c;
    const auto style = p.win.Settings().KStype;
    const int bw = p.BW();
    for (int l = p.leftBar; l < p.end; ++l) {
        double o = op.at(l), h = hi.at(l), lw = lo.at(l), cv = cl.at(l);
        if (o == kInvalidValue || h == kInvalidValue || lw == kInvalidValue || cv == kInvalidValue)
            continue;
        int x = p.X(l), cx = p.CX(l);
        int yo = p.Y(o), yc = p.Y(cv), yh = p.Y(h), yl = p.Y(lw);
        bool rising = cv >= o;
        // ksAmericia draws with a 2 px pen, every other style with 1 px.
        int width = style == ksAmericia ? 2 : 1;
        if (rising) {
            c.SetPen(kRed, width);
            c.SetBrush(p.bg);
        } else {
            c.SetPen(style == ksBar ? kCyan : kGreen, width);
            c.SetBrush(kCyan);
        }
        c.Line(cx, yh, cx, yl);
        if (style == ksBar && !p.shaded) {
            // Gives a flat body one pixel of height so that Rectangle still shows it.
            if (yo == yc) yc = yo + 1;
            c.Rectangle(x, yo, x + bw, yc);
        } else if (style == ksBar) {
            // In shaded mode only close > open uses the rising image, so an equal open and close
            // takes the falling branch.
            if (cv > o) {
                c.StretchDraw(x, yo, x + bw, yc, p.up);
            } else {
                // The body is painted twice on purpose: the wick drawn over the first body
                // shows above and below it, and the second body covers the wick inside it,
                // so the wick shows only outside the body.
                if (yo == yc)
                    c.Line(x, yo, x + bw, yo);
                else
                    c.StretchDraw(x, yo, x + bw, yc, p.down);
                c.SetPen(kCyan);
                c.SetBrush(kCyan);
                c.Line(cx, yh, cx, yl);
                if (yo == yc)
                    c.Line(x, yo, x + bw, yo);
                else
                    c.StretchDraw(x, yo, x + bw, yc, p.down);
            }
        } else if (style == ksAmericia) {
            // ksAmericia draws the wick with two horizontal ticks, at the close row and at the
            // open row.
            c.Line(x, yc, cx, yc);
            c.Line(cx, yo, x + bw, yo);
        }
        // ksClose: the wick alone.
    }
    // Ex-rights markers under the bars of their dates.
    SeriesView date;
    // Needs ex-rights entries and a non-empty date series.
    if (p.win.Settings().FQuan.empty() || !p.Series("date", date) || date.len == 0) return;
    const QImage& icon = Icon("IC100");
    int count = 0;
    for (const auto& q : p.win.Settings().FQuan) {
        // Entries are read in order; the loop stops at the first Mode 0 entry or after 41 entries.
        if (q.Mode == 0 || ++count > 41) break;
        double d = q.date;
        // Events outside the series' date span are skipped, so the search below always lands on a
        // real bar.
        if (d < date.at(0) || d > date.at(date.len - 1)) continue;
        int lo2 = 0, hi2 = date.len - 1;
        // Lower bound. With dates 100, 101 and 105, an event dated 103 lands on index 2.
        while (lo2 < hi2) { // first bar dated on or after the event
            int mid = lo2 + (hi2 - lo2) / 2;
            if (date.at(mid) < d)
                lo2 = mid + 1;
            else
                hi2 = mid;
        }
        // Only events on visible bars are drawn: the icon is centred on the bar and set 16 px
        // above the window bottom.
        if (lo2 >= p.leftBar && lo2 < p.end) c.DrawImage(p.CX(lo2) - 8, p.g.H - 16, icon);
    }
}

// Returns false when the program lacks the four prices. Otherwise it makes kKLineRecord the
// program's first record, inserting it only when it is not already first, so repeated paints never
// duplicate it.
bool AddKLineRecord(ChartWindow& win) {
    WindowProgram& prog = *win.prog();
    if (!HasKLinePrices(prog)) return false;
    static const std::string kRecord = kKLineRecord;
    auto& lines = prog.Records();
    if (lines.empty() || lines.front() != kRecord) lines.insert(lines.begin(), kRecord);
    return true;
}

// Paints in a fixed order, so later items cover earlier ones: title, current-window panel, frame
// and grid, then (only for plotted frames) scale labels, K-line preparation, the last-close
// marker, the output records, overlays and objects. Does nothing without a program or with a null
// image.
void DrawLine(ChartWindow& win, const WindowFrame& f, QImage& bmp, TColor bg) {
    if (!win.prog() || bmp.isNull()) return;
    WindowProgram& prog = *win.prog();
    Canvas c(bmp);
    c.SetFont(win.Settings().font);
    c.SetLegibleOn(bg);
    PaintContext p(win, prog, c, f);
    // The cursor readout reads these back.
    win.curLeft_ = f.curBar;
    win.curValue_ = f.curValue;
    p.bg = bg;
    p.constText = [&prog](const std::string& n) { return prog.ConstText(n); };
    const auto& g = f.g;

    // Title line.
    std::string title = WindowTitle(win);
    // TW is measured even when the title is hidden.
    p.TW = c.TextWidth(title);
    if (win.Settings().ShowTop) {
        // Inverts the ground for the title text: a black ground gives white text.
        c.SetFontColor((~bg) & 0xFFFFFF);
        c.SetTextOpaque(win.Settings().Focus, kTitleGround);
        c.TextOut(g.Lm + 2, 2, title);
        c.SetTextOpaque(false);
    }
    // Current-window marker.
    if (win.Settings().ShowCurWindow && win.Settings().CurGS && win.Settings().ShowLeft) {
        c.SetPen(win.Settings().LineColor);
        c.SetBrush(MarkerPanel(bg));
        // The panel covers the whole left margin down to the bottom axis, under the frame lines
        // drawn next.
        c.Rectangle(0, 0, g.Lm + 1, g.H - g.B + g.h);
    }
    // Restores the ground brush after the panel so later fills use the window ground.
    c.SetBrush(bg);
    FrameAndGrid(p);
    // An unplotted frame stops after the title and frame; there is no range to map values.
    if (!f.plotted) return;

    // Scale labels.
    if (!win.Settings().ShowFs)
        ScaleLabelsBarView(p);
    else if (win.Settings().Main)
        ScaleLabelsTickPrice(p);
    else
        ScaleLabelsTickVolume(p);
    // K-line preparation: the program keeps the K-line record in front of its outputs.
    if (f.kLines) {
        if (f.hourLines) HourLines(p);
        // Keeps the program's record list headed by the K-line record; the records painted below
        // are the frame's own records list.
        if (f.kRecord)
            AddKLineRecord(win);
        else
            CloseDots(p);
    }
    // Shaded bodies need bars at least 2 px wide and KBar3d.
    p.shaded = win.Settings().KBar3d && p.bw >= 2;
    if (p.shaded) {
        // The images are BW × 2 with a left-to-right gradient into black, and StretchDraw
        // stretches them over each body's height.
        p.up = MakeImage(p.BW(), 2, kBlack);
        p.down = MakeImage(p.BW(), 2, kBlack);
        FillGradient(p.up, kRed, kBlack, wLeft);
        FillGradient(p.down, kCyan, kBlack, wLeft);
    }
    LastCloseMarker(p);
    // Output records in list order; the K-line record, when present, comes first.
    for (const auto& r : f.records) DrawOutputRecord(p, r);
    DrawOverlays(p);
    DrawObjects(p);
}

} // namespace vantor
