#pragma once
// The equity curve on a time axis of bar dates: the balance after every trade as a step line,
// the equity after every close that left the account flat as a line with points, the
// drawdown shaded between the highest balance so far and the balance. Hovering a point shows
// its trade.

#include <QWidget>
#include <vector>

#include "practice/equity_curve.h"

namespace vantor {

// Where the curve lies in a widget of `size`: the plot rectangle and the value ranges.
struct EquityPlotFrame {
    QRect plot;
    double t0 = 0, t1 = 1, y0 = 0, y1 = 1;
    double X(double minutes) const;
    double Y(double value) const;
};
EquityPlotFrame EquityFrame(const std::vector<EquityCurvePoint>& points, QSize size);

class EquityChart : public QWidget {
    Q_OBJECT
public:
    explicit EquityChart(QWidget* parent = nullptr);
    void SetPoints(std::vector<EquityCurvePoint> points);
    const std::vector<EquityCurvePoint>& Points() const { return points_; }
    // The point within a few pixels of `x` (nearest), -1 none.
    int PointAt(int x) const;
    int Hovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    std::vector<EquityCurvePoint> points_;
    int hovered_ = -1;
};

} // namespace vantor
