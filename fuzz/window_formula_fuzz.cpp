// libFuzzer target: arbitrary bytes as a window's formula file, loaded into a chart of 60
// bars the two ways the desktop loads one: as a window file (N.zb, read at start into
// window N) and as a formula file chosen for the current window (.wfc); each time the chart
// is painted. Whatever the bytes, loading and painting end without a fault; the windows get
// their formulas back after each input. (A file that compiles but fails to run stays loaded
// and reports failure, so the window's text is not checked.)

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chart_gui.h"
#include "fuzz_temp.h"

namespace {

using namespace vantor;

bool WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SharedChart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string zb = fuzz::TempFolder() + "/1.zb";
    static const std::string wfc = fuzz::TempFolder() + "/mine.wfc";
    if (!WriteBytes(zb, data, size) || !WriteBytes(wfc, data, size)) return 0;
    TGP& chart = fuzz::SharedChart();
    // The formulas the chart starts with, put back after each input.
    static const std::vector<std::string> initial = [&] {
        std::vector<std::string> texts;
        for (int w = 0; w < chart.TechWindows(); ++w) texts.push_back(chart.FormulaText(w));
        return texts;
    }();

    chart.SetWFCFile(1, zb);
    chart.Image();
    // The same bytes as a formula file for the current window.
    chart.SetWFCCurFile(wfc);
    chart.Image();

    for (int w = 0; w < chart.TechWindows(); ++w)
        if (chart.FormulaText(w) != initial[w]) chart.SetWFCString(w, initial[w]);
    return 0;
}
