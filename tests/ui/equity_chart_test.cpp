// The equity curve on the time axis: its points from hand-made trade rows, the drawdown
// shading counted in pixels, and the point a hover finds.

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/equity_chart.h"

namespace vantor::test {
namespace {

TradeRecord Row(int no, const char* direction, const char* profit, const char* bar) {
    TradeRecord r;
    r.no = no;
    r.direction = direction;
    r.profit = profit;
    r.commission = "5.00";
    r.quantity = "1";
    r.price = "3500.00";
    r.bar = bar;
    r.date = std::string(bar).substr(0, 8);
    return r;
}

// 多开, 多平 +120, 空开 and 空平 -30 over two days, 5 of commission each, from 10000.
std::vector<TradeRecord> FourTrades() {
    return {Row(1, "多开", "0", "20240102 0931"), Row(2, "多平", "120.00", "20240102 0935"),
            Row(3, "空开", "0", "20240103 0931"), Row(4, "空平", "-30.00", "20240103 0940")};
}

// Pixels of the drawdown shade (red over white) in `r`.
int Shaded(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() - c.green() > 50 && c.red() - c.blue() > 50;
        }
    return n;
}

TEST(EquityCurve, BalancePeakDrawdownAndFlatPointsAtTheTradesBars) {
    const auto points = EquityCurvePoints(FourTrades(), 10000);
    ASSERT_EQ(points.size(), 4u);
    struct Case {
        double balance, peak, drawdown;
        bool flat;
        double minutes; // after the first point
    };
    const Case cases[] = {{9995, 10000, 5, false, 0},
                          {10110, 10110, 0, true, 4},
                          {10105, 10110, 5, false, 1440},
                          {10070, 10110, 40, true, 1449}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(points[i].balance, cases[i].balance);
        EXPECT_DOUBLE_EQ(points[i].peak, cases[i].peak);
        EXPECT_DOUBLE_EQ(points[i].drawdown, cases[i].drawdown);
        EXPECT_EQ(points[i].flat, cases[i].flat);
        EXPECT_DOUBLE_EQ(points[i].minutes - points[0].minutes, cases[i].minutes);
    }
    // 2024-01-02 is day 19724 after 1970-01-01.
    EXPECT_DOUBLE_EQ(points[0].minutes, 19724.0 * 1440 + 9 * 60 + 31);
    // A row of an older version without its bar has no place on the time axis.
    auto rows = FourTrades();
    rows[1].bar = "备用";
    rows[1].date = "";
    EXPECT_EQ(EquityCurvePoints(rows, 10000).size(), 3u);
}

TEST(EquityCurve, DrawdownIsShadedBeneathThePeakOnlyWhereThereIsOne) {
    EquityChart chart;
    chart.resize(600, 400);
    chart.SetPoints(EquityCurvePoints(FourTrades(), 10000));
    const EquityPlotFrame f = EquityFrame(chart.Points(), chart.size());
    const QImage img = chart.grab().toImage();
    const auto& p = chart.Points();
    auto column = [&](double from, double to, double top, double bottom) {
        return QRect(static_cast<int>(f.X(from)) + 2, static_cast<int>(f.Y(top)) + 2,
                     static_cast<int>(f.X(to) - f.X(from)) - 4,
                     static_cast<int>(f.Y(bottom) - f.Y(top)) - 4);
    };
    // After the last trade: 40 below the peak of 10110, shaded across the step's height.
    const QRect last(static_cast<int>(f.X(p[2].minutes)) + 2, static_cast<int>(f.Y(10110)) + 2, 3,
                     static_cast<int>(f.Y(10070) - f.Y(10110)) - 4);
    EXPECT_GT(Shaded(img, last), 0);
    // Between the close at the peak and the next opening: no drawdown, nothing shaded.
    EXPECT_EQ(Shaded(img, column(p[1].minutes, p[2].minutes, 10110, 10000)), 0);
    // Above the peak nothing is ever shaded.
    EXPECT_EQ(Shaded(img, QRect(f.plot.left(), f.plot.top(), f.plot.width(),
                                static_cast<int>(f.Y(10110)) - f.plot.top() - 2)),
              0);

    // A curve that only rises has no drawdown anywhere.
    std::vector<TradeRecord> rising = {Row(1, "多开", "0", "20240102 0931"),
                                       Row(2, "多平", "200.00", "20240102 0935")};
    rising[0].commission = "0";
    chart.SetPoints(EquityCurvePoints(rising, 10000));
    EXPECT_EQ(Shaded(chart.grab().toImage(), EquityFrame(chart.Points(), chart.size()).plot), 0);
}

TEST(EquityCurve, HoverFindsTheTradeUnderThePointer) {
    EquityChart chart;
    chart.resize(600, 400);
    chart.SetPoints(EquityCurvePoints(FourTrades(), 10000));
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const EquityPlotFrame f = EquityFrame(chart.Points(), chart.size());
    const int x = static_cast<int>(f.X(chart.Points()[3].minutes)) + 2;
    QTest::mouseMove(&chart, QPoint(x, 100));
    EXPECT_EQ(chart.Hovered(), 3);
    EXPECT_NE(chart.Points()[3].label.find("空平"), std::string::npos);
    EXPECT_NE(chart.Points()[3].label.find("回撤 40.00"), std::string::npos);
    EXPECT_EQ(chart.PointAt(static_cast<int>(f.X(chart.Points()[0].minutes)) + 300), -1);
}

} // namespace
} // namespace vantor::test
