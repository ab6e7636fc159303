// Drawing of the records of the formula's drawing calls: texts and numbers, icons and
// pictures, the background, rectangles, bands, sticks and polylines. Every painter walks
// only the visible bars and reads series through SeriesView, so a short series reads as
// invalid instead of past its end; positions saturate, so far values land off the image.

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "chart/view/icons.h"
#include "chart/view/output_painters.h"
#include "chart/view/paint_context.h"
#include "chart/view/pictures.h"

namespace vantor {

namespace {

bool Valid(double v) {
    return v != kInvalidValue && IsFinite(v);
}

// A condition holds at a bar only where it is exactly 1.
bool Holds(double v) {
    return v == 1;
}

// An argument that is a series when one of that name exists, else a number.
struct DrawArg {
    // ok stays false when the argument is empty or is neither a series nor a finite constant; at()
    // then returns n, which is 0.
    bool ok = false, series = false;
    SeriesView s;
    double n = 0;
    double at(int l) const { return series ? s.at(l) : n; }
};

DrawArg SeriesOrNumber(PaintContext& p, const std::string& a, bool truncate = false) {
    DrawArg o;
    if (a.empty()) return o;
    // A series name wins over a constant of the same text; truncation applies only to the constant
    // and never to series values.
    if (p.Series(a, o.s)) {
        o.ok = o.series = true;
    } else if (p.prog.Constant(a, o.n) && IsFinite(o.n)) {
        o.ok = true;
        if (truncate && Valid(o.n)) o.n = std::trunc(o.n);
    }
    return o;
}

// A number argument through the program's constant test; `otherwise` when it is none.
double NumberArg(PaintContext& p, const std::string& a, double otherwise) {
    double v;
    // Non-finite constants also give `otherwise`.
    return p.prog.Constant(a, v) && IsFinite(v) ? v : otherwise;
}

// The argument text read directly as a decimal number (0 when it is none).
double DirectNumber(const std::string& a) {
    const char* s = a.c_str();
    char* end = nullptr;
    // strtod accepts a leading number, so "0.5x" reads as 0.5 and text with no number reads as 0.
    double v = std::strtod(s, &end);
    return end != s && IsFinite(v) ? v : 0;
}

// The argument text read directly as a decimal integer; `otherwise` when it is none.
long DirectInteger(const std::string& a, long otherwise = 0) {
    const char* s = a.c_str();
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // Unlike DirectNumber, the whole text must parse, so "12a" or an empty argument gives
    // `otherwise`.
    return end != s && *end == '\0' ? v : otherwise;
}

// A text argument without its single quotes.
std::string TextArg(const std::string& a) {
    std::string t;
    // Every quote is dropped, including any inside the text.
    for (char ch : a)
        if (ch != '\'') t += ch;
    return t;
}

std::string Fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// A point at a fraction of the plot: X across from its left edge, Y down from its top.
QPoint PlotFraction(const PaintContext& p, double fx, double fy) {
    const auto& g = p.g;
    // With X2-Lm of 400, fx 0.25 gives Lm+100; fractions outside 0..1 land outside the plot.
    return {SatPixel((g.X2 - g.Lm) * fx) + g.Lm, SatPixel(g.P * fy) + g.T};
}

// The first visible bar where the series condition holds, -1 when there is none.
int FirstHolding(const PaintContext& p, const SeriesView& cond) {
    for (int l = p.leftBar; l < p.end; ++l)
        if (Holds(cond.at(l))) return l;
    return -1;
}

// A path joined by lines, or by blended lines with the window's High flag.
struct Path {
    PaintContext& p;
    bool open = false;
    int x = 0, y = 0;
    // The first point only moves the pen; each later point joins the previous one in that
    // segment's own colour, so one path can change colour segment by segment.
    void To(int nx, int ny, TColor color) {
        Canvas& c = p.c;
        if (!open) {
            c.MoveTo(nx, ny);
            open = true;
        } else if (p.win.Settings().High) {
            DrawLineAA(c, x, y, nx, ny, color);
        } else {
            c.SetPenColor(color);
            c.MoveTo(x, y);
            c.LineTo(nx, ny);
        }
        x = nx;
        y = ny;
    }
};

} // namespace

bool PaintDrawText(PaintContext& p, const OutputRecord& r) {
    SeriesView cond;
    // The condition must be a series; false marks an unusable record, while a record that draws
    // nothing still returns true.
    if (!p.Series(r.arg(1), cond)) return false;
    const DrawArg price = SeriesOrNumber(p, r.arg(2));
    if (!price.ok) return false;
    // The same text at many bars: drawn once, then stamped.
    const QImage text = p.c.TextStamp(TextArg(r.arg(3)));
    for (int l = p.leftBar; l < p.end; ++l) {
        if (!Holds(cond.at(l))) continue;
        const double v = price.at(l);
        // The text stamps at the bar's left edge, raised by half of g.L.
        if (Valid(v)) p.c.Stamp(p.X(l), p.Y(v) - p.g.L / 2, text);
    }
    return true;
}

bool PaintDrawTextFix(PaintContext& p, const OutputRecord& r) {
    const DrawArg cond = SeriesOrNumber(p, r.arg(1));
    if (!cond.ok) return false;
    // A series condition draws once if any visible bar holds, and a number condition only when it
    // is exactly 1; either way the text sits at a fixed plot fraction, not at a bar.
    if (cond.series ? FirstHolding(p, cond.s) < 0 : !Holds(cond.n)) return true;
    const std::string text = TextArg(r.arg(5));
    QPoint at = PlotFraction(p, DirectNumber(r.arg(2)), DirectNumber(r.arg(3)));
    // TYPE 1 right-aligns the text by moving its start left by the text width.
    if (DirectNumber(r.arg(4)) == 1) at.rx() -= p.c.TextWidth(text);
    p.c.TextOut(at.x(), at.y() - p.g.L / 2, text);
    return true;
}

bool PaintDrawNumber(PaintContext& p, const OutputRecord& r) {
    SeriesView cond;
    if (!p.Series(r.arg(1), cond)) return false;
    // With truncation, a constant price or number loses its fraction before printing, so 12.7
    // prints as 12.000; series values print to three decimals unchanged.
    const DrawArg price = SeriesOrNumber(p, r.arg(2), true);
    const DrawArg number = SeriesOrNumber(p, r.arg(3), true);
    if (!price.ok || !number.ok) return false;
    for (int l = p.leftBar; l < p.end; ++l) {
        if (!Holds(cond.at(l))) continue;
        const double v = price.at(l), n = number.at(l);
        if (Valid(v) && Valid(n)) p.c.TextOut(p.X(l), p.Y(v), Fixed3(n));
    }
    return true;
}

bool PaintDrawNumberFix(PaintContext& p, const OutputRecord& r) {
    const DrawArg cond = SeriesOrNumber(p, r.arg(1));
    if (!cond.ok) {
        p.prog.ErrorString() = "DRAWNUMBER_FIX(COND,X,Y,TYPE,NUMBER)中COND错误!";
        return false;
    }
    const DrawArg number = SeriesOrNumber(p, r.arg(5));
    if (!number.ok) {
        p.prog.ErrorString() = "DRAWNUMBER_FIX(COND,X,Y,TYPE,NUMBER)中NUMBER错误!";
        return false;
    }
    QPoint at = PlotFraction(p, DirectNumber(r.arg(2)), DirectNumber(r.arg(3)));
    const bool right = DirectNumber(r.arg(4)) == 1;
    auto draw = [&](double v) {
        // Invalid values print as a dash.
        const std::string text = Valid(v) ? Fixed3(v) : std::string("-");
        if (right) at.rx() -= p.c.TextWidth(text);
        p.c.TextOut(at.x(), at.y(), text);
    };
    if (!cond.series) {
        // A constant condition shows the series' last value, not the value at a visible bar.
        if (Holds(cond.n)) draw(number.series ? number.s.last() : number.n);
        return true;
    }
    // A series number draws again at every holding bar (moving left when right-aligned);
    // a plain number once.
    for (int l = p.leftBar; l < p.end; ++l) {
        if (!Holds(cond.s.at(l))) continue;
        draw(number.at(l));
        if (!number.series) break;
    }
    return true;
}

bool PaintDrawIcon(PaintContext& p, const OutputRecord& r) {
    SeriesView cond;
    if (!p.Series(r.arg(1), cond)) return false;
    const DrawArg price = SeriesOrNumber(p, r.arg(2));
    // Icons are looked up by the text argument prefixed with IC; an unknown name makes the record
    // fail.
    const QImage& icon = Icon("IC" + TextArg(r.arg(3)));
    if (!price.ok || icon.isNull()) return false;
    const int w = icon.width(), h = icon.height();
    for (int l = p.leftBar; l < p.end; ++l) {
        if (!Holds(cond.at(l))) continue;
        const double v = price.at(l);
        // The icon is centred on the bar, one pixel right, with its bottom edge at the price.
        if (Valid(v)) p.c.Stamp(p.CX(l) - w / 2 + 1, p.Y(v) - h, icon);
    }
    return true;
}

bool PaintDrawBmp(PaintContext& p, const OutputRecord& r) {
    SeriesView cond;
    if (!p.Series(r.arg(1), cond)) return false;
    const DrawArg price = SeriesOrNumber(p, r.arg(2), true);
    if (!price.ok) return false;
    // Pictures come from the signals folder under the program directory and are drawn with their
    // top-left corner at the bar's left edge and the price.
    const QImage& pic =
        Picture(p.win.Settings().ProgramDir, "signals/" + TextArg(r.arg(3)) + ".bmp");
    if (pic.isNull()) return false;
    for (int l = p.leftBar; l < p.end; ++l) {
        if (!Holds(cond.at(l))) continue;
        const double v = price.at(l);
        if (Valid(v)) p.c.DrawImage(p.X(l), p.Y(v), pic);
    }
    return true;
}

bool PaintDrawGbk(PaintContext& p, const OutputRecord& r) {
    SeriesView cond;
    // Nothing is drawn unless some visible bar holds; the condition only gates the whole
    // background.
    if (!p.Series(r.arg(1), cond) || FirstHolding(p, cond) < 0) return false;
    const auto& g = p.g;
    const long c1 = DirectInteger(r.arg(2)), c2 = DirectInteger(r.arg(3));
    // Two nonzero whole-number colours draw a gradient over the plot, running from the left when
    // the fourth argument is 1 and from the top otherwise; in any other case the fifth argument
    // names a picture drawn at the plot's top-left.
    if (c1 != 0 && c2 != 0) {
        QImage ground = MakeImage(g.X2 - g.Lm, g.P, kBlack);
        FillGradient(ground, static_cast<TColor>(c1), static_cast<TColor>(c2),
                     DirectInteger(r.arg(4)) == 1 ? wLeft : wTop);
        p.c.DrawImage(g.Lm, g.T, ground);
        return true;
    }
    const QImage& pic = Picture(p.win.Settings().ProgramDir, TextArg(r.arg(5)) + ".bmp");
    if (pic.isNull()) return false;
    p.c.DrawImage(g.Lm, g.T, pic);
    return true;
}

bool PaintDrawRectRel(PaintContext& p, const OutputRecord& r) {
    const auto& g = p.g;
    double k[4];
    // Corners are in thousandths of the plot: 500 across a 400-pixel plot gives Lm+200. An
    // argument that is not a constant becomes -1, just past the left or top edge.
    for (int i = 0; i < 4; ++i) k[i] = std::trunc(NumberArg(p, r.arg(i + 1), -1));
    const int x1 = SatPixel((g.X2 - g.Lm) * k[0] / 1000) + g.Lm;
    const int x2 = SatPixel((g.X2 - g.Lm) * k[2] / 1000) + g.Lm;
    int y1 = SatPixel(g.P * k[1] / 1000) + g.T + 1, y2 = SatPixel(g.P * k[3] / 1000) + g.T + 1;
    // Only the vertical pair is ordered; x1 and x2 keep the order given.
    if (y2 < y1) std::swap(y1, y2);
    std::string colour = p.prog.ConstText(r.arg(5));
    if (colour.empty()) colour = r.arg(5);
    // The colour is a constant's text or the raw argument, read as a whole integer; text that is
    // not one gives 255, and 0 means a white outline with no fill.
    const auto col = static_cast<TColor>(DirectInteger(colour, 255));
    Canvas& c = p.c;
    if (col != 0) {
        c.SetPenColor(col);
        c.SetBrush(col);
    } else {
        c.SetPenColor(kWhite);
        c.SetBrushClear();
    }
    // A box with zero width or zero height becomes a line.
    if (y1 == y2 || x1 == x2)
        c.Line(x1, y1, x2, y2);
    else
        c.Rectangle(x1, y1, x2, y2);
    return true;
}

bool PaintDrawBand(PaintContext& p, const OutputRecord& r) {
    const DrawArg a = SeriesOrNumber(p, r.arg(1), true), b = SeriesOrNumber(p, r.arg(3), true);
    if (!a.ok || !b.ok) return false;
    // VAL1 and VAL2 are arguments 1 and 3, and their colours are arguments 2 and 4; the first
    // colour is used where VAL1 is higher.
    const TColor colours[2] = {static_cast<TColor>(std::trunc(NumberArg(p, r.arg(2), 0))),
                               static_cast<TColor>(std::trunc(NumberArg(p, r.arg(4), 0)))};
    Canvas& c = p.c;
    std::vector<QPoint> upper, lower, poly;
    int state = 0; // 1: VAL1 above VAL2, 2: otherwise
    auto fill = [&](int st) {
        const TColor col = colours[st == 1 ? 0 : 1];
        c.SetPenColor(col);
        c.SetBrush(col);
        // The outline runs along the upper edge and back along the lower edge, closing the band.
        poly.assign(upper.begin(), upper.end());
        poly.insert(poly.end(), lower.rbegin(), lower.rend());
        c.Polygon(poly.data(), static_cast<int>(poly.size()));
    };
    for (int l = p.leftBar; l < p.end; ++l) {
        const double v1 = a.at(l), v2 = b.at(l);
        // A bar with either value invalid is skipped, so both edges join across the gap.
        if (!Valid(v1) || !Valid(v2)) continue;
        const int y1 = p.Y(v1), y2 = p.Y(v2), cx = p.CX(l);
        const int st = v1 > v2 ? 1 : 2;
        if (state == 0) {
            // The first valid bar opens the band at its left edge; its centre point is added
            // below, as for every later bar.
            upper = {QPoint(p.X(l), y1)};
            lower = {QPoint(p.X(l), y2)};
            state = st;
        } else if (st != state) {
            // Where the upper edge towards this bar crosses the lower one.
            const QPointF u = upper.back(), d = lower.back();
            const QPointF du = QPointF(cx, y1) - u, dd = QPointF(cx, y2) - d;
            const double den = du.x() * dd.y() - du.y() * dd.x();
            // Parallel segments give no crossing, so the piece is not split and later fills with
            // the new colour.
            if (den != 0) {
                const QPointF w = d - u;
                // t places the crossing along the upper edge's last segment: upper from (0,10) to
                // (10,30) and lower from (0,30) to (10,10) give t 0.5 and a crossing at (5,20).
                const double t = (w.x() * dd.y() - w.y() * dd.x()) / den;
                const QPoint cross(static_cast<int>(std::trunc(u.x() + t * du.x())),
                                   static_cast<int>(std::trunc(u.y() + t * du.y())));
                // The crossing closes the finished piece in the old colour and starts the next
                // piece.
                upper.push_back(cross);
                lower.push_back(cross);
                fill(state);
                upper = {cross};
                lower = {cross};
            }
            state = st;
        }
        upper.emplace_back(cx, y1);
        lower.emplace_back(cx, y2);
    }
    // Any valid bar leaves at least two points on each edge, so the last piece is filled whenever
    // a valid bar was found.
    if (upper.size() + lower.size() > 2) fill(state);
    // The brush is cleared so later painters do not inherit the fill.
    c.SetBrushClear();
    return true;
}

bool PaintStickLine(PaintContext& p, const OutputRecord& r) {
    const DrawArg cond = SeriesOrNumber(p, r.arg(1)), p1 = SeriesOrNumber(p, r.arg(2)),
                  p2 = SeriesOrNumber(p, r.arg(3));
    if (!cond.ok || !p1.ok || !p2.ok) return false;
    Canvas& c = p.c;
    ApplyLineAttrs(c, r.attrWords, p.constText);
    const double width = NumberArg(p, r.arg(4), 0), empty = NumberArg(p, r.arg(5), 0);
    // The half-width is the bar width times WIDTH over 6: bar width 12 and WIDTH 3 give 6, a box
    // from cx-6 to cx+6; below 1 the stick is a single line.
    const int half = SatPixel(p.bw * width / 6);
    // EMPTY 0 fills with the pen colour; any other value fills with the background, and -1 also
    // switches to a dotted pen of width 1.
    if (empty == 0) {
        c.SetBrush(c.PenColor());
    } else {
        c.SetBrush(p.bg);
        if (empty == -1) c.SetPen(c.PenColor(), 1, PenStyle::Dot);
    }
    for (int l = p.leftBar; l < p.end; ++l) {
        const double k = cond.at(l);
        // Any valid positive condition draws, not only 1.
        if (!Valid(k) || k <= 0) continue;
        const int cx = p.CX(l), m = p.Y(p1.at(l));
        int q = p.Y(p2.at(l));
        if (half < 1) {
            c.Line(cx, m, cx, q);
            continue;
        }
        // Equal ends are pulled one pixel apart so the box keeps some height.
        if (q == m) q -= 1;
        c.Rectangle(cx - half, m, cx + half, q);
    }
    return true;
}

bool PaintStickBar(PaintContext& p, const OutputRecord& r) {
    SeriesView a, b;
    if (!p.Series(r.arg(1), a) || !p.Series(r.arg(2), b)) return false;
    const TColor up = ColorOfWord(r.arg(3), p.constText), down = ColorOfWord(r.arg(4), p.constText);
    Canvas& c = p.c;
    for (int l = p.leftBar; l < p.end; ++l) {
        const double v1 = a.at(l), v2 = b.at(l);
        // UP colours bars where the first series is above the second; DOWN colours every other
        // bar, including equal values.
        c.SetPenColor(v1 > v2 ? up : down);
        c.Line(p.CX(l), p.Y(v1), p.CX(l), p.Y(v2));
    }
    return true;
}

bool PaintPartLine(PaintContext& p, const OutputRecord& r) {
    SeriesView s;
    if (!p.Series(r.arg(1), s)) return false;
    const TColor up = ColorOfWord(r.arg(2), p.constText), down = ColorOfWord(r.arg(3), p.constText);
    Path path{p};
    double last = 0;
    for (int l = p.leftBar; l < p.end; ++l) {
        const double v = s.at(l);
        if (!Valid(v)) continue; // bridged: the next value joins the last point
        // A segment takes UP when its value is above the previous valid one and DOWN otherwise;
        // equal values take DOWN.
        path.To(p.CX(l), p.Y(v), path.open && v > last ? up : down);
        last = v;
    }
    return true;
}

bool PaintPloyLine(PaintContext& p, const OutputRecord& r) {
    SeriesView cond, price;
    if (!p.Series(r.arg(1), cond) || !p.Series(r.arg(2), price)) return false;
    auto vertex = [&](int l) {
        const double k = cond.at(l);
        // A vertex needs a valid nonzero condition and a valid price.
        return Valid(k) && k != 0 && Valid(price.at(l));
    };
    // Every segment uses the pen colour in effect when the painter starts.
    const TColor pen = p.c.PenColor();
    Path path{p};
    // The line enters from the last vertex at or before the first visible bar, cut where
    // it crosses the plot's left edge.
    int from = p.leftBar;
    bool entering = false;
    QPoint start;
    // The search runs back from the first visible bar, capped at the longer series' last index;
    // `from` skips past the vertex found so it is not joined twice.
    for (int l = std::min(p.leftBar, std::max(price.len, cond.len) - 1); l >= 0; --l)
        if (vertex(l)) {
            start = {p.CX(l), p.Y(price.at(l))};
            entering = true;
            from = l + 1;
            break;
        }
    for (int l = std::max(from, p.leftBar); l < p.end; ++l) {
        if (!vertex(l)) continue;
        const QPoint v(p.CX(l), p.Y(price.at(l)));
        if (entering) {
            const int left = p.g.Lm;
            // An entry vertex left of the plot is moved along its segment to the left edge:
            // (80,100) heading to (120,60) with the edge at 100 becomes (100,80).
            if (start.x() < left && v.x() > start.x())
                start = {left, static_cast<int>(start.y() + static_cast<double>(v.y() - start.y()) *
                                                                (left - start.x()) /
                                                                (v.x() - start.x()))};
            // The entry point only moves the pen; if no visible vertex follows it, nothing is
            // drawn.
            path.To(start.x(), start.y(), pen);
            entering = false;
        }
        path.To(v.x(), v.y(), pen);
    }
    return true;
}

} // namespace vantor
