#pragma once
// ChartWindow: one window of the chart control — the formula program behind it, the display
// settings its painting reads and what the painting leaves for the cursor and the tools.

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "chart/document/formula_types.h"
#include "chart/document/window_program.h"
#include "chart/document/xx_line.h"
#include "chart/objects/object_state.h"
#include "chart/view/canvas.h"
#include "market/price.h"

namespace vantor {

// The display settings of a window: set by the chart that owns it, read by its painting.
struct WindowSettings {
    bool ShowTop = true, ShowBottom = false, ShowLeft = true, ShowRight = false;
    bool ShowFs = false; // belongs to the tick view
    bool Main = false;   // price window of its view
    bool Focus = false;  // the chart has the keyboard focus
    bool CurGS = false;  // current window
    bool ShowCurWindow = true;
    TKStyple KStype = ksBar;
    bool KBar3d = true;
    TQuanStyle QuanStyle = qsNone;
    TColor LineColor = kMaroon;
    bool FHighLow = true, FPercent10 = false, FsAll = true, FsFull = false;
    double Prevclose = kInvalidValue;
    int FfsCount = 10, FsCol = 14, FsRow = 8;
    TWeekStyle ZhouQi = wsNone;
    bool Cursor = false, High = false;
    bool HighQuality = false; // "高清图像" of the command menu
    std::string StkName, StkLabel, Week, FFileName;
    std::string ProgramDir = "."; // the program folder: pictures of the drawing calls
    std::vector<TStockQuan> FQuan;
    FontStyle font{"Arial", 15, kYellow, false};
};

struct PaintContext;
struct WindowFrame;

// One window of the chart control: the formula program behind it, its settings, its
// drawing objects and what its last painting left for the cursor readout and the tools.
// The chart that owns the window changes its state; others read it and run its program.
class ChartWindow {
public:
    ChartWindow() = default;
    explicit ChartWindow(std::unique_ptr<WindowProgram> prog, WindowSettings settings = {})
        : prog_(std::move(prog)), settings_(std::move(settings)) {}

    // The formula program (none only in a window made without one).
    WindowProgram* prog() const { return prog_.get(); }
    const WindowSettings& Settings() const { return settings_; }
    // All settings at once (a window painted on its own; the chart sets its windows' by its
    // operations).
    void SetSettings(const WindowSettings& s) { settings_ = s; }

    // The bar under the cursor and the value at its height at the last painting (the
    // invalid value when no value box was drawn), read by the cursor readout.
    int FCurLeft() const { return curLeft_; }
    double FCurValue() const { return curValue_; }

    // The drawing objects, painted after the formula outputs in list order, whether they
    // are shown, the plot of the last painting (for placing and moving them) and the object
    // being placed in this window.
    const std::vector<XXLine>& FLine() const { return lines_; }
    bool FShowLine() const { return showLine_; }
    const ObjectPlot& objectPlot() const { return plot_; }
    const LinePreview* preview() const { return preview_; }
    // Replaces the objects (a window painted on its own; the chart changes its windows'
    // objects by its object operations and tools).
    void SetObjects(std::vector<XXLine> objects) { lines_ = std::move(objects); }

    // The formula name shown in the title (upper-cased there).
    std::string TechName() const { return prog_ ? prog_->TechName() : std::string(); }

private:
    friend class TGP; // the owning chart: settings, objects and the preview
    // The painting: the cursor readout, the plot and the objects' pixel bodies.
    friend void DrawLine(ChartWindow& win, const WindowFrame& frame, QImage& bmp, TColor bg);
    friend void DrawObjects(PaintContext& p);

    std::unique_ptr<WindowProgram> prog_;
    WindowSettings settings_;
    int curLeft_ = 0;
    double curValue_ = kInvalidValue;
    std::vector<XXLine> lines_;
    bool showLine_ = true;
    ObjectPlot plot_;
    const LinePreview* preview_ = nullptr;
};

// Paints the window into `bmp` (the frame's size) as its frame settled: title,
// current-window marker, frame and grid, and with data the value scale, K-lines, the
// formula outputs and the objects. `bg` is the background the chart filled in.
void DrawLine(ChartWindow& win, const WindowFrame& frame, QImage& bmp, TColor bg);

// Whether the window draws K-lines: stated by its formula (SHOWK), or by default in the
// main window of the bar view.
bool WantsKLines(const ChartWindow& win);
// Puts the K-line record in front of the window's output records when its series hold the
// four prices; false when they do not (the window then draws close dots).
bool AddKLineRecord(ChartWindow& win);

// The title line: name (or code), the period caption with the adjustment, the formula
// name in indicator windows, and the parameter values "(12_26_9)" outside the main window.
std::string WindowTitle(ChartWindow& win);

// Fills the whole image with a gradient from c1 to c2 of the given kind (0 plain c1,
// 1 left ... 9 centre).
enum BackStyle {
    wNone,
    wLeft,
    wRight,
    wTop,
    wBottom,
    wLeftTop,
    wLeftBottom,
    wRightTop,
    wRightBottom,
    wCenter
};
void FillGradient(QImage& bmp, TColor c1, TColor c2, BackStyle kind);

// A scale number with its decimals underlined, starting one point-width right of x.
void TextOutNumber(Canvas& c, int x, int y, const std::string& text);
// The width TextOutNumber covers from x: the point-width lead, the integer part and the
// decimals in their larger font.
int NumberWidth(Canvas& c, const std::string& text);

} // namespace vantor
