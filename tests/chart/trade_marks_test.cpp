// Trade marks as a trainee sees them: the colour and side of each direction, filled for an
// opening and hollow for a closing, marks of one bar stacked apart, and the title readout of
// the marks on the readout bar.

#include <gtest/gtest.h>

#include "chart/objects/trade_markers.h"
#include "pixels.h"
#include "window_fixture.h"

namespace vantor {
namespace {

constexpr TColor kBuyRed = kRed, kSellGreen = kLime;

// Ten bars alternating between highs 30 and 20 (lows one below), so that the column under
// an even bar and the column over an odd bar are empty up to the plot's edge.
struct MarkWindow : PixelWindow {
    MarkWindow() { Highs({30, 20, 30, 20, 30, 20, 30, 20, 30, 20}); }
    QImage Paint(const std::vector<XXLine>& marks, int curX = -1) {
        w.SetObjects(marks);
        s.Cursor = curX != -1;
        return PixelWindow::Paint(10, curX, curX == -1 ? -1 : 100);
    }
    // The pixels of colour c in the column of bar `bar` below its low (below) or above its
    // high, up to 60 rows away.
    int Beside(const QImage& img, int bar, bool below, TColor c) const {
        const int cx = frame.m.CX(bar);
        if (below) {
            const int y = frame.m.Y(bar % 2 ? 19 : 29);
            return Count(img, cx - 6, y + 1, cx + 7, y + 60, c);
        }
        const int y = frame.m.Y(bar % 2 ? 20 : 30);
        return Count(img, cx - 6, y - 60, cx + 7, y, c);
    }
    // The pixels of colour c in the title row.
    int Title(const QImage& img, TColor c) const { return Count(img, 0, 0, W, Top(), c); }
};

TEST(TradeMarkPixels, ColourSideAndFillOfEachDirection) {
    struct Case {
        const char* direction;
        TColor colour;
        bool below; // a buy points up at the bar from under its low
        bool filled;
    };
    const Case cases[] = {
        {"多开", kBuyRed, true, true},
        {"空平", kBuyRed, true, false},
        {"空开", kSellGreen, false, true},
        {"多平", kSellGreen, false, false}, // closing a long sells
    };
    for (const Case& c : cases) {
        MarkWindow t;
        const int bar = c.below ? 2 : 1; // room under a high bar, over a low one
        const QImage img = t.Paint({TradeMarker(bar, 25, c.direction, 0)});
        const TColor other = c.colour == kBuyRed ? kSellGreen : kBuyRed;
        EXPECT_GT(t.Beside(img, bar, c.below, c.colour), 20) << c.direction;
        EXPECT_EQ(t.Beside(img, bar, !c.below, c.colour), 0) << c.direction;
        EXPECT_EQ(t.Beside(img, bar, c.below, other), 0) << c.direction;
        // The arrow's tip is the row of its colour nearest the bar; five rows into the head,
        // on its axis, a filled head has the colour and a hollow one the background.
        const int cx = t.frame.m.CX(bar);
        int tip = -1;
        if (c.below) {
            for (int y = t.frame.m.Y(29) + 1; y < t.H && tip == -1; ++y)
                if (At(img, cx, y) == c.colour) tip = y;
        } else {
            for (int y = t.frame.m.Y(20) - 1; y > 0 && tip == -1; --y)
                if (At(img, cx, y) == c.colour) tip = y;
        }
        ASSERT_NE(tip, -1) << c.direction;
        const TColor inside = At(img, cx, c.below ? tip + 5 : tip - 5);
        EXPECT_EQ(inside, c.filled ? c.colour : kBlack) << c.direction;
    }
}

TEST(TradeMarkPixels, MarksOfOneBarAndSideStackWithoutOverlapping) {
    // Each arrow keeps all its pixels when another is stacked beside it: two marks paint
    // twice the pixels of one.
    for (const char* direction : {"多开", "空平", "空开", "多平"}) {
        const bool below = BuysIn(direction);
        const TColor colour = below ? kBuyRed : kSellGreen;
        const int bar = below ? 2 : 1;
        MarkWindow one, two;
        const int single =
            one.Beside(one.Paint({TradeMarker(bar, 25, direction, 0)}), bar, below, colour);
        const int stacked = two.Beside(
            two.Paint({TradeMarker(bar, 25, direction, 0), TradeMarker(bar, 25, direction, 1)}),
            bar, below, colour);
        ASSERT_GT(single, 20) << direction;
        EXPECT_EQ(stacked, 2 * single) << direction;
    }
}

TEST(TradeMarkPixels, TitleReadsTheMarksOfTheCursorsBarElseOfTheNewestBar) {
    struct Case {
        const char* what;
        int markBar;
        int cursorBar; // -1: no cursor
        bool read;
    };
    const Case cases[] = {
        {"newest bar, no cursor", 9, -1, true},
        {"older bar, no cursor", 7, -1, false},
        {"cursor's bar", 3, 3, true},
        {"the bar after the cursor's", 5, 4, false},
        {"newest bar, cursor elsewhere", 9, 3, false},
    };
    // Sells on bars of high 20: their arrows stay clear of the title row.
    for (const Case& c : cases) {
        MarkWindow t, bare;
        const int curX = c.cursorBar == -1 ? -1 : 52 + 10 * c.cursorBar + 4;
        const QImage img = t.Paint({TradeMarker(c.markBar, 25, "空开", 0)}, curX);
        const QImage without = bare.Paint({}, curX);
        if (c.cursorBar != -1) {
            ASSERT_EQ(t.frame.curBar, c.cursorBar) << c.what;
        }
        const int extra = t.Title(img, kSellGreen) - bare.Title(without, kSellGreen);
        EXPECT_EQ(extra > 10, c.read) << c.what << ": " << extra;
    }
}

} // namespace
} // namespace vantor
