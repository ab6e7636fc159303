// The chart façade: building the windows, their order, heights and the current one, the
// program folder and host, the size, and the properties forwarded to the windows. What the
// chart holds is in document/, how it is painted in view/, how it takes events in input/.

#include "chart/tgp.h"

#include <algorithm>

#include "chart/document/tgs_program.h"
#include "chart/view/window_frame.h"

namespace vantor {

// A factory given to the constructor decides the program type. Without one, each window gets a
// TgsProgram whose parent is cast to TgsProgram, so the parent must then be one as well.
std::unique_ptr<WindowProgram> TGP::NewProgram(WindowProgram* parent) {
    if (factory_) return factory_(parent);
    return std::make_unique<TgsProgram>(static_cast<TgsProgram*>(parent));
}

std::unique_ptr<ChartWindow> TGP::MakeWindow(WindowProgram* parent) {
    // The window owns its program and starts with the chart's current font.
    auto w = std::make_unique<ChartWindow>(NewProgram(parent));
    w->settings_.font = view_.FFont;
    return w;
}

TGP::TGP(ProgramFactory factory) : factory_(std::move(factory)) {
    // Tab list: the indicator names behind the three category captions.
    RebuildTabList();
    view_.FCache = MakeImage(1, 1, view_.FColor);

    auto fsMain = MakeWindow(nullptr);
    doc_.FS_Main = fsMain.get();
    // The volume window's program has the tick window's program as its parent.
    auto fsVol = MakeWindow(doc_.FS_Main->prog());
    doc_.FS_VOL = fsVol.get();
    // doc_.owned holds every window; FS_Main, FS_VOL, K_Main and the GS slots are raw pointers
    // into it, valid for the chart's life.
    doc_.owned.push_back(std::move(fsMain));
    doc_.owned.push_back(std::move(fsVol));
    doc_.FS_Main->settings_.ShowFs = doc_.FS_VOL->settings_.ShowFs = true;
    doc_.FS_Main->settings_.Main = true;
    doc_.FS_Main->settings_.ShowTop = true;
    doc_.FS_Main->settings_.ShowBottom = false;
    doc_.FS_Main->settings_.ShowLeft = doc_.FS_Main->settings_.ShowRight = true;
    doc_.FS_VOL->settings_.ShowTop = false;
    doc_.FS_VOL->settings_.ShowBottom = doc_.FS_VOL->settings_.ShowLeft =
        doc_.FS_VOL->settings_.ShowRight = true;
    doc_.FS_Main->settings_.CurGS = true;
    LoadWfc(doc_.FS_Main, "Fs");
    LoadWfc(doc_.FS_VOL, "fsvol");

    auto kMain = MakeWindow(nullptr);
    doc_.K_Main = kMain.get();
    doc_.owned.push_back(std::move(kMain));
    doc_.GS[0] = doc_.K_Main;
    // Every other bar-view window gets K_Main's program as its parent.
    for (int i = 1; i < kMaxWindows; ++i) {
        auto w = MakeWindow(doc_.K_Main->prog());
        doc_.GS[static_cast<size_t>(i)] = w.get();
        doc_.owned.push_back(std::move(w));
    }
    for (int i = 0; i < kMaxWindows; ++i) {
        ChartWindow* w = doc_.GS[static_cast<size_t>(i)];
        w->settings_.ShowFs = false;
        w->settings_.ZhouQi = wsDay;
        // K_Main: title and right scale; the others: title and left scale.
        w->settings_.ShowTop = true;
        w->settings_.ShowBottom = false;
        w->settings_.ShowLeft = i != 0;
        w->settings_.ShowRight = i == 0;
        w->settings_.Prevclose = kInvalidValue;
    }
    doc_.FS_Main->settings_.Prevclose = doc_.FS_VOL->settings_.Prevclose = kInvalidValue;
    doc_.K_Main->settings_.Main = true;
    doc_.K_Main->settings_.KBar3d = true;
    doc_.K_Main->settings_.CurGS = true;
    doc_.CURGS = 0;
    LoadWfc(doc_.K_Main, "MA");
    LoadWfc(doc_.GS[1], "vol");
    // Window i from 2 on loads tab entry i + 1; for example, window 2 loads entry 3, the first
    // name after the three captions. Windows past the end of the list get no formula here.
    for (int i = 2; i < kMaxWindows; ++i)
        if (static_cast<size_t>(i + 1) < view_.FTabList.size())
            LoadWfc(doc_.GS[static_cast<size_t>(i)], view_.FTabList[static_cast<size_t>(i + 1)]);
    // Only the bottom visible window shows the date axis.
    doc_.GS[static_cast<size_t>(doc_.FTechWindows - 1)]->settings_.ShowBottom = true;
    in_.FCurWindow = doc_.K_Main;
    for (auto& w : doc_.owned) w->settings_.LineColor = view_.FLineColor;
    // The command menu lists the indicators of the tab list as it stands now.
    in_.items =
        BuildCommandMenu({view_.FTabList.begin() + std::min<size_t>(3, view_.FTabList.size()),
                          view_.FTabList.end()});
}

TGP::~TGP() = default;

// Restores the stock look: scale 5, three technical windows, day period, no tick view and a black
// ground.
void TGP::UseMainWindowSettings() {
    ++view_.updateLock; // one settling of the layout after all the settings
    SetScale(5);
    SetTechWindows(3);
    SetPrevClose(kInvalidValue);
    SetHigh(false);
    doc_.FMT = "%7.2f";
    SetStkName("训练");
    SetStkLabel("000001");
    SetWeek("日线");
    SetShowFs(false);
    SetShowTab(true);
    SetShowBottom(true);
    SetShowTop(true);
    SetShowLeft(true);
    SetShowRight(false);
    SetShowBoard(false);
    SetShowHighLow(false);
    SetShowBar3d(false);
    SetShowCurWindow(true);
    doc_.FZiXuan = true;
    SetLineColor(kMaroon);
    SetFillColor(kBlack);
    SetFillStyle(wNone);
    SetKStyle(ksBar);
    SetBoardWidth(200);
    SetFsRow(10);
    SetFsCol(10);
    SetZhouQi(wsDay);
    SetFsCount(100);
    SetColor(kBlack);
    SetFont({"Arial", 15, kYellow, false});
    --view_.updateLock;
    ReDraw();
}

void TGP::RebuildTabList() {
    view_.FTabList.clear();
    // An FTabType of 1 asks the formula list for -1, 2 asks for 2, and any other value asks for 1.
    // The three captions go in front, so indicator names start at index 3.
    doc_.FGsList.GetList(view_.FTabType == 1 ? -1 : view_.FTabType == 2 ? 2 : 1, view_.FTabList);
    view_.FTabList.insert(view_.FTabList.begin(), {"指标", "全部", "高级"});
}

void TGP::ForAll(const std::function<void(ChartWindow&)>& f) {
    for (auto& w : doc_.owned) f(*w);
}

// Numbers 0..kMaxWindows-1 are the bar-view windows in display order; -1 and -2 are the tick
// window and its volume window. Any other number gives nullptr.
ChartWindow* TGP::WindowOf(int win) const {
    if (win >= 0 && win < kMaxWindows) return doc_.GS[static_cast<size_t>(win)];
    if (win == -1) return doc_.FS_Main;
    if (win == -2) return doc_.FS_VOL;
    return nullptr;
}

ChartWindow* TGP::CurrentWindow() const {
    // In tick view, the current window is whichever of the pair is flagged CurGS. Otherwise it is
    // CURGS, clamped to the visible windows.
    if (view_.FShowFs) return doc_.FS_Main->settings_.CurGS ? doc_.FS_Main : doc_.FS_VOL;
    return doc_.GS[static_cast<size_t>(std::clamp(doc_.CURGS, 0, doc_.FTechWindows - 1))];
}

int TGP::BarCount() const {
    return doc_.K_Main->prog()->DataLen();
}

// Nothing is reported when no host is set.
void TGP::Error(ChartWindow* w) {
    if (host_) host_->Message(w->prog()->ErrorString());
}

// Copies the window's settings into its program before each run, so a change of period, name or
// adjustment reaches the formula on its next run.
void TGP::PushContext(ChartWindow& w) {
    ProgramContext ctx;
    ctx.period = w.settings_.ZhouQi;
    ctx.fsCount = w.settings_.FfsCount;
    ctx.stkName = w.settings_.StkName;
    ctx.stkLabel = w.settings_.StkLabel;
    ctx.week = w.settings_.Week;
    ctx.quan = w.settings_.FQuan;
    ctx.tickView = w.settings_.ShowFs;
    ctx.programDir = programDir_;
    w.prog()->SetContext(ctx);
}

void TGP::RunWindow(ChartWindow* w) {
    // A window without bars has nothing to compute; that is not a failure to report.
    if (w->prog()->DataLen() == 0) return;
    // The context must be pushed before Run, or the program computes with the previous settings.
    PushContext(*w);
    if (!w->prog()->Run()) Error(w);
    // The K-line record is part of what the window draws, in front of its outputs.
    if (WantsKLines(*w)) AddKLineRecord(*w);
}

// The result can be negative for a window shorter than the tab bar; callers clamp it to 0.
int TGP::AvailHeight() const {
    return view_.height - (view_.FShowTab ? view_.FTABH : 0);
}

void TGP::ApplyDefaultDivision() {
    DefaultDivision(view_.GSH, doc_.FTechWindows, AvailHeight());
    view_.OLDHD = std::max(AvailHeight(), 0);
}

// The first sizing (FSH still 0) divides the technical windows by default and gives the tick
// window two thirds of the height, or all of it with fewer than two windows. Later sizings scale
// by avail/OLDHD: for example, OLDHD 600 to avail 900 gives f = 1.5, and FSH 400 becomes 600.
void TGP::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == view_.width && height == view_.height) return;
    view_.width = width;
    view_.height = height;
    int avail = std::max(AvailHeight(), 0);
    if (view_.FSH == 0) {
        ApplyDefaultDivision();
        view_.FSH = doc_.FTechWindows < 2 ? view_.height : view_.height * 2 / 3;
        view_.VOLH = view_.height - view_.FSH;
    } else {
        double f = view_.OLDHD > 0 ? static_cast<double>(avail) / view_.OLDHD : 1.0;
        ProportionalRedivision(view_.GSH, doc_.FTechWindows, view_.OLDHD, avail);
        view_.FSH = std::clamp(static_cast<int>(view_.FSH * f), 0, view_.height);
        view_.VOLH = view_.height - view_.FSH;
    }
    ReDraw();
    view_.OLDHD = avail;
}

