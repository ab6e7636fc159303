/*
 * Computes the layout numbers of the chart control: how the available height is split among the
 * bar-view windows, how that split is redone on resize, where the tabs go, which region a point
 * falls in, and which bars are visible. ProportionalRedivision falls back to DefaultDivision when
 * scaling loses too much height or overshoots. HitTest reads the heights that these two functions
 * store in `gsh`. SettleVisibleRange keeps its previous width, scale and left bar in VisibleRange
 * between calls, so it expects one call per paint with the current width.
 */
#include "chart/view/layout.h"

#include <algorithm>
#include <cmath>

namespace vantor {

// Entries at index n and beyond are left untouched. Example: n=3, avail=101 gives u=25, so the
// heights are 50, 25 and 25 (sum 100), and the bottom window gets the spare pixel to become 26.
void DefaultDivision(WindowHeights& gsh, int n, int avail) {
    n = std::clamp(n, 1, kMaxWindows);
    avail = std::max(avail, 0);
    // The main window counts as two units, so n windows share n+1 units; integer division leaves
    // fewer than n+1 pixels over, and those go to the bottom window.
    int u = avail / (n + 1);
    gsh[0] = 2 * u;
    int sum = gsh[0];
    for (int i = 1; i < n; ++i) {
        gsh[static_cast<size_t>(i)] = u;
        sum += u;
    }
    if (sum < avail) gsh[static_cast<size_t>(n - 1)] += avail - sum;
}

void ProportionalRedivision(WindowHeights& gsh, int n, int oldAvail, int newAvail) {
    n = std::clamp(n, 1, kMaxWindows);
    newAvail = std::max(newAvail, 0);
    if (oldAvail <= 0) {
        DefaultDivision(gsh, n, newAvail);
        return;
    }
    // Example: oldAvail 200 and newAvail 300 give f=1.5, so heights 100/50/50 become 150/75/75.
    // Truncation can only lose pixels unless the stored heights already summed to more than
    // oldAvail.
    double f = static_cast<double>(newAvail) / oldAvail;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        auto& h = gsh[static_cast<size_t>(i)];
        h = std::max(0, static_cast<int>(std::trunc(h * f)));
        sum += h;
    }
    // Example: newAvail 301 with a sum of 300 leaves a shortfall of 1, which is less than
    // 301/4=75, so the bottom window takes it. A shortfall of a whole default share or more
    // redivides from scratch.
    if (sum < newAvail) {
        if (newAvail - sum < newAvail / (n + 1))
            gsh[static_cast<size_t>(n - 1)] += newAvail - sum;
        else
            DefaultDivision(gsh, n, newAvail);
    } else if (sum > newAvail) {
        // Heights that were stored for a taller control never add up to more than there is.
        DefaultDivision(gsh, n, newAvail);
    }
}

TabStrip LayoutTabs(const std::vector<int>& textWidths, int controlWidth) {
    TabStrip s;
    int x = 0;
    for (int tw : textWidths) {
        // A tab is placed only if 20 pixels remain beyond its own 9-pixel padding. The first tab
        // that does not fit ends the loop and the filler starts at its x, so later tabs are not
        // placed even if they are narrower.
        if (controlWidth < x + tw + 29) {
            s.fillFrom = x;
            break;
        }
        s.x.push_back(x);
        s.width.push_back(tw + 9);
        x += tw + 9;
    }
    return s;
}

int TabAt(const TabStrip& strip, int x) {
    for (size_t i = 0; i < strip.x.size(); ++i)
        if (x >= strip.x[i] && x < strip.x[i] + strip.width[i]) return static_cast<int>(i);
    return -1;
}

namespace {
bool In(int x, int y, int l, int t, int r, int b) {
    return x >= l && x < r && y >= t && y < b;
}
} // namespace

