#pragma once
// TGP: the chart control core. It owns the ten bar-view windows and the two tick-view
// windows, divides its area among them, paints them in order into an off-screen image,
// draws the tab strip, classifies points into regions and forwards data, formulas and
// settings to its windows. It renders into a QImage of any size; the widget that shows
// it and forwards mouse and keys lives in the desktop layer.
//
// TGP is the façade over three parts, each in its own folder with its own header: the
// document (document/: windows, formulas, series, feeding), the view (view/: frame,
// scale, rendering, cursor layer, board) and the input (input/: mouse, keys, command
// menu); drawing objects and their tools are in objects/.

#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/document/document.h"
#include "chart/input/input.h"
#include "chart/view/view.h"
#include "market/price.h"

namespace vantor {

class Tstock;

class TGP {
public:
    // Makes the formula program of a window; `parent` is the program whose raw series the
    // new one reads (nullptr for the two data-owning windows).
    using ProgramFactory = std::function<std::unique_ptr<WindowProgram>(WindowProgram* parent)>;

    explicit TGP(ProgramFactory factory = {});
    ~TGP();
    TGP(const TGP&) = delete;
    TGP& operator=(const TGP&) = delete;

    // The settings the practice's main window gives its chart: no board, high/low marks
    // or shaded bars, left scale only, black fill, Arial 15 yellow, 100 tick slots, the
    // caption "训练" and the period caption "日线".
    void UseMainWindowSettings();

    // --- host ---
    // Where formula errors of chart operations and the programs' own messages go; the
    // host must outlive the chart (none: they are dropped).
    void SetHost(const Host* host);
    // The program folder: where the formulas look up the index data files and the
    // windows the pictures of their drawing calls.
    void SetProgramDir(const std::string& dir);
    const std::string& ProgramDir() const { return programDir_; }
    std::function<bool()> HasFocus; // keyboard focus of the control (none: no focus)

    // --- size and painting (view/painting.cpp) ---
    // Resizes the control; window heights follow proportionally.
    void SetSize(int width, int height);
    // Device pixels per pixel of the control: the image is rendered that much denser (and
    // carries the ratio), so a high-density screen shows crisp lines and text.
    void SetDevicePixelRatio(double r);
    double DevicePixelRatio() const { return view_.ratio; }
    int Width() const { return view_.width; }
    int Height() const { return view_.height; }
    // Update lock: between BeginUpdate and EndUpdate (they nest) nothing is rendered;
    // leaving the outermost one marks the chart for one repaint.
    void BeginUpdate() { ++view_.updateLock; }
    void EndUpdate();
    bool Locked() const { return view_.updateLock > 0; }
    class UpdateGuard {
    public:
        explicit UpdateGuard(TGP& chart) : chart_(chart) { chart_.BeginUpdate(); }
        ~UpdateGuard() { chart_.EndUpdate(); }
        UpdateGuard(const UpdateGuard&) = delete;
        UpdateGuard& operator=(const UpdateGuard&) = delete;

    private:
        TGP& chart_;
    };
    // Marks the chart for a repaint; operations call it instead of painting. The layout
    // (window heights, visible range, cursor) is settled here, the pixels on demand.
    void ReDraw();
    // The whole control, rendered now when anything changed since the last render.
    const QImage& Image();
    // The number of renders so far.
    int RepaintCount() const { return view_.repaintCount; }

    // --- windows ---
    // The windows stay the chart's; a caller may run or read a window's program through
    // them, while their order, heights and the current one change only by the operations.
    // The K-line window (the first bar-view window, holding the base series) and the tick
    // view's price and volume windows.
    ChartWindow* K_Main() const { return doc_.K_Main; }
    ChartWindow* FS_Main() const { return doc_.FS_Main; }
    ChartWindow* FS_VOL() const { return doc_.FS_VOL; }
    // The bar-view windows in display order (the first TechWindows() shown) and their
    // heights; the tick view's heights.
    const std::array<ChartWindow*, kMaxWindows>& GS() const { return doc_.GS; }
    const WindowHeights& GSH() const { return view_.GSH; }
    int FSH() const { return view_.FSH; }
    int VOLH() const { return view_.VOLH; }
    // The index of the current bar-view window in GS().
    int CURGS() const { return doc_.CURGS; }
    // The window under the last press or move (none over the tab strip or the board).
    ChartWindow* FCurWindow() const { return in_.FCurWindow; }
    // The window a number names: 0..9 bar-view windows, -1 FS_Main, -2 FS_VOL.
    ChartWindow* WindowOf(int win) const;
    // The current window: in the tick view the flagged tick window, else GS[CURGS].
    ChartWindow* CurrentWindow() const;
    int TechWindows() const { return doc_.FTechWindows; }
    void SetTechWindows(int value);
    bool SetCurWin(int win);
    void DelCurWin();