// Afterwards CURGS lies in 0..FTechWindows-1 and exactly one GS window carries CurGS.
void TGP::ClampCurrent() {
    doc_.CURGS = std::clamp(doc_.CURGS, 0, doc_.FTechWindows - 1);
    for (auto* w : doc_.GS) w->settings_.CurGS = false;
    doc_.GS[static_cast<size_t>(doc_.CURGS)]->settings_.CurGS = true;
}

// Newly shown windows are run before the count grows, so they have outputs when painted; shrinking
// runs nothing. The date axis moves from the old last window to the new one.
void TGP::SetTechWindows(int value) {
    if (value < 1 || value > kMaxWindows || value == doc_.FTechWindows) return;
    doc_.GS[static_cast<size_t>(doc_.CURGS)]->settings_.CurGS = false;
    doc_.GS[static_cast<size_t>(doc_.FTechWindows - 1)]->settings_.ShowBottom = false;
    for (int i = doc_.FTechWindows; i < value; ++i) RunWindow(doc_.GS[static_cast<size_t>(i)]);
    doc_.FTechWindows = value;
    doc_.GS[static_cast<size_t>(value - 1)]->settings_.ShowBottom = view_.FShowBottom;
    ClampCurrent();
    ApplyDefaultDivision();
    ReDraw();
}

