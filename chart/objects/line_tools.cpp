// The drawing tools of the chart: placing a new object with the mouse, selecting and moving
// objects by their body or a control square, deleting, clearing and hiding them.

#include <Qt>
#include <algorithm>
#include <cmath>

#include "chart/objects/line_geometry.h"
#include "chart/objects/object_file.h"
#include "chart/tgp.h"

namespace vantor {

int ObjectPlot::IndexAt(int x) const {
    const double s = scale > 0 ? scale : 1;
    // Gives trunc((x-L)/scale)+leftBar, with a non-positive scale treated as 1: x 73, L 40, scale
    // 5 and leftBar 20 give 26.
    return static_cast<int>(std::trunc((x - L) / s)) + leftBar;
}

double ObjectPlot::ValueAt(int y) const {
    // A flat plot returns maxValue instead of dividing by zero. T 0, B 100, max 20, min 10 and y
    // 25 give 17.5.
    if (B == T) return maxValue;
    return maxValue - (y - T) * (maxValue - minValue) / (B - T);
}

QPoint ObjectPlot::Clamp(QPoint p) const {
    // The std::max calls keep each lower bound at or below its upper bound, as std::clamp
    // requires, even when the plot has collapsed. x stops at R-1, while y may reach B.
    return {std::clamp(p.x(), L, std::max(L, R - 1)), std::clamp(p.y(), T, std::max(T, B))};
}

int TGP::WindowHeight(const ChartWindow* w) const {
    if (!w) return 0;
    // 0 means the window is not shown in the current view; ToolPress refuses such windows.
    if (view_.FShowFs) return w == doc_.FS_Main ? view_.FSH : w == doc_.FS_VOL ? view_.VOLH : 0;
    for (int i = 0; i < doc_.FTechWindows; ++i)
        if (doc_.GS[static_cast<size_t>(i)] == w) return view_.GSH[static_cast<size_t>(i)];
    return 0;
}

void TGP::StartTool(int kind, const std::string& hint) {
    // Ending any tool first drops a half-placed object before the new template replaces it.
    EndTool();
    XXLine t;
    t.FType = kind;
    t.FName = hint;
    t.FPointCount = PointCountOf(kind);
    t.FColor = RGBColor(255, 255, 0);
    t.FLineWidth = 1;
    t.FLineType = psSolid;
    t.FFontSize = 8;
    in_.tool.line = {t, {}, 0};
    in_.tool.mode = ctDrawLine;
    ReDraw();
}

void TGP::EndTool() {
    // The mode resets only while drawing, so a move in progress keeps ctPan or ctEdit.
    if (in_.tool.window) in_.tool.window->preview_ = nullptr;
    in_.tool.line.placed = 0;
    if (in_.tool.mode == ctDrawLine) in_.tool.mode = ctNone;
    ReDraw();
}

void TGP::ClearLine() {
    // Clears every object in every window, whether user objects or not.
    ForAll([](ChartWindow& w) { w.lines_.clear(); });
    ReDraw();
    ObjectsChanged();
}

void TGP::delLastline() {
    // Removes the newest object of the window under the last press; does nothing without one.
    if (!in_.FlastWindow || in_.FlastWindow->lines_.empty()) return;
    in_.FlastWindow->lines_.pop_back();
    ReDraw();
    ObjectsChanged();
}

void TGP::HideLine(bool value) {
    ForAll([value](ChartWindow& w) { w.showLine_ = value; });
    ReDraw();
}

std::array<std::vector<XXLine>, kMaxWindows> TGP::UserObjects() const {
    std::array<std::vector<XXLine>, kMaxWindows> out;
    // Slot i of the result matches GS[i] and holds only that window's user objects.
    for (size_t i = 0; i < doc_.GS.size(); ++i)
        for (const XXLine& o : doc_.GS[i]->lines_)
            if (IsUserObject(o)) out[i].push_back(o);
    return out;
}

void TGP::SetUserObjects(const std::array<std::vector<XXLine>, kMaxWindows>& objects) {
    EndTool();
    for (size_t i = 0; i < doc_.GS.size(); ++i) {
        // Only user objects are replaced; other objects stay in place.
        std::erase_if(doc_.GS[i]->lines_, [](const XXLine& o) { return IsUserObject(o); });
        for (XXLine o : objects[i]) {
            if (o.FWhen[0] == 0) PinObject(o); // an older file names bars, not moments
            doc_.GS[i]->lines_.push_back(o);
        }
    }
    PlaceObjects();
    ReDraw();
}

int TGP::CurWindowObjectCount() const {
    return in_.FCurWindow ? static_cast<int>(in_.FCurWindow->lines_.size()) : 0;
}

bool TGP::ToolPress(int x, int y) {
    ChartWindow* w = in_.FCurWindow;
    // A window takes objects only where it was painted with a plot: never a window of no
    // height or one of the view not shown.
    const bool usable =
        w && w->settings_.ShowFs == view_.FShowFs && WindowHeight(w) > 0 && w->plot_.valid;
    if (in_.tool.mode == ctDrawLine) {
        // The first press anchors all three slots at the clamped point, so unplaced ones draw
        // there. While placed > 0, further presses are swallowed.
        if (in_.tool.line.placed == 0 && usable) {
            in_.tool.window = w;
            in_.tool.line.points.fill(w->plot_.Clamp({x, y}));
            in_.tool.line.placed = 1;
            w->preview_ = &in_.tool.line;
            ReDraw();
        }
        return true; // the tool owns the press, whatever lies under it
    }
    if (!usable) return false;
    in_.tool.oldx = x;
    in_.tool.oldy = y;
    in_.tool.window = w;
    // Noted so that a press which only deselects still redraws.
    const bool hadSelection =
        std::any_of(w->lines_.begin(), w->lines_.end(), [](const XXLine& o) { return o.Bedit; });
    const Grab grab = SelectAt(w->lines_, x, y);
    // A body grab becomes ctPan, a square ctEdit, and nothing ctNone.
    in_.tool.mode = grab == Grab::Body ? ctPan : grab == Grab::Square ? ctEdit : ctNone;
    if (hadSelection || grab != Grab::None) ReDraw();
    // Returns false so MouseDown goes on to select the window.
    return false;
}

bool TGP::ToolMove(int x, int y, bool buttonDown) {
    // The last position is kept for MouseUp(-1, -1).
    in_.tool.lastx = x;
    in_.tool.lasty = y;
    ChartWindow* w = in_.tool.window;
    if (in_.tool.mode == ctDrawLine) {
        if (in_.tool.line.placed == 0 || !w) return false;
        // The slot that follows the mouse is placed, capped at 2, so after the first press it is
        // slot 1.
        in_.tool.line.points[static_cast<size_t>(std::min(in_.tool.line.placed, 2))] =
            w->plot_.Clamp({x, y});
        ReDraw();
        return true;
    }
    if ((in_.tool.mode != ctPan && in_.tool.mode != ctEdit) || !buttonDown || !w) return false;
    const ObjectPlot& pl = w->plot_;
    // Offsets run from the press, not the last move, with y flipped so upward is positive;
    // MoveSelected works from the positions noted at the press.
    MoveSelected(w->lines_, in_.tool.mode == ctPan ? Grab::Body : Grab::Square, x - in_.tool.oldx,
                 in_.tool.oldy - y, pl.scale, FScale(), pl.maxValue - pl.minValue, pl.B - pl.T);
    ReDraw();
    return true;
}

bool TGP::ToolRelease(int x, int y) {
    ChartWindow* w = in_.tool.window;
    if (in_.tool.mode == ctPan || in_.tool.mode == ctEdit) {
        bool moved = false;
        if (w)
            for (XXLine& o : w->lines_) {
                // Compares each object with its position at the press, makes the new position the
                // baseline and re-pins user objects. ObjectsChanged fires only on real movement.
                moved = moved || o.FXX != o.oldfxx || o.FYY != o.oldfyy;
                o.oldfxx = o.FXX;
                o.oldfyy = o.FYY;
                if (IsUserObject(o)) PinObject(o);
            }
        in_.tool.mode = ctNone;
        if (moved) ObjectsChanged();
        return true;
    }
    if (in_.tool.mode != ctDrawLine || in_.tool.line.placed == 0 || !w) return false;
    LinePreview& pv = in_.tool.line;
    const ObjectPlot& pl = w->plot_;
    // Unplaced slots take the release point.
    for (int k = pv.placed; k < 3; ++k) pv.points[static_cast<size_t>(k)] = pl.Clamp({x, y});
    // A three-point kind is anchored at the press (placed 1) and the release (2), and finishes on
    // a later release. One- and two-point kinds finish at the first release.
    if (++pv.placed < pv.tpl.FPointCount) {
        ReDraw();
        return true;
    }
    // The last point: the tool ends and the object joins the window.
    in_.tool.mode = ctNone;
    w->preview_ = nullptr;
    XXLine o = pv.tpl;
    pv.placed = 0;
    // OnAddText edits a copy, and only colour, text and font size are taken when it returns true.
    // On false the object is still added with the template's values.
    if (o.FType == kText && OnAddText) {
        XXLine asked = o;
        if (OnAddText(asked)) {
            o.FColor = asked.FColor;
            o.FString = asked.FString;
            o.FFontSize = asked.FFontSize;
        }
    }
    // All three slots are converted to bar index and value, even for kinds that use fewer.
    for (size_t k = 0; k < 3; ++k) {
        o.FXX[k] = pl.IndexAt(pv.points[k].x());
        o.FYY[k] = static_cast<float>(pl.ValueAt(pv.points[k].y()));
    }
    o.oldfxx = o.FXX;
    o.oldfyy = o.FYY;
    // The new object starts unselected, with no grabbed square.
    o.Bedit = false;
    o.nCtrPt = -1;
    PinObject(o);
    w->lines_.push_back(o);
    ReDraw();
    ObjectsChanged();
    return true;
}

bool TGP::ToolKey(int qtKey, bool ctrl) {
    // Escape is consumed only while drawing.
    if (qtKey == Qt::Key_Escape && in_.tool.mode == ctDrawLine) {
        EndTool();
        return true;
    }
    ChartWindow* w = in_.FCurWindow ? in_.FCurWindow : CurrentWindow();
    if (!w) return false;
    if (qtKey == Qt::Key_Delete) {
        // Deletes the selected objects. It returns true only when something was removed, so
        // otherwise the key passes on.
        const auto n = std::erase_if(w->lines_, [](const XXLine& o) { return o.Bedit; });
        if (n > 0) {
            ReDraw();
            ObjectsChanged();
        }
        return n > 0;
    }
    if (ctrl && qtKey == Qt::Key_A) {
        // Selects every object of the window, and the key counts as handled even when there are
        // none.
        for (XXLine& o : w->lines_) o.Bedit = true;
        ReDraw();
        return true;
    }
    return false;
}

void TGP::MouseUp(int x, int y) {
    // (-1, -1) means no position was given, so the last move's position is used.
    if (x == -1 && y == -1) {
        x = in_.tool.lastx;
        y = in_.tool.lasty;
    }
    ToolRelease(x, y);
    // Clearing the press ends any drag MouseMove was following.
    in_.MPress = {-1, -1};
}

} // namespace vantor
