// The chart's mouse: the region under a point (one hit-test layout), a press selecting the
// current window and clicking tabs, dragging a splitter or panning, and the tab strip.

#include <algorithm>

#include "chart/input/navigation.h"
#include "chart/tgp.h"

namespace vantor {

// --- regions and mouse ---

HitLayout TGP::CurrentHitLayout() const {
    // Copies the sizes the pure hit test needs from the view and the document, so HitTest and
    // MouseMove's splitter drag test the same layout.
    HitLayout lay;
    lay.width = view_.width;
    lay.height = view_.height;
    lay.showBoard = view_.FShowBoard;
    lay.boardWidth = view_.FBoardWidth;
    lay.jHeight = view_.FJHeight;
    lay.tickView = view_.FShowFs;
    lay.fsh = view_.FSH;
    lay.fsRightScale = doc_.FS_Main->settings_.ShowRight;
    lay.windows = doc_.FTechWindows;
    lay.gsh = view_.GSH;
    // The right-scale flag is copied for all kMaxWindows windows, shown or not.
    for (int i = 0; i < kMaxWindows; ++i)
        lay.rightScale[static_cast<size_t>(i)] =
            doc_.GS[static_cast<size_t>(i)]->settings_.ShowRight;
    return lay;
}

HitResult TGP::HitTest(int x, int y) {
    HitResult r = vantor::HitTest(CurrentHitLayout(), x, y);
    in_.FWeiStyle = r.region;
    // The window is reset first and then set by region, with later checks winning. In the bar view
    // with at most one technical window, every region outside the board maps to K_Main.
    in_.FCurWindow = nullptr;
    if (r.clearCursor) view_.curx = view_.cury = -1;
    if (r.region == TWeiStyle::wsFS) in_.FCurWindow = doc_.FS_Main;
    if (r.region == TWeiStyle::wsVol) in_.FCurWindow = doc_.FS_VOL;
    if (r.window >= 0) in_.FCurWindow = doc_.GS[static_cast<size_t>(r.window)];
    bool board = r.region == TWeiStyle::wsInfo || r.region == TWeiStyle::wsFenJia ||
                 r.region == TWeiStyle::wsBTab || r.region == TWeiStyle::wsBSize;
    if (!view_.FShowFs && doc_.FTechWindows <= 1 && !board) in_.FCurWindow = doc_.K_Main;
    return r;
}

void TGP::MouseDown(int x, int y, bool right) {
    // Only a left press records MPress, so a right press never starts a drag. FlastWindow is the
    // window delLastline removes from.
    if (!right) in_.MPress = {x, y};
    HitResult r = HitTest(x, y);
    in_.FlastWindow = in_.FCurWindow;
    // A drawing tool sees the left press before the tabs and before window selection.
    if (!right && ToolPress(x, y)) return;
    if (r.region == TWeiStyle::wsTab) {
        if (!right) ClickTab(x);
        return;
    }
    if (r.region == TWeiStyle::wsBTab) {
        if (!right) ClickBoardTab(x);
        return;
    }
    if (r.region == TWeiStyle::wsFS || r.region == TWeiStyle::wsVol) {
        bool fs = r.region == TWeiStyle::wsFS;
        // Returns without redrawing when the pressed tick window is already the current one.
        if (doc_.FS_Main->settings_.CurGS == fs && doc_.FS_VOL->settings_.CurGS == !fs) return;
        doc_.FS_Main->settings_.CurGS = fs;
        doc_.FS_VOL->settings_.CurGS = !fs;
        ReDraw();
    } else if (r.window >= 0) {
        // Likewise, pressing the technical window that is already current causes no redraw.
        if (doc_.CURGS == r.window && doc_.GS[static_cast<size_t>(doc_.CURGS)]->settings_.CurGS)
            return;
        doc_.CURGS = r.window;
        ClampCurrent();
        ReDraw();
    }
}

void TGP::MouseMove(int x, int y, bool buttonDown) {
    if (ToolMove(x, y, buttonDown)) return;
    // Moves while another window has the focus are ignored (headless: no focus test).
    if (HasFocus && !HasFocus() && !(HintIsForeground && HintIsForeground())) return;
    const bool moved = view_.curx != x || view_.cury != y;
    view_.curx = x;
    view_.cury = y; // the mouse takes the cursor over
    // With no button down, or no press recorded (-1, -1), a move only updates the region and the
    // cursor. The moved test keeps an unchanged position from counting as a cursor move.
    if (!buttonDown || (in_.MPress.x() == -1 && in_.MPress.y() == -1)) {
        HitTest(x, y);
        if (ShowCursor() && moved) CursorMoved();
        return;
    }
    switch (in_.FWeiStyle) {
    case TWeiStyle::wsBSize: {
        // The board width is measured from the right edge and accepted only strictly between 150
        // and four fifths of the width. At width 1000, x 700 gives 300, but x 150 gives 850 and is
        // refused.
        int d = view_.width - x;
        if (!(d > 150 && d < view_.width * 4 / 5) || d == view_.FBoardWidth) return;
        view_.FBoardWidth = d;
        break;
    }
    case TWeiStyle::wsFSize: {
        // The height changes by the distance since the last accepted step, which is why MPress.y
        // follows the mouse. The volume window takes the rest of the height.
        int h = y + view_.FSH - in_.MPress.y();
        if (!(h > 100 && h < view_.height * 4 / 5)) return;
        view_.FSH = h;
        view_.VOLH = view_.height - h;
        in_.MPress.setY(y);
        break;
    }
    case TWeiStyle::wsKSize: {
        if (doc_.FTechWindows < 2) return;
        // The boundary under the press, in the layout as it stands after the last step.
        HitResult b = vantor::HitTest(CurrentHitLayout(), in_.MPress.x(), in_.MPress.y());
        if (b.region != TWeiStyle::wsKSize) return;
        // The two windows beside boundary k trade dy and keep their sum: 200 and 100 with dy -50
        // become 150 and 150. A step that would leave either at 20 or less is refused.
        int k = b.boundary, dy = y - in_.MPress.y();
        auto& a = view_.GSH[static_cast<size_t>(k)];
        auto& n = view_.GSH[static_cast<size_t>(k + 1)];
        if (a + dy <= 20 || n - dy <= 20) return;
        a += dy;
        n -= dy;
        in_.MPress.setY(y);
        break;
    }
    default: {
        // Dragging right lowers leftBar: leftBar 50, a press at x 300 and x 310 give 40. MPress.x
        // follows the mouse even when the result is unchanged.
        int left = PannedLeftBar(view_.range.leftBar, in_.MPress.x(), x);
        in_.MPress.setX(x);
        if (left == view_.range.leftBar) return;
        view_.range.leftBar = left;
        break;
    }
    }
    ReDraw();
}

void TGP::ContextMenu(int x, int y) {
    // The command menu comes with the chart's commands; the press selected the window.
    HitTest(x, y);
}

void TGP::ClickTab(int x) {
    Render(); // the tabs where the control shows them
    int i = TabAt(view_.tabs, x);
    if (i < 0 || static_cast<size_t>(i) >= view_.FTabList.size()) return;
    // Tabs 0 to 2 choose the tab type and rebuild the list. Later tabs are loaded into the current
    // technical window, with a redraw only when LoadWfc returns true.
    if (i <= 2) {
        if (i == view_.FTabType) return;
        view_.FTabType = i;
        RebuildTabList();
        ReDraw();
        return;
    }
    if (LoadWfc(doc_.GS[static_cast<size_t>(doc_.CURGS)], view_.FTabList[static_cast<size_t>(i)]))
        ReDraw();
}

} // namespace vantor