// The window number is one-based: 1 is K_Main.
bool TGP::SetCurWin(int win) {
    if (win < 1 || win > doc_.FTechWindows) return false;
    doc_.CURGS = win - 1;
    ClampCurrent();
    ReDraw();
    return true;
}

// Refused in tick view, with a single window, or for K_Main at index 0. The rotation shifts later
// windows up: GS {A,B,C,D} with 3 shown and CURGS 1 becomes {A,C,B,D}, with B hidden at index 2.
void TGP::DelCurWin() {
    if (view_.FShowFs || doc_.FTechWindows < 2 || doc_.CURGS < 1 || doc_.CURGS >= doc_.FTechWindows)
        return;
    // The deleted window goes to the first hidden slot with its formula still loaded.
    std::rotate(doc_.GS.begin() + doc_.CURGS, doc_.GS.begin() + doc_.CURGS + 1,
                doc_.GS.begin() + doc_.FTechWindows);
    --doc_.FTechWindows;
    // The date axis belongs to the new bottom window; the current window stays a visible one.
    for (auto* w : doc_.GS) w->settings_.ShowBottom = false;
    doc_.GS[static_cast<size_t>(doc_.FTechWindows - 1)]->settings_.ShowBottom = view_.FShowBottom;
    ClampCurrent();
    view_.GSH[0] = 0;
    ReDraw();
}

