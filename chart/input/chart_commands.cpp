// The chart's command menu: check marks, running a command by caption, the formula dialogs
// on the current window and the file and image exports.

#include <algorithm>
#include <filesystem>

#include "chart/tgp.h"
#include "base/text.h"
#include "market/data_files.h"

namespace vantor {

namespace {
std::string InFolder(const std::string& folder, const std::string& name) {
    // The name is joined to the folder with the platform's path separator.
    return (std::filesystem::path(folder) / name).string();
}

// The formula name of a window as its title shows it: its own name, else the name it was
// loaded under.
std::string FormulaName(const ChartWindow& w) {
    std::string n = w.TechName();
    // Example: a window without its own name that was loaded from "macd.wfc" is titled "MACD",
    // since stem drops the folder and the extension.
    if (n.empty()) n = std::filesystem::path(w.Settings().FFileName).stem().string();
    return UpperAscii(n);
}
} // namespace

// Refreshes the check marks of the four checkable commands from the current state on each call.
// Without a current window, the high-quality mark is cleared.
const std::vector<MenuItem>& TGP::FITEM() {
    ChartWindow* cur = CurrentWindow();
    for (MenuItem& m : in_.items) {
        switch (m.command) {
        case ChartCommand::HighQuality:
            m.checked = cur && cur->settings_.HighQuality;
            break;
        case ChartCommand::ToggleBar3d:
            m.checked = view_.FShowBar3d;
            break;
        case ChartCommand::KLineBar:
            m.checked = doc_.K_Main->settings_.KStype == ksBar;
            break;
        case ChartCommand::KLineAmerican:
            m.checked = doc_.K_Main->settings_.KStype == ksAmericia;
            break;
        default:
            break;
        }
    }
    return in_.items;
}

bool TGP::CallMenu(const std::string& Str) {
    // The caption is trimmed first and the first matching item runs. The result is true even when
    // no item matches.
    int i = FindMenuItem(in_.items, TrimBlanks(Str));
    if (i >= 0) RunMenuItem(i);
    return true;
}

void TGP::RunMenuItem(int index) {
    if (index < 0 || static_cast<size_t>(index) >= in_.items.size()) return;
    // A copy, so the action reads the entry's values apart from the vector it came from.
    const MenuItem m = in_.items[static_cast<size_t>(index)];
    // This guard lets the actions of window-bound commands dereference in_.FCurWindow without a
    // check.
    if (m.needsWindow && !in_.FCurWindow) return;
    using C = ChartCommand;
    struct Action {
        C command;
        void (*run)(TGP& g, const MenuItem& m);
    };
    // What each command does; a command without a row (a separator, a submenu) does nothing.
    static const Action kActions[] = {
        {C::FillStyle,
         [](TGP& g, const MenuItem& m) { g.SetFillStyle(static_cast<BackStyle>(m.arg)); }},
        {C::WindowCount,
         [](TGP& g, const MenuItem& m) {
             // The window count cannot be changed while the tick view is shown.
             if (!g.view_.FShowFs) g.SetTechWindows(m.arg);
         }},
        {C::ToggleCursor, [](TGP& g, const MenuItem&) { g.SetShowCursor(!g.ShowCursor()); }},
        {C::ToggleTab, [](TGP& g, const MenuItem&) { g.SetShowTab(!g.view_.FShowTab); }},
        {C::ToggleBoard, [](TGP& g, const MenuItem&) { g.SetShowBoard(!g.view_.FShowBoard); }},
        {C::ToggleTickView, [](TGP& g, const MenuItem&) { g.SetShowFs(!g.view_.FShowFs); }},
        {C::ToggleFsAll,
         [](TGP& g, const MenuItem&) { g.SetFsAll(!g.doc_.FS_Main->settings_.FsAll); }},
        {C::ToggleFsFull,
         [](TGP& g, const MenuItem&) { g.SetFsFull(!g.doc_.FS_Main->settings_.FsFull); }},
        {C::ToggleTop, [](TGP& g, const MenuItem&) { g.SetShowTop(!g.view_.FShowTop); }},
        {C::ToggleBottom, [](TGP& g, const MenuItem&) { g.SetShowBottom(!g.view_.FShowBottom); }},
        {C::ToggleLeft, [](TGP& g, const MenuItem&) { g.SetShowLeft(!g.view_.FShowLeft); }},
        {C::ToggleRight, [](TGP& g, const MenuItem&) { g.SetShowRight(!g.view_.FShowRight); }},
        {C::ToggleBar3d, [](TGP& g, const MenuItem&) { g.SetShowBar3d(!g.view_.FShowBar3d); }},
        {C::KLineBar, [](TGP& g, const MenuItem&) { g.SetMainKStyle(ksBar); }},
        {C::KLineAmerican, [](TGP& g, const MenuItem&) { g.SetMainKStyle(ksAmericia); }},
        {C::ClearFill, [](TGP& g, const MenuItem&) { g.SetFillStyle(wNone); }},
        {C::ChartColor, [](TGP& g, const MenuItem&) { g.ChooseColor(true); }},
        {C::FillColor, [](TGP& g, const MenuItem&) { g.ChooseColor(false); }},
        {C::LoadIndicator,
         [](TGP& g, const MenuItem& m) {
             // The caption of a formula item is the formula name that gets loaded.
             if (g.LoadWfc(g.in_.FCurWindow, m.caption)) g.ReDraw();
         }},
        {C::RestoreDefault, [](TGP& g, const MenuItem&) { g.RestoreDefault(); }},
        {C::AdjustParams, [](TGP& g, const MenuItem&) { g.Tiao(); }},
        {C::UsageNotes, [](TGP& g, const MenuItem&) { g.ShowNote(); }},
        {C::EditFormula, [](TGP& g, const MenuItem&) { g.EditFunc(); }},
        {C::HighQuality, [](TGP& g, const MenuItem&) { g.ToggleHighQuality(*g.in_.FCurWindow); }},
        {C::SaveResults, [](TGP& g, const MenuItem& m) { g.ExportResults(m.command); }},
        {C::SaveExcel, [](TGP& g, const MenuItem& m) { g.ExportResults(m.command); }},
        {C::SaveExcelAll, [](TGP& g, const MenuItem& m) { g.ExportResults(m.command); }},
        {C::SaveRawData, [](TGP& g, const MenuItem& m) { g.ExportResults(m.command); }},
        {C::LoadRawData, [](TGP& g, const MenuItem&) { g.LoadRawData(); }},
        {C::LoadFormula, [](TGP& g, const MenuItem&) { g.LoadFormulaFile(); }},
        {C::ToClipboard,
         [](TGP& g, const MenuItem&) {
             if (g.in_.commandHost) g.in_.commandHost->PutImageOnClipboard(g.Image());
         }},
        {C::SaveWindowImage, [](TGP& g, const MenuItem&) { g.SaveImage(false); }},
        {C::SaveWholeImage, [](TGP& g, const MenuItem&) { g.SaveImage(true); }},
        {C::DeleteWindow, [](TGP& g, const MenuItem&) { g.DelCurWin(); }},
        {C::Contact,
         [](TGP& g, const MenuItem&) {
             if (g.in_.commandHost) g.in_.commandHost->Message(kContactText);
         }},
    };
    for (const Action& a : kActions)
        if (a.command == m.command) return a.run(*this, m);
}

void TGP::ChooseColor(bool chart) {
    if (!in_.commandHost) return;
    TColor c = chart ? view_.FColor : view_.FFillColor;
    // The dialog starts from the current colour. A cancelled dialog changes nothing.
    if (!in_.commandHost->ChooseColor(c, c)) return;
    if (chart)
        SetColor(c);
    else
        SetFillColor(c);
}

void TGP::RestoreDefault() {
    const char* name = nullptr;
    // The tick, volume and first two technical windows each get a fixed formula.
    switch (in_.FWeiStyle) {
    case TWeiStyle::wsFS:
        name = "FS";
        break;
    case TWeiStyle::wsVol:
        name = "FSVOL";
        break;
    case TWeiStyle::wsGS1:
        name = "MA";
        break;
    case TWeiStyle::wsGS2:
        name = "VOL";
        break;
    default:
        break;
    }
    bool ok = false;
    if (name) {
        ok = LoadWfc(in_.FCurWindow, name);
    } else {
        // Example: the window wsGS1 + 3 gives k = 3 and takes names[1] from the list. A window
        // past the list keeps its formula.
        int k = static_cast<int>(in_.FWeiStyle) - static_cast<int>(TWeiStyle::wsGS1);
        if (k >= 2 && k < kMaxWindows) {
            // The formula the window was created with (as ReStoreWfc restores it).
            std::vector<std::string> names;
            doc_.FGsList.GetList(1, names);
            if (static_cast<size_t>(k - 2) < names.size())
                ok = LoadWfc(in_.FCurWindow, names[static_cast<size_t>(k - 2)]);
        }
    }
    // Only a successful load is redrawn.
    if (ok) ReDraw();
}

std::string TGP::ExportFile(const ChartWindow& w, bool formula, const std::string& ext) const {
    // The file is named from the stock label and the period, plus the window's formula name for
    // indicator results. It lands in the program folder after SafeFileName.
    std::string name = doc_.FSTKLABEL + "_" + doc_.FWEEK;
    if (formula) name += "_" + FormulaName(w);
    return InFolder(programDir_, SafeFileName(name) + ext);
}

void TGP::ExportResults(ChartCommand kind) {
    ChartWindow* w = in_.FCurWindow;
    using C = ChartCommand;
    // Raw data goes to a .bin file named without the formula, and is reported with a message only.
    if (kind == C::SaveRawData) {
        std::string file = ExportFile(*w, false, ".bin");
        if (w->prog()->DataToFile(file) && in_.commandHost)
            in_.commandHost->Message(file + " 保存完成!");
        return;
    }
    // Indicator results go to .txt. Excel exports go to .csv, and SaveExcelAll passes true for the
    // whole export.
    std::string file = ExportFile(*w, true, kind == C::SaveResults ? ".txt" : ".csv");
    bool ok = kind == C::SaveResults ? w->prog()->SaveToFile(file)
                                     : w->prog()->SaveToExcel(file, kind == C::SaveExcelAll);
    // Only a file that was written is offered for opening.
    if (!ok || !in_.commandHost) return;
    if (in_.commandHost->Confirm("导出成功,是否打开此文件?", "提示"))
        in_.commandHost->OpenPath(file);
}

void TGP::LoadRawData() {
    if (!in_.commandHost) return;
    ChartWindow* w = in_.FCurWindow;
    std::string file;
    if (!in_.commandHost->OpenFileName({"加载原始数据", "Data File", "*.BIN", "bin", programDir_},
                                       file))
        return;
    // The loader checks the whole file first: a file it refuses leaves the window as it was.
    if (!w->prog()->DataFromFile(file)) in_.commandHost->Message("加载:" + file + " 失败!");
    // The windows are rerun whether or not the load succeeded. In the tick view only the tick main
    // window is rerun here, when it was not the loading window.
    if (view_.FShowFs) {
        if (w != doc_.FS_Main) RunWindow(doc_.FS_Main);
    } else {
        for (int i = 0; i < doc_.FTechWindows; ++i) RunWindow(doc_.GS[static_cast<size_t>(i)]);
    }
    ReDraw();
}

void TGP::LoadFormulaFile() {
    if (!in_.commandHost) return;
    std::string file;
    if (!in_.commandHost->OpenFileName({"加载指标公式", "WFC File", "*.WFC", "wfc", programDir_},
                                       file))
        return;
    // The window's context is pushed before the new program replaces the old one.
    PushContext(*in_.FCurWindow);
    if (in_.FCurWindow->prog()->LoadProgram(file)) ReDraw();
}

void TGP::SaveImage(bool whole) {
    // The image file is named from the stock name and label, with _ALL added for the whole chart.
    std::string file = InFolder(programDir_, SafeFileName(doc_.FSTKNAME + "_" + doc_.FSTKLABEL) +
                                                 (whole ? "_ALL.BMP" : ".BMP"));
    bool ok = whole ? SaveToBmpAll(file) : SaveToBmp(file);
    if (ok && in_.commandHost) in_.commandHost->Message("保存到:" + file);
}

// --- formula dialogs ---

bool TGP::EditFunc() {
    if (!in_.FCurWindow || !in_.commandHost) return false;
    in_.commandHost->EditFormula(*this);
    ReDraw();
    return true;
}

bool TGP::ShowNote() {
    ChartWindow* w = CurrentWindow();
    if (!w || !in_.commandHost) return false;
    std::string text = w->prog()->ProgText();
    std::string notes = NoteLines(text);
    // A cancelled edit returns true with nothing written.
    if (!in_.commandHost->EditNotes(w->settings_.FFileName + "指标用法", notes)) return true;
    std::string name = std::filesystem::path(w->settings_.FFileName).filename().string();
    // A window without a file name writes its program to temp.zb.
    if (name.empty()) name = "temp.zb";
    std::string file = InFolder(programDir_, name);
    std::string error;
    // The program text with its note lines replaced is written to the program folder. A failed
    // write is reported and leaves the window as it was.
    if (!WriteFileReplacing(file, WithNotes(text, notes), error)) {
        in_.commandHost->Message(error);
        return true;
    }
    PushContext(*w);
    // The window takes the bare file name even when the reload fails.
    if (!w->prog()->LoadProgram(file)) Error(w);
    w->settings_.FFileName = name;
    w->prog()->SetFileName(name);
    ReDraw();
    return true;
}

bool TGP::Tiao() {
    if (!in_.FCurWindow || !in_.commandHost) return false;
    in_.commandHost->AdjustParams(*this, *in_.FCurWindow);
    ReDraw();
    return true;
}

// Returns whether the new text was accepted, and redraws in either case.
bool TGP::SetWindowProgram(ChartWindow* w, const std::string& text) {
    if (!w) return false;
    PushContext(*w);
    bool ok = w->prog()->SetProgText(text);
    ReDraw();
    return ok;
}

// --- exports ---

bool TGP::SaveToFile(const std::string& name) {
    ChartWindow* w = CurrentWindow();
    // Uses the current window, and false when there is none.
    return w && w->prog()->SaveToFile(name);
}

bool TGP::SaveToExcel(const std::string& name) {
    if (!in_.FCurWindow) return false;
    bool ok = in_.FCurWindow->prog()->SaveToExcel(name, false);
    if (ok && in_.commandHost) in_.commandHost->Message(name + " 保存完成!");
    return ok;
}

bool TGP::DataToFile(const std::string& name) {
    return doc_.K_Main->prog()->DataToFile(name);
}

bool TGP::DataFromFile(const std::string& name) {
    // The bar view is rerun even when the load fails.
    bool ok = doc_.K_Main->prog()->DataFromFile(name);
    RerunBarView(false);
    return ok;
}

} // namespace vantor
