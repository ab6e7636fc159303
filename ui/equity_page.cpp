/*
 * Holds two views of the same equity curve: a Qt Charts line series by record number, kept but
 * hidden, and an EquityChart on bar dates, which is what shows. Refresh reads the curve from the
 * controller and feeds both. It runs on each show and, through Follow, after every journal change
 * while the page is visible.
 */
#include "ui/equity_page.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "practice/practice.h"
#include "ui/equity_chart.h"

namespace vantor {

EquityPage::EquityPage(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* layout = new QVBoxLayout(this);
    chart_ = new QChart;
    chart_->legend()->hide();
    series = new QLineSeries;
    series->setName(QStringLiteral("资金曲线"));
    series->setPointsVisible(true);
    chart_->addSeries(series);
    xAxis = new QValueAxis;
    yAxis = new QValueAxis;
    // Record numbers are whole numbers.
    xAxis->setLabelFormat("%d");
    xAxis->setTitleText(QStringLiteral("记录序号"));
    yAxis->setTitleText(QStringLiteral("动态权益"));
    // Dynamic ticks use the anchor and interval set in Refresh.
    for (QValueAxis* a : {xAxis, yAxis}) a->setTickType(QValueAxis::TicksDynamic);
    chart_->addAxis(xAxis, Qt::AlignBottom);
    chart_->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    chart_->setTitle(QStringLiteral("资金曲线"));
    auto* view = new QChartView(chart_);
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view);
    connect(&form_.Signals(), &PracticeSignals::JournalChanged, this, &EquityPage::Follow);
    // The curve shown is the one on the time axis of bar dates; the series by record number
    // stays as the data behind it.
    view->hide();
    timeChart = new EquityChart;
    layout->addWidget(timeChart);
}

bool EquityPage::Refresh() {
    EquityCurve curve;
    // On a failed read, both views keep what they showed.
    if (!form_.ReadEquityCurve(curve)) return false;
    QList<QPointF> list;
    for (const auto& [x, y] : curve.points) list.append(QPointF(x, y));
    series->replace(list);
    // Set before the empty test, so an empty curve clears the time chart while the hidden axes
    // keep their old ranges.
    timeChart->SetPoints(curve.atBars);
    if (list.isEmpty()) return true;
    const AxisScale& x = curve.x;
    const AxisScale& y = curve.y;
    xAxis->setRange(x.min, x.max);
    xAxis->setTickAnchor(x.min);
    xAxis->setTickInterval(x.step);
    yAxis->setRange(y.min, y.max);
    yAxis->setTickAnchor(y.min);
    yAxis->setTickInterval(y.step);
    // For example, yDecimals 2 gives "%.2f".
    yAxis->setLabelFormat(QStringLiteral("%.%1f").arg(curve.yDecimals));
    return true;
}

// While hidden nothing is read; the next showEvent catches up.
void EquityPage::Follow() {
    if (isVisible()) Refresh();
}

} // namespace vantor