void TGP::SetProgramDir(const std::string& dir) {
    programDir_ = dir;
    ForAll([&dir](ChartWindow& w) { w.settings_.ProgramDir = dir; });
    ReDraw();
}

void TGP::SetHost(const Host* host) {
    host_ = host;
    ForAll([host](ChartWindow& w) { w.prog()->SetHost(host); });
}

void TGP::SetDevicePixelRatio(double r) {
    // The !(r > 0) form also rejects NaN as well as zero and negative ratios.
    if (!(r > 0) || r == view_.ratio) return;
    view_.ratio = r;
    ReDraw();
}

// --- properties ---

void TGP::SetQuanStyle(TQuanStyle v) {
    doc_.quanStyle = v;
    ForAll([v](ChartWindow& w) { w.settings_.QuanStyle = v; });
    // K_Main's program applies the adjustment; then every GS window reruns, hidden ones included,
    // and the tick view is left.
    if (!doc_.K_Main->prog()->SetQuanStyle(v)) Error(doc_.K_Main);
    for (auto* w : doc_.GS) RunWindow(w);
    if (view_.FShowFs) view_.FShowFs = false;
    ReDraw();
}

void TGP::SetLeftBar(int v) {
    // Only 1..BarCount()-1 is taken; anything else leaves the range unchanged.
    if (v > 0 && v < BarCount()) {
        view_.range.leftBar = v;
        ReDraw();
    }
}

void TGP::SetScale(int v) {
    // A pitch of 1 or less is ignored.
    if (v > 1) {
        view_.range.scale = v;
        ReDraw();
    }
}

void TGP::SetPrevClose(double v) {
    ForAll([v](ChartWindow& w) { w.settings_.Prevclose = v; });
    ReDraw();
}

void TGP::SetHigh(bool v) {
    ForAll([v](ChartWindow& w) { w.settings_.High = v; });
    ReDraw();
}

void TGP::SetShowFs(bool v) {
    view_.FShowFs = v;
    ReDraw();
}

void TGP::SetShowTab(bool v) {
    view_.FShowTab = v;
    // Heights are scaled from OLDHD to the new available height. An OLDHD of 0, which means the
    // chart was never sized, is taken as the full height.
    int avail = view_.height - (v ? view_.FTABH : 0);
    if (view_.OLDHD == 0) view_.OLDHD = view_.height;
    ProportionalRedivision(view_.GSH, doc_.FTechWindows, view_.OLDHD, avail);
    view_.OLDHD = std::max(avail, 0);
    ReDraw();
}

