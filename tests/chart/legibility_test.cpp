// Scale labels, readouts and markers that must stay readable: nothing drawn over a number,
// no number over the frame or cut by the window's edge.

#include <gtest/gtest.h>

#include <map>

#include "chart/view/color_words.h"
#include "pixels.h"
#include "window_fixture.h"

namespace vantor {
namespace {

// The rows holding colour c in the columns x1..x2-1, as runs [first, last].
std::vector<std::pair<int, int>> RowRuns(const QImage& img, int x1, int x2, TColor c) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < img.height(); ++y) {
        if (Count(img, x1, y, x2, y + 1, c) == 0) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}

int LastColumn(const QImage& img, int y1, int y2, TColor c) {
    for (int x = img.width() - 1; x >= 0; --x)
        if (Count(img, x, y1, x + 1, y2, c) > 0) return x;
    return -1;
}

int FirstColumn(const QImage& img, int y1, int y2, TColor c) {
    for (int x = 0; x < img.width(); ++x)
        if (Count(img, x, y1, x + 1, y2, c) > 0) return x;
    return -1;
}

// Between one readout and the next label a clear gap a reader sees as a separation (not the
// one or two columns glyphs leave between letters), whatever the values and window widths.
TEST(Legibility, ReadoutsWithDecimalsDoNotRunIntoTheNext) {
    struct Case {
        int width;
        double first, second;
    } cases[] = {{500, 27.789, 24.078},
                 {300, 63.688, 53.483},
                 {1200, 60.79, 56.18},
                 {500, -0.5, 404},
                 {300, 1.111, 7.777}};
    constexpr int kClearColumns = 5;
    for (const Case& c : cases) {
        PixelWindow t;
        t.s.Main = false;
        t.W = c.width;
        t.Series("close", std::vector<double>(10, 26));
        t.Series("dif", std::vector<double>(10, c.first));
        t.Series("dea", std::vector<double>(10, c.second));
        // The constants widen the range so that no line runs through the title row.
        t.raw->Records() = {"syline=dif::colorred", "syline=dea::colorgreen",
                            "syline=900::colorwhite", "syline=-900::colorwhite"};
        t.raw->SetTechName("macd");
        QImage img = t.Paint(10);
        const int top = t.frame.g.T;
        const int difEnd = LastColumn(img, 0, top, kRed);
        const int deaStart = FirstColumn(img, 0, top, kLime);
        ASSERT_GT(difEnd, 0) << c.first;
        EXPECT_GE(deaStart - difEnd - 1, kClearColumns) << c.first << " " << c.width;
    }
}

// Both themes: every colour a formula can name reads on the black and on the white chart —
// text at 4.5:1 to the background, lines on the white one at 3:1 — and a colour that already
// reads is left as it is.
TEST(Legibility, EveryColourWordReadsOnBothThemes) {
    const char* const words[] = {"COLORBLACK",  "COLORBLUE",    "COLORGREEN",     "COLORCYAN",
                                 "COLORRED",    "COLORMAGENTA", "COLORBROWN",     "COLORYELLOW",
                                 "COLORLIGRAY", "COLORGRAY",    "COLORLIBLUE",    "COLORLIGREEN",
                                 "COLORLICYAN", "COLORLIRED",   "COLORLIMAGENTA", "COLORWHITE"};
    for (TColor bg : {kBlack, kWhite}) {
        for (const char* word : words) {
            const TColor c = ColorOfWord(word, {});
            const TColor used = Legible(c, bg, kTextContrast);
            EXPECT_GE(ContrastRatio(used, bg), kTextContrast) << word << " on " << bg;
            if (ContrastRatio(c, bg) >= kTextContrast) {
                EXPECT_EQ(used, c) << word;
            }
        }
        // Painted: a readout and a line in each colour, the window name and the scale.
        PixelWindow t;
        t.bg = bg;
        t.s.Main = false;
        t.W = 1600;
        t.H = 300;
        t.Series("close", std::vector<double>(10, 26));
        std::vector<std::string> records;
        int i = 0;
        for (const char* word : words) {
            const std::string name = "v" + std::to_string(i);
            t.Series(name, {1.0 + i, 2.0 + i, 1.5 + i, 3.0 + i, 2.5 + i, 1.0 + i});
            records.push_back("syline=" + name + "::" + word);
            ++i;
        }
        t.raw->Records() = records;
        t.raw->SetTechName("pal");
        const QImage img = t.Paint(10);
        const int top = t.frame.g.T;
        std::map<TColor, int> weak;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const TColor c = FromQRgb(img.pixel(x, y));
                // The frame and grid recede on black by design; on white they are lines.
                if (c == bg || (bg == kBlack && c == t.s.LineColor)) continue;
                const double need = y < top ? kTextContrast : bg == kWhite ? kLineContrast : 1;
                if (ContrastRatio(c, bg) < need) ++weak[c];
            }
        for (auto [c, n] : weak)
            ADD_FAILURE() << std::hex << c << " x" << std::dec << n << " on " << std::hex << bg;
    }
}

TEST(Legibility, ScaleLabelsEndLeftOfTheFrameLine) {
    PixelWindow t;
    t.s.Main = false;
    t.Series("close", {10.125, 12.5, 11.25, 13.875});
    t.Series("ma", {10.125, 12.5, 11.25, 13.875});
    t.raw->Records() = {"syline=ma::colorgreen"};
    QImage img = t.Paint(10);
    // Positive labels are red; nothing red may reach the frame line at x = 50 or the plot.
    EXPECT_GT(Count(img, 0, 0, 48, t.H, kRed), 20);
    EXPECT_EQ(Count(img, 50, t.frame.g.T - 6, 56, t.H, kRed), 0);
}

TEST(Legibility, LabelsThatDoNotFitAreLeftOut) {
    struct Case {
        const char* what;
        int height;
        double top;
        bool main;
    } cases[] = {
        {"a low window: neighbouring rows would overlap", 80, 13.5, false},
        {"the divisor badge over the bottom label", 120, 9876543, false},
        {"the last-close marker over a label", 120, 13.5, true},
    };
    for (const auto& c : cases) {
        PixelWindow t;
        t.H = c.height;
        t.s.Main = c.main;
        std::vector<double> v = {1, c.top / 2, c.top * 0.75, c.top}; // lows from 0
        t.Highs(v);
        t.Series("ma", v);
        t.raw->Records() = {"syline=ma::colorgreen"};
        QImage img = t.Paint(10);
        const int L = t.frame.g.L;
        // Each run of label rows holds one whole line of text: no two labels touch or
        // overlap, none is cut by the window's bottom edge or half covered by a box (a run
        // of one row is the outline of the marker or the badge).
        for (TColor colour : {kRed, kWhite, kBlue})
            for (auto [from, to] : RowRuns(img, 2, 48, colour)) {
                const int rows = to - from + 1;
                EXPECT_TRUE(rows == 1 || (rows >= 9 && rows <= L))
                    << c.what << " rows " << from << ".." << to;
                EXPECT_LT(to, t.H - 1) << c.what;
            }
        // Nothing of a label is left beside the badge or the marker.
        if (t.frame.fmt.divisor > 1) {
            EXPECT_EQ(Count(img, 2, t.H - L - 1, 48, t.H - 1, kWhite), 0) << c.what;
        }
    }
}

} // namespace
} // namespace vantor
