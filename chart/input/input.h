#pragma once
// The chart's input state: the region and window under the last press or move, the press a
// drag starts from, the drawing tool in use with the object being placed, and the command
// menu with the host its commands' dialogs go to. The chart (TGP) owns one; its mouse, key
// and menu operations read and change it.

#include <QPoint>
#include <vector>

#include "chart/document/chart_window.h"
#include "chart/input/command_menu.h"
#include "chart/objects/object_state.h"
#include "chart/view/layout.h"

namespace vantor {

// What the drawing tools keep between events.
struct ToolState {
    TCursorType mode = ctNone;
    LinePreview line;              // the template and its pixel slots
    ChartWindow* window = nullptr; // where the object is placed or the objects moved
    int oldx = 0, oldy = 0;        // the last press
    int lastx = -1, lasty = -1;    // the last move
};

struct ChartInput {
    TWeiStyle FWeiStyle = TWeiStyle::wsNone; // the region of the last press or move
    ChartWindow* FCurWindow = nullptr;       // the window under it
    ChartWindow* FlastWindow = nullptr;      // the window of the last press
    QPoint MPress{-1, -1};                   // the last left press
    ToolState tool;
    std::vector<MenuItem> items; // FITEM: built at construction
    ChartCommandHost* commandHost = nullptr;
};

} // namespace vantor
