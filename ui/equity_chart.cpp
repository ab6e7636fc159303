/*
 * Paints the equity curve by hand with QPainter. EquityFrame turns the points and the widget size
 * into a plot rectangle inside fixed margins, plus the time and value ranges. X and Y map minutes
 * and values to pixels for both painting and hover hit-testing, so a hovered point lies exactly
 * under the cursor. Mouse tracking runs PointAt on every move; a change of hovered index repaints
 * the dotted marker, and the point's label is shown as a tooltip.
 */
#include "ui/equity_chart.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace vantor {

namespace {
// Pixel margins around the plot: the left one holds value labels, the bottom one the dates.
constexpr int kLeft = 80, kRight = 16, kTop = 16, kBottom = 28; // room for the labels
// How far, in pixels, the pointer may be from a point's x for it to count as hovered.
constexpr int kHoverPixels = 8;
const QColor kBalance(128, 128, 128), kEquity(0, 90, 200), kDrawdown(230, 40, 40, 110);

// Minutes since 1970-01-01 become days by floor division by 1440. For example, 2×1440+10 gives day
// 2, 1970-01-03; negative minutes fall on the day before.
QString DateLabel(double minutes) {
    const QDate d = QDate(1970, 1, 1).addDays(static_cast<qint64>(std::floor(minutes / 1440)));
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Linear in time. EquityFrame keeps t1 above t0, so the division never reaches zero.
double EquityPlotFrame::X(double minutes) const {
    return plot.left() + (minutes - t0) / (t1 - t0) * plot.width();
}

// Inverted because screen y grows downward, which puts y0 on the plot's bottom edge.
double EquityPlotFrame::Y(double value) const {
    return plot.bottom() - (value - y0) / (y1 - y0) * plot.height();
}

EquityPlotFrame EquityFrame(const std::vector<EquityCurvePoint>& points, QSize size) {
    EquityPlotFrame f;
    // Never smaller than 1×1, even when the widget is smaller than its margins.
    f.plot = QRect(kLeft, kTop, std::max(1, size.width() - kLeft - kRight),
                   std::max(1, size.height() - kTop - kBottom));
    // With no points the ranges keep their defaults, 0..1 on both axes.
    if (points.empty()) return f;
    f.t0 = points.front().minutes;
    f.t1 = points.back().minutes;
    // The range runs from the lowest balance to the highest peak; the equity dots use balances, so
    // they fall inside it.
    f.y0 = f.y1 = points.front().balance;
    for (const EquityCurvePoint& p : points) {
        f.t0 = std::min(f.t0, p.minutes);
        f.t1 = std::max(f.t1, p.minutes);
        f.y0 = std::min(f.y0, p.balance);
        f.y1 = std::max(f.y1, p.peak);
    }
    // One point, or all points at one time, gives a one-minute span instead of zero.
    if (f.t1 <= f.t0) f.t1 = f.t0 + 1;
    // A twentieth of the range above and below, so the line never runs along the frame.
    const double pad = f.y1 > f.y0 ? (f.y1 - f.y0) / 20 : std::max(1.0, std::fabs(f.y0) / 100);
    f.y0 -= pad;
    f.y1 += pad;
    return f;
}

EquityChart::EquityChart(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(300, 200);
}

void EquityChart::SetPoints(std::vector<EquityCurvePoint> points) {
    points_ = std::move(points);
    // Reset because the old index may not exist in the new list.
    hovered_ = -1;
    update();
}

// Starting from 9 means only points within 8 pixels qualify; none gives -1. The <= test hands ties
// to the later index.
int EquityChart::PointAt(int x) const {
    const EquityPlotFrame f = EquityFrame(points_, size());
    int best = -1;
    double distance = kHoverPixels + 1;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const double d = std::fabs(f.X(points_[i].minutes) - x);
        if (d <= distance) { // the later of points on one bar: the state after the bar
            distance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void EquityChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const EquityPlotFrame f = EquityFrame(points_, size());
    p.setPen(QColor(200, 200, 200));
    // Shrunk by one so the right and bottom edges fall inside the plot.
    p.drawRect(f.plot.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, width(), kTop), Qt::AlignCenter, QStringLiteral("资金曲线"));
    if (points_.empty()) return;
    // Value labels at the top and bottom of the range, dates at both ends and the middle.
    const QFontMetrics fm(font());
    // Bottom, middle and top of the padded range, rounded to whole numbers.
    for (double v : {f.y0, (f.y0 + f.y1) / 2, f.y1})
        p.drawText(QRect(0, static_cast<int>(f.Y(v)) - fm.height() / 2, kLeft - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
    for (double t : {f.t0, (f.t0 + f.t1) / 2, f.t1}) {
        const QString label = DateLabel(t);
        const int w = fm.horizontalAdvance(label);
        // The date is centred on its x but shifted to stay inside the widget's width.
        const int x = std::clamp(static_cast<int>(f.X(t)) - w / 2, 0, width() - w);
        p.drawText(x, f.plot.bottom() + fm.ascent() + 6, label);
    }
    // Clipped so the paths and shading stay inside the frame.
    p.setClipRect(f.plot);
    p.setRenderHint(QPainter::Antialiasing);
    // The balance holds from one trade to the next: steps. The drawdown is the area between
    // the highest balance so far and the balance, drawn with the same steps.
    QPainterPath balance, peak;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const EquityCurvePoint& q = points_[i];
        const double x = f.X(q.minutes);
        if (i == 0) {
            balance.moveTo(x, f.Y(q.balance));
            peak.moveTo(x, f.Y(q.peak));
        } else {
            // Each new point first goes across at the previous height, then up or down, producing
            // a step at the point's time.
            balance.lineTo(x, balance.currentPosition().y());
            balance.lineTo(x, f.Y(q.balance));
            peak.lineTo(x, peak.currentPosition().y());
            peak.lineTo(x, f.Y(q.peak));
        }
    }
    // The peak path followed by the balance path reversed, then closed, outlines the area between
    // them as one polygon.
    QPainterPath shade = peak;
    shade.connectPath(balance.toReversed());
    shade.closeSubpath();
    p.fillPath(shade, kDrawdown);
    p.setPen(QPen(kBalance, 1));
    p.drawPath(balance);
    // Only points marked flat join the equity line, each with a 3-pixel dot.
    QPolygonF equity;
    for (const EquityCurvePoint& q : points_)
        if (q.flat) equity << QPointF(f.X(q.minutes), f.Y(q.balance));
    p.setPen(QPen(kEquity, 2));
    p.drawPolyline(equity);
    p.setBrush(kEquity);
    for (const QPointF& q : equity) p.drawEllipse(q, 3, 3);
    // The hovered point's time is marked by a dotted vertical line across the plot.
    if (hovered_ >= 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        const double x = f.X(points_[static_cast<std::size_t>(hovered_)].minutes);
        p.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
    }
}

void EquityChart::mouseMoveEvent(QMouseEvent* e) {
    // Only the x position matters; any height over the widget hovers.
    const int at = PointAt(static_cast<int>(e->position().x()));
    if (at != hovered_) {
        hovered_ = at;
        update();
    }
    if (at >= 0)
        QToolTip::showText(e->globalPosition().toPoint(),
                           QString::fromStdString(points_[static_cast<std::size_t>(at)].label),
                           this);
    else
        QToolTip::hideText();
}

} // namespace vantor
