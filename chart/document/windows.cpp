// The chart document's operations: drawing objects of a window, formulas loaded into the
// windows, and the queries on their series.

#include <string>

#include "chart/objects/object_file.h"
#include "base/text.h"
#include "chart/tgp.h"
#include "market/data_files.h"

namespace vantor {

// --- drawing objects ---

void TGP::AddObject(int win, const XXLine& line) {
    ChartWindow* w = WindowOf(win);
    if (!w) return;
    w->lines_.push_back(line);
    const bool user = IsUserObject(line);
    // Only user objects whose FWhen[0] is zero go to PinObject, and only user objects raise
    // ObjectsChanged after the redraw.
    if (user && line.FWhen[0] == 0) PinObject(w->lines_.back());
    ReDraw();
    if (user) ObjectsChanged();
}

void TGP::RemoveObjects(int win, int kind) {
    ChartWindow* w = WindowOf(win);
    if (!w) return;
    // erase_if returns the number removed, so the window is redrawn only if an object of that kind
    // existed.
    auto n = std::erase_if(w->lines_, [kind](const XXLine& o) { return o.FType == kind; });
    if (n > 0) ReDraw();
}

const std::vector<XXLine>& TGP::Objects(int win) const {
    // An unknown window gets a static empty list, so the returned reference stays valid.
    static const std::vector<XXLine> kNone;
    ChartWindow* w = WindowOf(win);
    return w ? w->lines_ : kNone;
}

void TGP::ClearLine(int win) {
    ChartWindow* w = WindowOf(win);
    // Clearing an empty list neither redraws nor reports a change.
    if (!w || w->lines_.empty()) return;
    w->lines_.clear();
    ReDraw();
    ObjectsChanged();
}

void TGP::SetShowLine(int win, bool on) {
    ChartWindow* w = WindowOf(win);
    if (!w || w->showLine_ == on) return;
    w->showLine_ = on;
    ReDraw();
}

// --- formulas ---

bool TGP::LoadWfc(ChartWindow* gs, const std::string& wfc) {
    if (!gs) return false;
    // Formulas are looked up in the list by their upper-case name; an unknown name returns false
    // before the window is touched.
    std::string text = doc_.FGsList.GetStr(UpperAscii(wfc));
    if (text.empty()) return false;
    // The window's setting is pushed to its program before the text is compiled, so the run sees
    // it.
    PushContext(*gs);
    if (!gs->prog()->SetProgText(text)) {
        Error(gs);
        return false;
    }
    // The file name is set only on success; "MA" becomes "MA.Wfc".
    gs->settings_.FFileName = wfc + ".Wfc";
    gs->prog()->SetFileName(gs->settings_.FFileName);
    return true;
}

bool TGP::SetWFCZY(int win, const std::string& wfc) {
    ChartWindow* w = WindowOf(win);
    if (!w) return false;
    bool ok = LoadWfc(w, wfc);
    if (ok) ReDraw();
    return ok;
}

bool TGP::SetWFCString(int win, const std::string& text) {
    ChartWindow* w = WindowOf(win);
    if (!w) return false;
    // Redraws whether or not the text installed, and shows no error; only the caller gets the
    // result.
    bool ok = w->prog()->SetProgText(text);
    ReDraw();
    return ok;
}

bool TGP::SetWFCFile(int win, const std::string& fileName) {
    ChartWindow* w = WindowOf(win);
    if (!w) return false;
    bool ok = w->prog()->LoadProgram(fileName);
    ReDraw();
    return ok;
}

bool TGP::SetWFCCurString(const std::string& text) {
    // Blank text is refused before the program is touched, so the formula in place stays.
    if (TrimBlanks(text).empty()) return false;
    ChartWindow* w = CurrentWindow();
    if (!w->prog()->SetProgText(text)) {
        Error(w);
        return false;
    }
    ReDraw();
    return true;
}

bool TGP::SetWFCCurFile(const std::string& fileName) {
    ChartWindow* w = CurrentWindow();
    if (!w->prog()->LoadProgram(fileName)) {
        Error(w);
        return false;
    }
    ReDraw();
    return true;
}

void TGP::SetCurFileName(const std::string& name) {
    CurrentWindow()->settings_.FFileName = name;
    ReDraw();
}

bool TGP::SaveWfcFile(int win, const std::string& fileName) {
    ChartWindow* w = WindowOf(win);
    if (!w) return false;
    std::string error;
    // The write's error text is dropped; only the result reaches the caller.
    return WriteFileReplacing(fileName, w->prog()->ProgText(), error);
}

std::string TGP::FormulaText(int win) const {
    ChartWindow* w = WindowOf(win);
    return w ? w->prog()->ProgText() : std::string();
}

void TGP::ClearTicks() {
    doc_.FS_Main->prog()->ClearData();
    ReDraw();
}

void TGP::ReStoreWfc() {
    // Each window loads on its own. A formula missing from the list leaves that window's program
    // as it was, and a failed compile is shown by LoadWfc through Error.
    LoadWfc(doc_.FS_Main, "FS");
    LoadWfc(doc_.FS_VOL, "FSVOL");
    LoadWfc(doc_.K_Main, "MA");
    LoadWfc(doc_.GS[1], "VOL");
    // Windows 2..9 get the formulas they were created with: the indicator list's entries
    // after MA and VOL, whatever category the tab strip shows.
    std::vector<std::string> names;
    doc_.FGsList.GetList(1, names);
    for (int i = 2; i < kMaxWindows; ++i)
        if (static_cast<size_t>(i - 2) < names.size())
            LoadWfc(doc_.GS[static_cast<size_t>(i)], names[static_cast<size_t>(i - 2)]);
    ReDraw();
}

// --- queries ---

double TGP::GetLast(const std::string& name) const {
    // GetLast and GetLastDate read the K_Main window's program; FS_GetLast reads FS_Main's.
    return doc_.K_Main->prog()->GetLast(name);
}
double TGP::FS_GetLast(const std::string& name) const {
    return doc_.FS_Main->prog()->GetLast(name);
}
std::string TGP::GetLastDate() const {
    return doc_.K_Main->prog()->LastDate();
}

} // namespace vantor
