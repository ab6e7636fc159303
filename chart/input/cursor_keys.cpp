// The chart's cursor and navigation: showing the cross-hair and its information window,
// the arrow keys, Enter, the double click, the wheel and the loss of the focus. The
// arithmetic is in navigation.cpp; the windows draw the cross-hair from curx and cury.

#include <Qt>
#include <algorithm>

#include "chart/input/navigation.h"
#include "chart/tgp.h"

namespace vantor {

// When moveMouse is set, OnMovePointerAway runs first. The hint goes to (80, FSH/2+10) in the tick
// view and to (30, two thirds of the first window's height) in the bar view. FHint.First is passed
// and then cleared, so only the first showing carries it.
void TGP::ShowCursorHint(bool moveMouse) {
    if (moveMouse && OnMovePointerAway) OnMovePointerAway();
    const bool ticks = view_.FShowFs;
    const int x = ticks ? 80 : 30, y = ticks ? view_.FSH / 2 + 10 : view_.GSH[0] * 2 / 3;
    if (OnHintShow) OnHintShow(x, y, ticks ? kHintHeightTicks : kHintHeightBars, view_.FHint.First);
    view_.FHint.First = false;
    view_.FHint.BZ = true;
    view_.dirty = true; // the readout is filled in with the next painting
}

void TGP::HintHide() {
    if (OnHintHide) OnHintHide();
    view_.FHint.BZ = false;
}

// Hiding sets curx and cury to -1 so no window draws the cross-hair, while showing opens the hint
// only if BZ says it is closed. In both cases every window's Cursor setting follows v.
void TGP::SetShowCursor(bool v) {
    if (!v) {
        HintHide();
        view_.curx = view_.cury = -1;
    } else if (!view_.FHint.BZ) {
        ShowCursorHint(false);
    }
    ForAll([v](ChartWindow& w) { w.settings_.Cursor = v; });
    ReDraw();
}

void TGP::SetKeyboardCursor(int bar) {
    view_.curx = bar;
    // -2 marks a cursor set by keys rather than a pixel row, which is what MouseMove stores; a
    // hidden cursor uses -1 instead.
    view_.cury = -2;
    SetShowCursor(true);
}

bool TGP::HostNavigationKey(int qtKey) {
    if (view_.FShowFs) return false;
    // Visible bars are the plot width without the board and the scale margins, divided by the bar
    // width. For example, 600 px at scale 6 gives 100, so PageUp from leftBar 250 lands on 150.
    const int W = view_.width - (view_.FShowBoard ? view_.FBoardWidth : 0);
    const int plot =
        W - BarViewMargins(doc_.K_Main->settings_.ShowLeft, doc_.K_Main->settings_.ShowRight);
    const int visible = plot / std::max(view_.range.scale, 1);
    switch (qtKey) {
    case Qt::Key_Home:
        view_.range.leftBar = 0;
        SetKeyboardCursor(0);
        return true;
    case Qt::Key_End:
        view_.range.leftBar = BarCount(); // the visible-range rule shows the last screen
        SetKeyboardCursor(BarCount() - 1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        view_.range.leftBar =
            PagedLeftBar(view_.range.leftBar, visible, qtKey == Qt::Key_PageUp ? -1 : 1);
        ReDraw();
        return true;
    default:
        return false;
    }
}

void TGP::FocusLost() {
    // If the focus moved into the hint window itself, the cursor stays; otherwise it is hidden.
    // The press is forgotten either way, so a drag cannot resume when the focus returns.
    if (!(HintIsForeground && HintIsForeground())) {
        HintHide();
        view_.curx = view_.cury = -1;
    }
    in_.MPress = {-1, -1};
    ReDraw();
}

std::string TGP::CursorHintText() {
    Render(); // the windows' cursor bar and value are those of the current picture
    if (view_.FShowFs)
        return TickReadout(*doc_.FS_Main->prog(), doc_.FS_Main->curLeft_,
                           doc_.FS_Main->settings_.Prevclose);
    return BarReadout(*doc_.K_Main->prog(), doc_.K_Main->curLeft_, doc_.K_Main->settings_.ZhouQi,
                      doc_.K_Main->curValue_, doc_.K_Main->settings_.FQuan);
}

void TGP::ArrowKey(bool left) {
    Render(); // the cursor bar as the current picture shows it
    // Keys move FS_Main's cursor in the tick view and K_Main's in the bar view; curLeft_ is the
    // bar the Render above left the cursor on.
    ChartWindow* t = view_.FShowFs ? doc_.FS_Main : doc_.K_Main;
    const bool shown = ShowCursor();
    // If neither the cursor nor the hint is shown, the hint opens first, with the pointer moved
    // away.
    if (!shown && !view_.FHint.BZ) ShowCursorHint(true);
    const int count = t->prog()->DataLen();
    if (view_.FShowFs) {
        view_.curx = left ? TickStepLeft(shown, t->curLeft_, count, doc_.FfsCount)
                          : TickStepRight(shown, t->curLeft_, count, doc_.FfsCount);
    } else {
        // Bar steps scroll the view when the cursor would leave the span running from the left
        // scale plus kBarInset to W minus kBarInset.
        const int W = view_.width - (view_.FShowBoard ? view_.FBoardWidth : 0);
        KeyCursor k =
            left
                ? StepLeft(shown, t->curLeft_, count, view_.range.leftBar)
                : StepRight(shown, t->curLeft_, count, view_.range.leftBar, view_.range.scale,
                            ScaleWidth(doc_.K_Main->settings_.ShowLeft) + kBarInset, W - kBarInset);
        view_.curx = k.bar;
        view_.range.leftBar = k.leftBar;
    }
    // oldLeftBar is the first bar last painted, so a scroll needs the full redraw of SetShowCursor
    // rather than CursorMoved.
    const bool scrolled = !view_.FShowFs && view_.range.leftBar != view_.range.oldLeftBar;
    view_.cury = -2;
    in_.FCurWindow = t;
    if (shown && view_.FHint.BZ && !scrolled)
        CursorMoved(); // only the cursor moved
    else
        SetShowCursor(true);
}

bool TGP::KeyDown(int qtKey, bool shift, bool ctrl) {
    (void)shift;
    if (ToolKey(qtKey, ctrl)) return true; // Escape, Delete, Ctrl+A of the drawing tools
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Zoom works only in the bar view. An unchanged scale returns false so the host can use
        // the key.
        if (view_.FShowFs) return false;
        const int W = view_.width - (view_.FShowBoard ? view_.FBoardWidth : 0);
        const int s =
            qtKey == Qt::Key_Up ? ZoomedIn(view_.range.scale, W) : ZoomedOut(view_.range.scale);
        if (s == view_.range.scale) return false;
        view_.range.scale = s;
        ReDraw();
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Arrow keys act only while hints are enabled.
        if (!view_.ShowHint) return false;
        ArrowKey(qtKey == Qt::Key_Left);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter reports only in the bar view with a cursor shown. It counts as handled even when
        // DateOfBar finds nothing, as on bar 0.
        if (view_.FShowFs || !ShowCursor()) return false;
        Render();
        int date = 0;
        float price = 0;
        if (DateOfBar(*doc_.K_Main->prog(), doc_.K_Main->curLeft_, date, price) && OnGPDate)
            OnGPDate(date, price);
        return true;
    }
    default:
        return false;
    }
}

void TGP::DblClick(int x, int y) {
    HitTest(x, y);
    // In wsGS1 or wsFS with hints on, a double click toggles the cursor. Other regions, or hints
    // off, go to OnGPDBClick with the region.
    const bool cursorRegion = in_.FWeiStyle == TWeiStyle::wsGS1 || in_.FWeiStyle == TWeiStyle::wsFS;
    if (view_.ShowHint && cursorRegion) {
        if (view_.FHint.BZ) {
            SetShowCursor(false);
        } else {
            ShowCursorHint(false);
            SetShowCursor(true);
        }
        return;
    }
    if (OnGPDBClick) OnGPDBClick(in_.FWeiStyle);
}

void TGP::MouseWheel(int delta, int x, int y) {
    (void)x;
    (void)y;
    // Only deltas of exactly +120 or -120 act: a 240 or 60 step does nothing.
    if (delta == 120 && OnMouseWheelUp) OnMouseWheelUp();
    if (delta == -120 && OnMouseWheelDown) OnMouseWheelDown();
}

} // namespace vantor
