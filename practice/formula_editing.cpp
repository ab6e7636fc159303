/*
 * Opens the current window's formula in the host's editor. It writes the result to the window's
 * formula file, or to temp.zb when the window has none, resolving a relative path against
 * programDir, and points the chart at that file.
 */
#include "practice/formula_editing.h"

#include <filesystem>

#include "chart/tgp.h"
#include "formula/func_str.h"
#include "market/data_files.h"

namespace vantor {

bool EditWindowFormula(TGP& chart, FormulaHost& host, const std::string& programDir) {
    ChartWindow* w = chart.CurrentWindow();
    if (!w || !w->prog()) return false;
    FormulaEdit edit;
    edit.text = UpperAscii(w->prog()->ProgText());
    edit.caption = " - " + w->Settings().FFileName;
    // A cancelled edit returns true with nothing written. Only a failed write returns false.
    if (!host.EditFormula(edit)) return true;
    const std::string file = w->Settings().FFileName.empty() ? "temp.zb" : w->Settings().FFileName;
    std::filesystem::path path(file);
    if (path.is_relative()) path = std::filesystem::path(programDir) / path;
    std::string error;
    if (!WriteFileReplacing(path.string(), edit.text, error)) {
        host.Message("无法保存公式文件：" + path.string());
        return false;
    }
    chart.SetWFCCurFile(path.string());
    chart.SetCurFileName(file);
    return true;
}

} // namespace vantor
