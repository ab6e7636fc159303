#pragma once
// The review of one trade (a double click on it in the 交易日志 list): its chart at the
// trade's bar in a view of its own with the entry and exit marks and the band of the worst
// and best price, the picture at full size beside it, the round trip's figures, and the
// reason and tags, saved to the trade's note when the window is left. The practice's chart
// and session are not touched.

#include <QWidget>
#include <memory>

#include "practice/trade_review.h"

class QLabel;
class QLineEdit;

namespace vantor {

class ChartWidget;
class PracticeHost;

class ReviewWindow : public QWidget {
    Q_OBJECT
public:
    ReviewWindow(const std::string& programDir, const std::string& accountName, PracticeHost& host,
                 QWidget* parent = nullptr);
    ~ReviewWindow() override;
    // Shows trade number `no` of the list; false (with the message shown) when it cannot.
    bool Open(int no);
    // Saves the reason and tags when they were changed; false with the message shown.
    bool Save();
    TradeReview& Review() { return *review_; }

    ChartWidget* chart = nullptr; // hidden when the trade's data file is gone
    QLabel* picture = nullptr;    // the picture at its own size, in a scroll area
    QLabel* summary = nullptr;
    QLabel* message = nullptr;
    QLineEdit* reason = nullptr;
    QLineEdit* tags = nullptr;

signals:
    // The note was saved: the list shows it.
    void Saved();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<TradeReview> review_;
    PracticeHost& host_;
    QString shownReason_, shownTags_;
};

} // namespace vantor
