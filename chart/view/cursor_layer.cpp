// The cursor layer of the bar view. A full painting leaves the windows without their cursor
// lines in FBase and draws the lines over a copy; a cursor move restores the rectangles the
// last lines covered from FBase, repaints the title rows of the windows whose readouts
// moved to another bar, and draws the new lines. A move costs a few rows and columns of
// pixels instead of a repaint of every window. The copy into FBase is taken only when a
// cursor line is about to be drawn over the painting: until then the painting itself is the
// base, and a repaint without a cursor copies nothing.

#include <climits>
#include <cmath>
#include <cstring>

#include "chart/tgp.h"
#include "chart/view/paint_context.h"
#include "chart/view/window_frame.h"

namespace vantor {

namespace {

// The bar the title readouts show (INT_MIN: the last visible bar, no cursor).
int ReadoutKey(const ChartWindow& w, const WindowFrame& f) {
    if (!w.Settings().Cursor || f.cursorX == -1) return INT_MIN;
    return static_cast<int>(std::floor((f.cursorX - f.g.X1) / f.scale));
}

void CopyRows(const QImage& from, QImage& to, int y0, int y1) {
    y0 = std::max(y0, 0);
    y1 = std::min({y1, from.height(), to.height()});
    const auto n = static_cast<size_t>(std::min(from.bytesPerLine(), to.bytesPerLine()));
    for (int y = y0; y < y1; ++y) std::memcpy(to.scanLine(y), from.constScanLine(y), n);
}

void CopyRect(const QImage& from, QImage& to, QRect r) {
    r = r.intersected(from.rect()).intersected(to.rect());
    if (r.isEmpty()) return;
    const auto n = static_cast<size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * 4, from.constScanLine(y) + r.left() * 4, n);
}

} // namespace

bool TGP::CursorLayered() const {
    return !view_.FShowFs && view_.ratio == 1 && view_.FFillStyle == wNone;
}

void TGP::CursorMoved() {
    if (view_.updateLock > 0) {
        view_.dirty = true;
        return;
    }
    view_.cursorDirty = true;
    SettleFrame();
}

void TGP::KeepBaseAndDrawCursor(int W) {
    view_.baseInCache = true;
    view_.cursorDamage.clear();
    DrawCursorLayer(W, false);
}

void TGP::TakeBase() {
    if (!view_.baseInCache) return;
    view_.baseInCache = false;
    if (view_.FBase.size() != view_.FCache.size() || view_.FBase.format() != view_.FCache.format())
        view_.FBase = view_.FCache.copy();
    else
        CopyRows(view_.FCache, view_.FBase, 0, view_.FCache.height());
}

bool TGP::RenderCursorLayer() {
    const int W = view_.width - (view_.FShowBoard ? view_.FBoardWidth : 0);
    if (!CursorLayered() || (!view_.baseInCache && view_.FBase.size() != view_.FCache.size()) ||
        W < 10 || view_.height < 10)
        return false;
    view_.cursorDirty = false;
    // With the base still in the cache no cursor line has been drawn over it: no damage.
    for (const QRect& r : view_.cursorDamage) CopyRect(view_.FBase, view_.FCache, r);
    view_.cursorDamage.clear();
    DrawCursorLayer(W, true);
    ++view_.repaintCount;
    if (view_.FHint.BZ && OnHintText) OnHintText(doc_.FSTKNAME, CursorHintText());
    return true;
}

void TGP::DrawCursorLayer(int W, bool repaintTitles) {
    int y = 0;
    for (int i = 0; i < doc_.FTechWindows; ++i) {
        ChartWindow* w = doc_.GS[static_cast<size_t>(i)];
        const int h = view_.GSH[static_cast<size_t>(i)];
        if (h <= 0 || y + h > view_.FCache.height() || !w->prog()) {
            y += std::max(h, 0);
            continue;
        }
        const int cy = view_.cury == -2 ? -2 : (view_.cury > y ? view_.cury - y : -1);
        const WindowFrame f = ComputeFrame(
            *w, *w->prog(),
            RequestFor(*w, W, h, view_.range.leftBar, view_.range.scale, view_.curx, cy, 0, y));
        w->curLeft_ = f.curBar;
        w->curValue_ = f.curValue;
        const int key = ReadoutKey(*w, f);
        auto& kept = view_.readoutKey[static_cast<size_t>(i)];
        if (repaintTitles && key != kept && w->settings_.ShowTop) {
            TakeBase();
            // The title rows only: the window painted whole into a view of its top rows,
            // everything below them falls outside and is left as it is.
            const int rows = std::min(f.g.T, h);
            QImage top(view_.FBase.scanLine(y), W, rows, view_.FBase.bytesPerLine(),
                       view_.FBase.format());
            top.fill(ToQColor(view_.FColor));
            WindowFrame base = f;
            base.cursorLines = false;
            DrawLine(*w, base, top, view_.FColor);
            CopyRows(view_.FBase, view_.FCache, y, y + rows);
        }
        kept = key;
        if (f.cursorLines) TakeBase();
        QImage band(view_.FCache.scanLine(y), W, h, view_.FCache.bytesPerLine(),
                    view_.FCache.format());
        DrawCursorLines(*w, f, band, view_.FColor, view_.cursorDamage);
        y += h;
    }
}

} // namespace vantor