    // --- drawing objects (win as WindowOf: 0 K_Main, 0..9 bar-view windows;
    // document/windows.cpp) ---
    // They stay through reloads and period switches, anchored to their bars and values.
    void AddObject(int win, const XXLine& line);
    // Removes every object of the kind `kind`.
    void RemoveObjects(int win, int kind);
    // The window's objects in painting order (none for a number that names no window).
    const std::vector<XXLine>& Objects(int win) const;
    void ClearLine(int win);
    void SetShowLine(int win, bool on);

    // --- drawing tools (objects/line_tools.cpp) ---
    // Starts placing an object of `kind` with the tool's hint text as its name: yellow,
    // width 1, solid, font size 8; the tool ends after one object.
    void StartTool(int kind, const std::string& hint);
    // Ends any tool (the "mouse" button); an object half placed is dropped.
    void EndTool();
    // Frees every object of every window, position lines included.
    void ClearLine();
    // Frees the last object of the window of the last press.
    void delLastline();
    // Objects of every window drawn (true) or hidden.
    void HideLine(bool value);
    TCursorType FCursorType() const { return in_.tool.mode; }
    // A tool has its first point down: the pointer belongs to the chart until it ends.
    bool Placing() const { return in_.tool.mode == ctDrawLine && in_.tool.line.placed > 0; }
    // The objects of the window under the last press or move (0 without one).
    int CurWindowObjectCount() const;
    // The user-drawn objects of the bar-view windows (position lines and trade marks left
    // out), and replacing them by others (those kept in place).
    std::array<std::vector<XXLine>, kMaxWindows> UserObjects() const;
    // Objects pinned to moments are put at the bars of those moments in the series shown;
    // objects without moments (an older file) are pinned to the bars they name.
    void SetUserObjects(const std::array<std::vector<XXLine>, kMaxWindows>& objects);
    // The date and time (yyyymmddhhmm) of bar `bar` of the series shown, 0 outside it.
    long long BarMoment(int bar) const;
    // Called whenever the trainee adds, moves or deletes an object (for saving them).
    std::function<void()> OnObjectsChanged;
    // Asked for the text, colour and size when a text object is placed; false (cancelled)
    // keeps the template's. None: the template's.
    std::function<bool(XXLine& tpl)> OnAddText;

    // --- formulas (document/windows.cpp) ---
    bool LoadWfc(ChartWindow* gs, const std::string& wfc);
    bool SetWFCZY(int win, const std::string& wfc);
    bool SetWFCString(int win, const std::string& text);
    bool SetWFCFile(int win, const std::string& fileName);
    // The current window's program from a text or a file: true when it compiled and ran
    // (the window repaints); false when it did not, the compiler's message then going to
    // the host.
    bool SetWFCCurString(const std::string& text);
    bool SetWFCCurFile(const std::string& fileName);
    // The file name the current window's formula goes by (the title and the tab strip show
    // it when the formula has no name of its own; the editor saves to it).
    void SetCurFileName(const std::string& name);
    bool SaveWfcFile(int win, const std::string& fileName);
    void ReStoreWfc();

    // --- images (view/painting.cpp) ---
    // The current window alone, as wide as the control (BMP file).
    bool SaveToBmp(const std::string& name);
    // The whole control without tab strip and cursor, JPEG at quality 100 whatever the
    // extension.
    bool SaveToBmpAll(const std::string& name);
    // The current window's image (what SaveToBmp writes).
    QImage CurrentWindowImage();

