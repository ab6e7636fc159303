#pragma once
// Page 资金曲线: the account's equity points as one line "资金曲线" (no legend) in numeric
// order of their numbers, on axes with round tick steps (computed by the controller). Read
// again whenever the page is shown and after every journal write while it is visible.

#include <QWidget>

#include "practice/journal_pages.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace vantor {

class EquityChart;
class TForm1;

class EquityPage : public QWidget {
    Q_OBJECT
public:
    explicit EquityPage(TForm1& form, QWidget* parent = nullptr);
    // False (with a message) when the journal could not be read; the curve then stays.
    bool Refresh();
    // The controller wrote to the journal: reads again when visible.
    void Follow();

    QLineSeries* series = nullptr;
    QValueAxis* xAxis = nullptr;
    QValueAxis* yAxis = nullptr;
    EquityChart* timeChart = nullptr; // the curve on the time axis of bar dates

protected:
    void showEvent(QShowEvent*) override { Refresh(); }

private:
    TForm1& form_;
    QChart* chart_ = nullptr;
};

} // namespace vantor
