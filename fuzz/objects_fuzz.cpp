// libFuzzer target: arbitrary bytes as an instrument's drawn-objects file (lines/<code>.txt),
//   1. read through ReadObjects: a refused text leaves the objects as they were; an accepted
//      one writes back as a text that reads again to the same text;
//   2. the objects accepted are put on a chart of 60 bars and painted; the chart keeps every
//      one, pinned to the moments of its bars, and gives back a text that is stable.

#include <cstddef>
#include <cstdint>
#include <string>

#include "chart/objects/object_file.h"
#include "chart_gui.h"

namespace {

using namespace vantor;

// One object of each window 0 and 2, to tell a refused text from an empty one.
WindowObjects Sentinel() {
    const std::string text = "vantor-lines 1\n"
                             "0\t1\t255\t2\t0\t1\t8\t3\t9\t0\t101.5\t110\t0\t线段\t\n"
                             "2\t24\t65280\t1\t2\t2\t10\t5\t0\t0\t99\t0\t0\t文字\tA\\tB\n";
    WindowObjects objects;
    if (!ReadObjects(text, objects)) __builtin_trap();
    return objects;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SharedChart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const WindowObjects sentinel = Sentinel();
    static const std::string sentinelText = WriteObjects(sentinel);
    WindowObjects objects = sentinel;
    if (!ReadObjects(text, objects)) {
        if (WriteObjects(objects) != sentinelText) __builtin_trap();
        return 0;
    }
    const std::string written = WriteObjects(objects);
    WindowObjects again;
    if (!ReadObjects(written, again) || WriteObjects(again) != written) __builtin_trap();

    // On a chart the objects are pinned to the moments of its bars: what the chart gives back
    // reads again and, put on the same chart, gives back the same text.
    TGP& chart = fuzz::SharedChart();
    chart.SetUserObjects(objects);
    chart.Image();
    const std::string kept = WriteObjects(chart.UserObjects());
    WindowObjects back;
    if (!ReadObjects(kept, back)) __builtin_trap();
    for (std::size_t w = 0; w < back.size(); ++w)
        if (back[w].size() != objects[w].size()) __builtin_trap();
    chart.SetUserObjects(back);
    if (WriteObjects(chart.UserObjects()) != kept) __builtin_trap();
    chart.SetUserObjects(WindowObjects{});
    return 0;
}