    // --- command menu, formula dialogs and exports (input/chart_commands.cpp) ---
    // Where the commands' dialogs, questions and messages go; the host must outlive the
    // chart (none: commands that need the desktop do nothing).
    void SetCommandHost(ChartCommandHost* host) { in_.commandHost = host; }
    // The command menu, its check marks set for the moment (call it before showing it).
    const std::vector<MenuItem>& FITEM();
    // Runs the first item whose caption equals the trimmed `Str`, as if clicked; true
    // whether or not one was found.
    bool CallMenu(const std::string& Str);
    // Runs item `index` of FITEM as if clicked.
    void RunMenuItem(int index);
    // The formula editor, the usage notes and the parameter dialog on the current window;
    // false when there is none.
    bool EditFunc();
    bool ShowNote();
    bool Tiao();
    // The current window's results as a text report; FCurWindow's as a table, with the
    // message name + " 保存完成!"; K_Main's base series to / from a data file.
    bool SaveToFile(const std::string& name);
    bool SaveToExcel(const std::string& name);
    bool DataToFile(const std::string& name);
    bool DataFromFile(const std::string& name);
    // Compiles and runs `text` as the window's program and repaints; false when it did not
    // compile.
    bool SetWindowProgram(ChartWindow* w, const std::string& text);
    // An export's file in the program folder: code + "_" + period caption (+ "_" + formula
    // name when `formula`) + extension, with refused characters replaced.
    std::string ExportFile(const ChartWindow& w, bool formula, const std::string& ext) const;

    // --- queries ---
    double GetLast(const std::string& name) const;
    double FS_GetLast(const std::string& name) const;
    std::string GetLastDate() const;
    // The formula text of a window ("" for a number that names none).
    std::string FormulaText(int win) const;
    // Empties the tick view's series (FS_Main and the windows reading it).
    void ClearTicks();
    TWeekStyle ZhouQi() const { return doc_.K_Main->settings_.ZhouQi; }
    int BarCount() const;

    // --- regions and mouse (input/mouse.cpp) ---
    HitResult HitTest(int x, int y);
    // The control's regions as the region test sees them (one layout for every test).
    HitLayout CurrentHitLayout() const;
    // The region of the last press or move.
    TWeiStyle FWeiStyle() const { return in_.FWeiStyle; }
    // --- events the desktop's chart widget forwards ---
    // A button press at (x, y): hit test, selection of the current window, and with the
    // left button tab clicks and the start of a drag.
    void MouseDown(int x, int y, bool right = false);
    // A move with the button held drags a splitter or pans; without it only hit-tests.
    void MouseMove(int x, int y, bool buttonDown);
    // A button release at (x, y) (no position: where the last move was).
    void MouseUp(int x = -1, int y = -1);
    void DblClick(int x, int y);
    // A wheel step (+120 up, -120 down) raises OnMouseWheelUp / OnMouseWheelDown.
    void MouseWheel(int delta, int x, int y);
    // A key (Qt::Key); true when the chart used it.
    bool KeyDown(int qtKey, bool shift, bool ctrl);
    void ContextMenu(int x, int y);
    std::function<void()> OnMouseWheelUp, OnMouseWheelDown;
    // The tab strip as the control shows it (rendered first when out of date), and a
    // click on it.
    const TabStrip& Tabs() {
        Render();
        return view_.tabs;
    }
    void ClickTab(int x);
    // A click on the board's tab row (分笔, 分价, 跟踪) selects the tab under x.
    void ClickBoardTab(int x);

