#pragma once
// A chart to fuzz what its windows are given: a GUI application on the offscreen platform
// (text is painted with real fonts), and a chart of 60 zigzag bars painted once so that the
// fonts and caches made on first use are not taken for leaks of an input.

#include <QGuiApplication>
#include <cstdlib>
#include <vector>

#include "chart/tgp.h"

namespace vantor::fuzz {

inline void StartGui() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vantor_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Bars rising and falling in a week-long zigzag from 100, with dates and times.
inline void FeedZigzag(TGP& chart, int n) {
    std::vector<double> o, h, l, c, v, d, t;
    for (int i = 0; i < n; ++i) {
        const double base = 100 + (i % 7) * 3;
        o.push_back(base);
        c.push_back(base + 2);
        h.push_back(base + 4);
        l.push_back(base - 4);
        v.push_back(1000 + 10 * i);
        d.push_back(20240102 + i / 240);
        t.push_back(931 + i % 60);
    }
    chart.AddALL("open", o.data(), n, false);
    chart.AddALL("high", h.data(), n, false);
    chart.AddALL("low", l.data(), n, false);
    chart.AddALL("vol", v.data(), n, false);
    chart.AddALL("date", d.data(), n, false);
    chart.AddALL("time", t.data(), n, false);
    chart.AddALL("close", c.data(), n, true);
}

// The chart of the process, 600 x 400 with the formulas a main window starts with, made (with
// the GUI) on the first call; a target's LLVMFuzzerInitialize calls it.
inline TGP& SharedChart() {
    static TGP* chart = [] {
        StartGui();
        auto* c = new TGP;
        c->SetSize(600, 400);
        c->UseMainWindowSettings();
        c->ClearData();
        FeedZigzag(*c, 60);
        c->Image();
        return c;
    }();
    return *chart;
}

} // namespace vantor::fuzz