void TGP::SetShowBottom(bool v) {
    view_.FShowBottom = v;
    // The axis goes to the last visible bar-view window and to the tick volume window.
    doc_.GS[static_cast<size_t>(doc_.FTechWindows - 1)]->settings_.ShowBottom = v;
    doc_.FS_VOL->settings_.ShowBottom = v;
    ReDraw();
}

void TGP::SetShowTop(bool v) {
    view_.FShowTop = v;
    doc_.K_Main->settings_.ShowTop = doc_.FS_Main->settings_.ShowTop = v;
    ReDraw();
}

void TGP::SetShowLeft(bool v) {
    view_.FShowLeft = v;
    // Only the visible windows change; hidden ones keep their flag until set again.
    for (int i = 0; i < doc_.FTechWindows; ++i)
        doc_.GS[static_cast<size_t>(i)]->settings_.ShowLeft = v;
    ReDraw();
}

void TGP::SetShowRight(bool v) {
    view_.FShowRight = v;
    for (int i = 0; i < doc_.FTechWindows; ++i)
        doc_.GS[static_cast<size_t>(i)]->settings_.ShowRight = v;
    ReDraw();
}

void TGP::SetShowBoard(bool v) {
    view_.FShowBoard = v;
    ReDraw();
}

void TGP::SetShowHighLow(bool v) {
    view_.FShowHighLow = v;
    ForAll([v](ChartWindow& w) { w.settings_.FHighLow = v; });
    ReDraw();
}

void TGP::SetShowBar3d(bool v) {
    view_.FShowBar3d = v;
    ForAll([v](ChartWindow& w) { w.settings_.KBar3d = v; });
    ReDraw();
}

void TGP::SetShowCurWindow(bool v) {
    view_.FShowCurWindow = v;
    ForAll([v](ChartWindow& w) { w.settings_.ShowCurWindow = v; });
    ReDraw();
}

void TGP::SetLineColor(TColor v) {
    view_.FLineColor = v;
    ForAll([v](ChartWindow& w) { w.settings_.LineColor = v; });
    ReDraw();
}

void TGP::SetFillColor(TColor v) {
    view_.FFillColor = v;
    ReDraw();
}

void TGP::SetFillStyle(BackStyle v) {
    view_.FFillStyle = v;
    ReDraw();
}

void TGP::SetKStyle(TKStyple v) {
    view_.FKstyle = v;
    ForAll([v](ChartWindow& w) { w.settings_.KStype = v; });
    ReDraw();
}

void TGP::SetBoardWidth(int v) {
    view_.FBoardWidth = v;
    ReDraw();
}

void TGP::SetFsAll(bool v) {
    doc_.FS_Main->settings_.FsAll = v;
    ReDraw();
}

void TGP::SetFsFull(bool v) {
    doc_.FS_Main->settings_.FsFull = v;
    ReDraw();
}

void TGP::SetMainKStyle(TKStyple v) {
    doc_.K_Main->settings_.KStype = v;
    ReDraw();
}

void TGP::ToggleHighQuality(ChartWindow& w) {
    w.settings_.HighQuality = !w.settings_.HighQuality;
    ReDraw();
}

void TGP::SetFsRow(int v) {
    doc_.FS_Main->settings_.FsRow = doc_.FS_VOL->settings_.FsRow = v;
    ReDraw();
}

void TGP::SetFsCol(int v) {
    doc_.FS_Main->settings_.FsCol = doc_.FS_VOL->settings_.FsCol = v;
    ReDraw();
}

void TGP::SetColor(TColor v) {
    view_.FColor = v;
    ReDraw();
}

void TGP::SetFont(const FontStyle& f) {
    view_.FFont = f;
    ForAll([&f](ChartWindow& w) { w.settings_.font = f; });
    ReDraw();
}

} // namespace vantor