    // --- cursor, readout and navigation (input/cursor_keys.cpp) ---
    // The control's hint display (the arrow keys and the cursor double click act only
    // with it) and the hint text; the main window sets both. Neither changes the image.
    bool ShowHint() const { return view_.ShowHint; }
    void SetShowHint(bool v) { view_.ShowHint = v; }
    const std::string& Hint() const { return view_.Hint; }
    void SetHint(const std::string& v) { view_.Hint = v; }
    // The cursor-information window: shown (BZ) and not yet placed (First).
    using HintState = vantor::HintState;
    const HintState& FHint() const { return view_.FHint; }
    // Where the cursor lines are, in pixels of the control: -1 none; cury -2 when the
    // keyboard put the cursor on a bar.
    int curx() const { return view_.curx; }
    int cury() const { return view_.cury; }
    // What the chart asks of the window that shows its hint: show it with its top-left
    // corner at (x, y) of the control and `height` high (`place`: the first showing, move
    // it there), hide it, and set its title and text.
    std::function<void(int x, int y, int height, bool place)> OnHintShow;
    std::function<void()> OnHintHide;
    std::function<void(const std::string& title, const std::string& text)> OnHintText;
    // Whether the hint window is the foreground window; moving the mouse pointer out of the
    // chart (5 pixels left of and above its corner) when the keyboard opens the cursor.
    std::function<bool()> HintIsForeground;
    std::function<void()> OnMovePointerAway;
    // Enter on the keyboard cursor: the bar's yyyymmdd date and close.
    std::function<void(int date, float price)> OnGPDate;
    // A double click the chart does not use, with its region.
    std::function<void(TWeiStyle)> OnGPDBClick;
    void HintHide();
    // Shows the keyboard cursor on bar `bar` (held within the visible bars when painted).
    void SetKeyboardCursor(int bar);
    // The main window's navigation beyond the chart's own keys: Home and End put the
    // keyboard cursor on the first and the last bar (the view follows), Page Up and Page
    // Down show the previous and the next screen of bars. True when the key was one of them.
    bool HostNavigationKey(int qtKey);
    // The control lost the keyboard focus.
    void FocusLost();
    // The readout of the bar under the cursor, as the hint window shows it.
    std::string CursorHintText();

    // --- properties ---
    void SetQuanStyle(TQuanStyle v);
    TQuanStyle QuanStyle() const { return doc_.quanStyle; }
    void SetLeftBar(int v);
    void SetScale(int v);
    void SetPrevClose(double v);
    void SetHigh(bool v);
    void SetStkName(const std::string& v) { doc_.FSTKNAME = v; }
    const std::string& StkName() const { return doc_.FSTKNAME; }
    void SetStkLabel(const std::string& v) {
        doc_.FSTKLABEL = v;
        ReDraw();
    }
    void SetWeek(const std::string& v) { doc_.FWEEK = v; }
    void SetShowFs(bool v);
    bool ShowFs() const { return view_.FShowFs; }
    void SetShowCursor(bool v);
    bool ShowCursor() const { return doc_.FS_Main->settings_.Cursor; }
    void SetShowTab(bool v);
    void SetShowBottom(bool v);
    void SetShowTop(bool v);
    void SetShowLeft(bool v);
    void SetShowRight(bool v);
    void SetShowBoard(bool v);
    void SetShowHighLow(bool v);
    void SetShowBar3d(bool v);
    void SetShowCurWindow(bool v);
    void SetLineColor(TColor v);
    void SetFillColor(TColor v);
    void SetFillStyle(BackStyle v);
    void SetKStyle(TKStyple v);
    void SetBoardWidth(int v);
    void SetFsAll(bool v);
    void SetFsFull(bool v);
    void SetFsRow(int v);
    void SetFsCol(int v);
    void SetColor(TColor v);
    void SetFont(const FontStyle& f);

    // --- bars of a period handed over from a store (document/feeding.cpp) ---
    // Where handed-over bars come from, and the bars (document/document.h).
    using BarSource = vantor::BarSource;
    using BarColumns = vantor::BarColumns;
    // The first bar that may differ when `count` bars from `source` are handed over: the
    // last bar the chart holds when they come from where its bars came from, else 0.
    int FirstChangedBar(const BarSource& source, int count) const;
    // Hands the bars to the K-line window under the period `period` (shading off): from
    // bar 0 the window's series are emptied and filled, else they are replaced from
    // `bars.from` on. Then the visible windows rerun once and the chart is marked.
    void ShowBars(const BarSource& source, TWeekStyle period, const BarColumns& bars);

