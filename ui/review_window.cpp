/*
 * Shows one trade from the journal in its own window, built on a TradeReview that owns the trade's
 * chart, picture file, summary and note. Open loads a trade by number and fills the chart,
 * picture, summary and the reason and tags boxes, remembering what it put in those boxes. Save
 * writes the boxes back only when they differ from those remembered values. Closing the window,
 * including by Escape, saves first, and the window deletes itself on close.
 */
#include "ui/review_window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "journal/trade_notes.h"
#include "practice/practice_host.h"
#include "ui/chart_widget.h"

namespace vantor {

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

ReviewWindow::ReviewWindow(const std::string& programDir, const std::string& accountName,
                           PracticeHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), review_(std::make_unique<TradeReview>(programDir, accountName)),
      host_(host) {
    setWindowTitle(QStringLiteral("交易复盘"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* split = new QSplitter;
    chart = new ChartWidget(review_->Chart());
    chart->setObjectName("reviewChart");
    split->addWidget(chart);
    auto* scroll = new QScrollArea;
    picture = new QLabel;
    picture->setObjectName("reviewPicture");
    scroll->setWidget(picture);
    // Not resizable, so the picture keeps its own size and the scroll area scrolls over it.
    scroll->setWidgetResizable(false);
    split->addWidget(scroll);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    summary = new QLabel;
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message = new QLabel;
    message->setStyleSheet(QStringLiteral("color: red"));
    // Hidden until Open has a message to show.
    message->hide();
    reason = new QLineEdit;
    reason->setObjectName("reviewReason");
    reason->setPlaceholderText(QStringLiteral("理由"));
    tags = new QLineEdit;
    tags->setObjectName("reviewTags");
    tags->setPlaceholderText(QStringLiteral("标签，用逗号分开"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("理由"), reason);
    form->addRow(QStringLiteral("标签"), tags);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(summary, 1);
    bottom->addLayout(form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(1400, 800);
    split->setSizes({760, 640}); // the picture beside the chart, not squeezed to its edge
}

ReviewWindow::~ReviewWindow() {
    chart->Release(); // the review's chart goes with the window
}

bool ReviewWindow::Open(int no) {
    // A trade that cannot be opened leaves the window as it was and reports through the host.
    if (!review_->Open(no)) {
        host_.Message(review_->Message());
        return false;
    }
    const TradeRecord& row = review_->Row();
    setWindowTitle(QStringLiteral("交易复盘 %1 %2 %3").arg(no).arg(Q(row.code), Q(row.direction)));
    chart->setVisible(review_->HasChart());
    message->setText(Q(review_->Message()));
    message->setVisible(!review_->Message().empty());
    QPixmap shot;
    const std::string file = review_->PictureFile();
    // An empty file name and a file that does not load as an image both show the not-found text.
    if (!file.empty() && shot.load(Q(file))) {
        picture->setPixmap(shot);
    } else {
        picture->setText(QStringLiteral("当前目录没有找到图片！"));
    }
    // Resizes the label to the new pixmap or text; the scroll area needs this because it does not
    // resize its widget.
    picture->adjustSize();
    summary->setText(Q(review_->SummaryText()));
    // The shown values are what Save compares against to see whether the user changed anything.
    shownReason_ = Q(row.reason);
    shownTags_ = Q(JoinTags(row.note.tags));
    reason->setText(shownReason_);
    tags->setText(shownTags_);
    chart->update();
    return true;
}

bool ReviewWindow::Save() {
    // Nothing is written when neither box changed.
    if (reason->text() == shownReason_ && tags->text() == shownTags_) return true;
    if (!review_->Save(reason->text().toStdString(), tags->text().toStdString())) {
        host_.Message(review_->Message());
        // On failure the remembered values stay as they were, so a later Save tries again.
        return false;
    }
    shownReason_ = reason->text();
    shownTags_ = tags->text();
    emit Saved();
    return true;
}

void ReviewWindow::closeEvent(QCloseEvent* e) {
    Save(); // a refused save is said; the window closes all the same
    e->accept();
}

void ReviewWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // close() runs closeEvent, so Escape saves like any other close.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace vantor
