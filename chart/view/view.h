#pragma once
// The chart view: how the document is shown — the control's size and pixel density, the
// division of its height among the windows, the visible bars, the cursor lines and the
// cursor-information window, the look (scales, tab strip, board, colours, fonts), and the
// rendered image with the base the cursor layer restores from. The chart (TGP) owns one;
// the layout is settled when the chart is marked, the pixels rendered on demand.

#include <QImage>
#include <QRect>
#include <array>
#include <string>
#include <vector>

#include "chart/document/chart_window.h"
#include "chart/view/layout.h"

namespace vantor {

// The cursor-information window: shown (BZ) and not yet placed (First).
struct HintState {
    bool BZ = false, First = true;
};

struct ChartView {
    // --- size and division ---
    int width = 0, height = 10;
    double ratio = 1; // device pixels per pixel
    WindowHeights GSH{};
    int FSH = 0, VOLH = 0; // the tick view's price and volume windows
    int OLDWD = 0, OLDHD = 0;
    VisibleRange range; // FLeftBar, FScale and their values at the last paint
    bool FShowFs = false;

    // --- cursor and hint ---
    int curx = -1, cury = -1;
    bool ShowHint = false;
    std::string Hint;
    HintState FHint;

    // --- look ---
    std::vector<std::string> FTabList; // the tab strip's captions and formula names
    int FTabType = 0;
    int FTABH = kTabHeight;
    TabStrip tabs; // where the tabs were drawn
    bool FShowBoard = true, FShowTab = true, FShowTop = true, FShowBottom = true, FShowLeft = true,
         FShowRight = true, FShowCurWindow = true, FShowHighLow = true, FShowBar3d = true,
         FShowMenu = true;
    int FBoardWidth = 200, FJHeight = 0;
    int FInfoType = 0, FInfoWidth = 0; // the board's panel (0 分笔, 1 分价, 2 跟踪), tab width
    FontStyle FBoardFont{"宋体", 14, kWhite, false};
    TColor FLineColor = kMaroon, FFillColor = kBlue, FColor = kBlack;
    BackStyle FFillStyle = wNone;
    TKStyple FKstyle = ksBar;
    FontStyle FFont{"Arial", 15, kYellow, false};

    // --- rendering ---
    QImage FCache; // the control's image
    bool dirty = true;
    int repaintCount = 0;
    int updateLock = 0;
    // The cursor layer: the painting without cursor lines, what the last lines covered and
    // the bars the title readouts show.
    QImage FBase;
    bool baseInCache = false; // FCache holds the base, FBase is out of date
    std::vector<QRect> cursorDamage;
    std::array<int, kMaxWindows> readoutKey{};
    bool cursorDirty = false;
};

} // namespace vantor
