// libFuzzer target: arbitrary bytes as a window's formula file, loaded into a chart of 60
// bars the two ways the desktop loads one: as a window file (N.zb, read at start into
// window N) and as a formula file chosen for the current window (.wfc); each time the chart
// is painted. A file that does not compile leaves the window's formula as it was.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "chart_gui.h"
#include "fuzz_temp.h"

namespace {

using namespace vantor;

TGP& Chart() {
    static std::unique_ptr<TGP> chart = fuzz::MakeChart();
    return *chart;
}

bool WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

// The window's formula is the one loaded, or the one before when the file did not compile.
void Check(TGP& chart, int win, bool loaded, const std::string& before) {
    chart.Image();
    if (!loaded && chart.FormulaText(win) != before) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartGui();
    Chart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string zb = fuzz::TempFolder() + "/1.zb";
    static const std::string wfc = fuzz::TempFolder() + "/mine.wfc";
    if (!WriteBytes(zb, data, size) || !WriteBytes(wfc, data, size)) return 0;
    TGP& chart = Chart();

    std::string before = chart.FormulaText(1);
    const bool loaded = chart.SetWFCFile(1, zb);
    Check(chart, 1, loaded, before);

    // The same bytes as a formula file for the current window (the price window): they load
    // there when they loaded as a window file.
    ChartWindow* current = chart.CurrentWindow();
    if (current != chart.GS()[0]) __builtin_trap();
    before = chart.FormulaText(0);
    chart.SetWFCCurFile(wfc);
    Check(chart, 0, loaded, before);

    chart.SetWFCZY(0, "MA");
    chart.SetWFCZY(1, "MACD");
    return 0;
}