// Board regions are tested in sequence and each match overwrites the previous one: the 2-pixel
// size grip straddling the board edge beats the tabs, the tabs beat the lower panel, and the lower
// panel beats the info area. On a miss, the chart width shrinks by the board and a 2-pixel gap.
HitResult HitTest(const HitLayout& lay, int x, int y) {
    HitResult res;
    int W = lay.width, H = lay.height;
    if (lay.showBoard) {
        int bx = W - lay.boardWidth;
        bool found = false;
        if (In(x, y, bx, 0, W, H)) {
            res.region = TWeiStyle::wsInfo;
            res.clearCursor = true;
            found = true;
        }
        if (In(x, y, bx, lay.jHeight, W, H - kTabHeight)) {
            res.region = TWeiStyle::wsFenJia;
            res.clearCursor = true;
            found = true;
        }
        if (In(x, y, bx, H - kTabHeight, W, H)) {
            res.region = TWeiStyle::wsBTab;
            found = true;
        }
        if (In(x, y, bx - 1, 0, bx + 1, H)) {
            res.region = TWeiStyle::wsBSize;
            found = true;
        }
        if (found) return res;
        W = W - lay.boardWidth - 2;
    }
    // In the tick view, the splitter band spanning rows fsh-1 and fsh across the full width
    // overrides the window regions; the right scale column outside it stays wsNone.
    if (lay.tickView) {
        int r = ScaleWidth(lay.fsRightScale);
        if (In(x, y, 0, 0, W - r, lay.fsh)) res.region = TWeiStyle::wsFS;
        if (In(x, y, 0, lay.fsh, W - r, H)) res.region = TWeiStyle::wsVol;
        if (In(x, y, 0, lay.fsh - 1, W, lay.fsh + 1)) res.region = TWeiStyle::wsFSize;
        return res;
    }
    bool tabBand = In(x, y, 0, H - kTabHeight, W, H);
    // With a single window, any point outside the tab band is wsGS1, window 0, including points
    // over its scales.
    if (lay.windows <= 1) {
        res.region = tabBand ? TWeiStyle::wsTab : TWeiStyle::wsGS1;
        if (!tabBand) res.window = 0;
        return res;
    }
    if (tabBand) {
        res.region = TWeiStyle::wsTab;
        return res;
    }
    // Each window claims its height minus one row at top and bottom, which leaves those rows to
    // the boundary loop below. Example: heights 50 and 25 give window 0 rows 1..48 and window 1
    // rows 51..73.
    int t = 0;
    for (int i = 0; i < lay.windows; ++i) {
        int r = ScaleWidth(lay.rightScale[static_cast<size_t>(i)]);
        int h = lay.gsh[static_cast<size_t>(i)];
        if (In(x, y, 0, t + 1, W - r, t + h - 1)) {
            res.region = static_cast<TWeiStyle>(static_cast<int>(TWeiStyle::wsGS1) + i);
            res.window = i;
            return res;
        }
        t += h;
    }
    // The boundary between windows i-1 and i sits at y=t and covers rows t-1 and t. With heights
    // 50 and 25, rows 49 and 50 return boundary 0; right-scale columns and other misses stay
    // wsNone.
    t = lay.gsh[0];
    for (int i = 1; i < lay.windows; ++i) {
        int r = ScaleWidth(lay.rightScale[static_cast<size_t>(i)]);
        if (In(x, y, 0, t - 1, W - r, t + 1)) {
            res.region = TWeiStyle::wsKSize;
            res.boundary = i - 1;
            return res;
        }
        t += lay.gsh[static_cast<size_t>(i)];
    }
    return res;
}

int SettleVisibleRange(VisibleRange& r, int width, int margins, int len) {
    int P = std::max(width - margins, 0);
    if (r.scale < 1) r.scale = 1;
    int n = P / r.scale;
    // Halving happens once only. Example: P=15 with scale 5 gives n=3, so scale becomes 2 and n=7.
    if (n < 4) {
        r.scale = std::max(r.scale / 2, 1);
        n = P / r.scale;
    }
    // This keeps the bar at the right edge fixed: leftBar = old bar count + oldLeftBar - n.
    // Example: old width 500, margins 104, oldScale 5 give 79 bars; with oldLeftBar 100 and a new
    // n of 60, leftBar becomes 119.
    if (r.oldWidth != width) {
        // A chart never painted before has no right edge to keep.
        if (r.oldWidth > 0 && r.oldScale >= 1)
            r.leftBar = std::max(r.oldWidth - margins, 0) / r.oldScale + r.oldLeftBar - n;
        r.oldWidth = width;
    }
    if (r.oldScale != r.scale) {
        // This uses the new P with the old scale, so the right edge is held across a zoom. Neither
        // branch updates oldLeftBar.
        if (r.oldScale >= 1) r.leftBar = P / r.oldScale + r.oldLeftBar - n;
        r.oldScale = r.scale;
    }
    // This removes blank space right of the last bar; with fewer bars than fit (len < n), leftBar
    // drops to 0.
    if (len < n + r.leftBar) r.leftBar = std::max(len - n, 0);
    if (r.leftBar < 0) r.leftBar = 0;
    return n;
}

} // namespace vantor
