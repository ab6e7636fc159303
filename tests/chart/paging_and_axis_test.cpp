// Paging through the chart with Home, Page Up and Page Down as the keys move the visible
// bars, the least room the date axis keeps between two labels, and the strips around the
// windows on both grounds.

#include <gtest/gtest.h>

#include <Qt>
#include <algorithm>
#include <map>

#include "chart/document/raw_program.h"
#include "chart/tgp.h"
#include "chart/view/canvas.h"
#include "chart/view/date_axis.h"
#include "chart/view/layout.h"
#include "chart_bars.h"

namespace vantor {
namespace {

TEST(Paging, PagesAreScreensOfBarsAndHomeScrollsToTheFirstBar) {
    TGP chart{[](WindowProgram* parent) {
        return std::make_unique<RawProgram>(static_cast<RawProgram*>(parent));
    }};
    chart.SetSize(600, 400);
    chart.UseMainWindowSettings();
    chart.ClearData();
    FeedBars(chart, 500);
    chart.Image();
    // The chart opens on its last screen: the bars it shows are those after FLeftBar.
    const int screen = chart.BarCount() - chart.FLeftBar();
    ASSERT_GT(screen, 10);
    ASSERT_LT(screen, 120); // fewer than the chart's width in pixels over the bar width
    struct Case {
        int key;
        int leftBar; // after the key, from bar 200
    };
    const Case cases[] = {
        {Qt::Key_PageUp, 200 - screen},   // earlier bars
        {Qt::Key_PageDown, 200 + screen}, // later bars
        {Qt::Key_Home, 0},
    };
    for (const Case& c : cases) {
        chart.SetLeftBar(200);
        chart.Image();
        ASSERT_EQ(chart.FLeftBar(), 200);
        ASSERT_TRUE(chart.HostNavigationKey(c.key));
        chart.Image();
        EXPECT_EQ(chart.FLeftBar(), c.leftBar) << c.key;
    }
    // Home also puts the keyboard cursor on bar 0.
    EXPECT_TRUE(chart.ShowCursor());
    EXPECT_EQ(chart.K_Main()->FCurLeft(), 0);
}

TEST(DateAxis, TwoLabelsKeepAtLeastFourPixelsBetweenThem) {
    // 5-minute bars: the day at bar 0, the hour at bar 1, the next day at bar 2, `scale`
    // pixels apart, each label two pixels right of its bar's edge. The days are placed
    // first; the hour label must keep 4 pixels from the day before it (wide day labels) or
    // from the day after it (a wide hour label).
    const std::vector<double> d = {20240102, 20240102, 20240103};
    const std::vector<double> tm = {955, 1000, 935};
    const SeriesView date{d.data(), 3}, time{tm.data(), 3};
    struct Case {
        const char* what;
        int dayWidth, hourWidth, scale;
        bool hourShown;
    };
    const Case cases[] = {
        // Day [2, 42), hour from scale + 2: the gap to its left is scale - 40.
        {"4 pixels after the day", 40, 20, 44, true},
        {"3 pixels after the day", 40, 20, 43, false},
        // Hour [scale + 2, scale + 42), next day from 2 * scale + 2: the gap is scale - 40.
        {"4 pixels before the next day", 10, 40, 44, true},
        {"3 pixels before the next day", 10, 40, 43, false},
    };
    for (const Case& c : cases) {
        const int scale = c.scale;
        const AxisMarks m = DateAxisMarks(
            wsMin5, date, time, 0, 3, [scale](int l) { return l * scale; },
            [&c](const std::string& s) { return s == "10:00" ? c.hourWidth : c.dayWidth; }, 0,
            1000);
        bool hour = false;
        for (const AxisLabel& l : m.labels) hour |= l.text == "10:00";
        EXPECT_EQ(hour, c.hourShown) << c.what;
        EXPECT_EQ(m.labels.size(), c.hourShown ? 3u : 2u) << c.what;
    }
}

// The tab strip and the current window's scale panel stand a shade apart from the chart's
// ground on both themes: never a black bar across a white chart, and their texts legible.
TEST(Strips, TabStripAndCurrentWindowPanelFollowTheGround) {
    for (TColor ground : {kBlack, kWhite}) {
        TGP chart{[](WindowProgram* parent) {
            return std::make_unique<RawProgram>(static_cast<RawProgram*>(parent));
        }};
        chart.SetSize(600, 400);
        chart.UseMainWindowSettings();
        chart.SetColor(ground);
        chart.ClearData();
        FeedBars(chart, 300);
        chart.SetShowCurWindow(true);
        ASSERT_TRUE(chart.SetCurWin(1)); // the K-line window is the current one
        const QImage& img = chart.Image();
        ASSERT_TRUE(chart.FShowTab());
        // Every pixel of a row of the strip and of a column of the panel: how far from the
        // ground it lies, and the best text contrast on it.
        auto check = [&](int x1, int y1, int x2, int y2, const char* what) {
            std::map<TColor, int> seen;
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x) ++seen[FromQRgb(img.pixel(x, y))];
            const TColor most =
                std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                    return a.second < b.second;
                })->first;
            EXPECT_LT(ContrastRatio(most, ground), 1.5) << what << " on " << ground;
            EXPECT_GT(ContrastRatio(most, ground), 1.0) << what << " on " << ground;
            double best = 1;
            for (auto [c, n] : seen) best = std::max(best, ContrastRatio(c, most));
            EXPECT_GE(best, kTextContrast) << what << " on " << ground;
        };
        check(0, 400 - kTabHeight + 1, 300, 400, "tab strip");
        check(1, 60, kScaleWidth - 2, 160, "scale panel");
    }
}

} // namespace
} // namespace vantor