    // --- feeding (document/feeding.cpp) ---
    void ClearData();
    void AddALL(const std::string& name, const double* f1, int len, bool repaint);
    void AddONE(const std::string& name, double f1, bool append, bool repaint);
    void Fs_AddONE(const std::string& name, double f1, bool append, bool repaint);
    void AddCandle(double ndate, double nTime, double open, double high, double low, double close,
                   double amount, double vol, double adv, double dec);
    void SMartAddCandle(double ndate, double nTime, double open, double high, double low,
                        double close, double amount, double vol, double adv, double dec);
    void ReaddCandle(double ndate, double nTime, double open, double high, double low, double close,
                     double amount, double vol, double adv, double dec);
    void AddTick(double nTime, double vol, double amount, double close);
    void SetZhouQi(TWeekStyle v);
    void SetFsCount(int v);
    int fsCount() const { return doc_.FfsCount; }
    void SetFenBi(const TTDX_DEALInfo* dest, int count);
    void SetStockInfo(const TStockinfoRecord& v);
    void SetDynainfo(const TTDX_PKBASE& v);
    void SetFinance(const TStockZu& v);
    void SetQuan(const std::vector<TStockQuan>& v);

    // --- state (read as the rest of the program knows it; written by the operations) ---
    // The visible bars: FLeftBar, FScale and their values at the last paint.
    const VisibleRange& range() const { return view_.range; }
    int FLeftBar() const { return view_.range.leftBar; }
    int FScale() const { return view_.range.scale; }
    // The tab strip's formula names, the group it lists, its height, and the formula
    // collection the names come from.
    const std::vector<std::string>& FTabList() const { return view_.FTabList; }
    int FTabType() const { return view_.FTabType; }
    int FTABH() const { return view_.FTABH; }
    const TFuncStr& FGsList() const { return doc_.FGsList; }
    bool FShowBoard() const { return view_.FShowBoard; }
    bool FShowTab() const { return view_.FShowTab; }
    bool FShowTop() const { return view_.FShowTop; }
    bool FShowBottom() const { return view_.FShowBottom; }
    bool FShowLeft() const { return view_.FShowLeft; }
    bool FShowRight() const { return view_.FShowRight; }
    bool FShowCurWindow() const { return view_.FShowCurWindow; }
    bool FShowHighLow() const { return view_.FShowHighLow; }
    bool FShowBar3d() const { return view_.FShowBar3d; }
    bool FShowMenu() const { return view_.FShowMenu; }
    // The board's width, the height of its quote part, its panel (0 分笔, 1 分价, 2 跟踪)
    // and the width of its tab row, and its font.
    int FBoardWidth() const { return view_.FBoardWidth; }
    int FJHeight() const { return view_.FJHeight; }
    int FInfoType() const { return view_.FInfoType; }
    int FInfoWidth() const { return view_.FInfoWidth; }
    const FontStyle& FBoardFont() const { return view_.FBoardFont; }
    TColor FLineColor() const { return view_.FLineColor; }
    TColor FFillColor() const { return view_.FFillColor; }
    TColor FColor() const { return view_.FColor; }
    BackStyle FFillStyle() const { return view_.FFillStyle; }
    TKStyple FKstyle() const { return view_.FKstyle; }
    const FontStyle& FFont() const { return view_.FFont; }
    const std::string& FSTKNAME() const { return doc_.FSTKNAME; }
    const std::string& FSTKLABEL() const { return doc_.FSTKLABEL; }
    const std::string& FWEEK() const { return doc_.FWEEK; }
    const std::string& FMT() const { return doc_.FMT; }
    bool FZiXuan() const { return doc_.FZiXuan; }
    // The instrument records handed over by the feeding operations.
    const std::vector<TTDX_DEALInfo>& Fenbi() const { return doc_.Fenbi; }
    const TStockinfoRecord& StockInfo() const { return doc_.StockInfo; }
    const TDYNAINFO& DYNAINFO() const { return doc_.DYNAINFO; }
    const TFINANCE& FINANCE() const { return doc_.FINANCE; }
    const std::vector<TStockQuan>& Quan() const { return doc_.Quan; }

private:
    std::unique_ptr<WindowProgram> NewProgram(WindowProgram* parent);
    std::unique_ptr<ChartWindow> MakeWindow(WindowProgram* parent);
    void RunWindow(ChartWindow* w);
    // After new bars: the visible bar-view windows rerun and the chart is marked; the view
    // jumps to the last bars when `toEnd` is set or nothing was shown yet.
    void RerunBarView(bool toEnd);
    // One bar's base series, fed in this order: date, time, high, low, open, close, amount,
    // advance, decline, vol (the last one reruns the bar view). Appended as a new bar or
    // replacing the last one; `withOpen` false leaves the last bar's open as it is.
    struct Candle {
        double date, time, open, high, low, close, amount, vol, adv, dec;
    };
    void FeedCandle(const Candle& c, bool append, bool withOpen = true);
    // One tick of the tick view's series: time, close, amount, vol (the last one reruns the
    // tick view), appended or replacing the last one.
    void FeedTick(double nTime, double close, double amount, double vol, bool append);
    void Error(ChartWindow* w);
    void ApplyDefaultDivision();
    int AvailHeight() const;
    // The layout part of a repaint: cursor, default division, visible range.
    void SettleFrame();
    // Renders the cache when it is out of date and the chart is not locked.
    void Render();
    void PaintBarView(int W);
    void PaintTickView(int W);
    void PaintTabStrip(int W);
    // The information board right of x = W (view/info_board.cpp); a window painted small into
    // `img` for its 跟踪 panel.
    void PaintBoard(int W);
    int BoardTabWidth();
    void PaintSmall(ChartWindow& w, QImage& img, int leftBar, double scale);
    int DevicePixelsOf(int v) const;
    void RebuildTabList();
    void ClampCurrent();
    void ForAll(const std::function<void(ChartWindow&)>& f);
    // The drawing tools' share of the mouse and keys; true when they used the event.
    bool ToolPress(int x, int y);
    bool ToolMove(int x, int y, bool buttonDown);
    bool ToolRelease(int x, int y);
    // --- objects anchored to moments (objects/object_anchors.cpp) ---
    // The moment of an object's anchor bars from the bars it names in the series shown.
    void PinObject(XXLine& o) const;
    // Every user object of the bar-view windows at the bars of its moments.
    void PlaceObjects();
    // The bar of the series shown whose period holds `when`, moved by `past` bars.
    int BarOfMoment(long long when, int past, bool& beyond) const;
    void ObjectsChanged() {
        if (OnObjectsChanged) OnObjectsChanged();
    }
    bool ToolKey(int qtKey, bool ctrl);
    // The height of a window as the chart divides its area (0 for one not shown).
    int WindowHeight(const ChartWindow* w) const;
    // Hands the window's period, tick slots, names and adjustment events to its program.
    void PushContext(ChartWindow& w);
    // Shows the hint window where the chart places it (input/cursor_keys.cpp).
    void ShowCursorHint(bool moveMouse);
    void ArrowKey(bool left);
    // The cursor layer (view/cursor_layer.cpp). In the bar view the windows are painted without
    // their cursor lines and kept in FBase; a cursor move then restores what the last
    // cursor covered, repaints only the title rows whose readouts changed and draws the new
    // cursor lines, instead of repainting every window.
    bool CursorLayered() const;
    void CursorMoved();
    bool RenderCursorLayer();
    void KeepBaseAndDrawCursor(int W);
    void DrawCursorLayer(int W, bool repaintTitles);
    // Copies the painting into FBase when it still stands for the base.
    void TakeBase();

    // The command menu's actions (input/chart_commands.cpp).
    void ChooseColor(bool chart); // the chart's colour (true) or the fill colour
    // The K-line window's style alone (the menu's 普通K线 and 美国线).
    void SetMainKStyle(TKStyple v);
    void ToggleHighQuality(ChartWindow& w);
    void RestoreDefault();
    void LoadRawData();
    void LoadFormulaFile();
    void ExportResults(ChartCommand kind);
    void SaveImage(bool whole);

    ProgramFactory factory_;
    const Host* host_ = nullptr;
    std::string programDir_ = ".";
    // The three parts of the chart's state (document/document.h, view/view.h,
    // input/input.h).
    ChartDocument doc_;
    ChartView view_;
    ChartInput in_;
};

// Hands the store's cache of the chart's period to the chart: the newest bars (at most
// 49000) as eight series, the last bar shown by its open alone (volume and amount 0) when
// `openOnly` is set. Returns the true close of the last bar handed over (the invalid value when
// none).
double ShowPeriodBars(TGP& chart, const Tstock& store, bool openOnly);

// The end of the bucket of `period` that holds the moment (time hhmm, date yyyymmdd), as
// the period stamp orders them; 0 when the moment has none.
double BucketEnd(TWeekStyle period, double time, double date);

} // namespace vantor
