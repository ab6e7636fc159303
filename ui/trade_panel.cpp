/*
 * Builds the trading panel: a read-only position text, the lots, reason, stop-price and skip-count
 * boxes, and a grid of trade and playback buttons, each forwarding to a TForm1 controller. Box
 * edits go to the controller's setters as they are typed, and the buttons call its actions.
 * PracticeSignals::Changed and AccountChanged bring the controller's FormControls back through
 * Sync and ShowAccount. An event filter on the numeric boxes lets the controller veto typed
 * characters before they reach the box.
 */
#include "ui/trade_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/view/canvas.h"
#include "practice/practice.h"
#include "ui/qt_text.h"

namespace vantor {

TradePanel::TradePanel(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* layout = new QVBoxLayout(this);
    position = new QPlainTextEdit;
    position->setReadOnly(true);
    position->setMinimumHeight(170);
    position->setLineWrapMode(QPlainTextEdit::NoWrap); // one line per figure
    position->setObjectName("position");
    layout->addWidget(position, 1);

    auto* group = new QGroupBox(QStringLiteral("交易"));
    auto* form1 = new QFormLayout;
    lots = new QLineEdit;
    lots->setObjectName("lots");
    stopPrice = new QLineEdit;
    stopPrice->setObjectName("stopPrice");
    autoStop = new QCheckBox(QStringLiteral("自动盈损"));
    // Quick lots: each button puts its value into the lots box.
    auto* lotsRow = new QHBoxLayout;
    lotsRow->addWidget(lots, 1);
    for (int v : {1, 2, 5, 10}) {
        auto* b = new QPushButton(QString::number(v));
        b->setObjectName(QString("lots%1").arg(v));
        // The quick-lots buttons take no focus, so clicking one leaves focus in the box the user
        // was typing in.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(28);
        // QuickLots receives the button's value; the resulting lots text reaches the box through
        // Sync.
        connect(b, &QPushButton::clicked, this, [this, v] { form_.QuickLots(v); });
        lotsRow->addWidget(b);
    }
    skipBars = new QLineEdit;
    skipBars->setObjectName("skipBars");
    form1->addRow(QStringLiteral("买卖数量"), lotsRow);
    // The reason of the next trade; the trade takes it and the box empties.
    reason = new QLineEdit;
    reason->setObjectName("reason");
    reason->setPlaceholderText(QStringLiteral("理由"));
    form1->addRow(QStringLiteral("交易理由"), reason);
    form1->addRow(QStringLiteral("止损价"), stopPrice);
    form1->addRow(QString(), autoStop);
    form1->addRow(QStringLiteral("前进根数"), skipBars);
    auto* grid = new QGridLayout;
    // Captures the grid by reference and is only called within this constructor.
    auto button = [&](const char* caption, const char* name, int row, int col) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(name);
        // A click on these buttons does not pull focus out of the edit boxes.
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, row, col);
        return b;
    };
    // The '&' in each caption marks the Alt shortcut, such as Alt+1 for 多开.
    buyOpen = button("多开&1", "buyOpen", 0, 0);
    buyClose = button("多平&2", "buyClose", 0, 1);
    reverse = button("反手&3", "reverse", 0, 2);
    sellOpen = button("空开&4", "sellOpen", 1, 0);
    sellClose = button("空平&5", "sellClose", 1, 1);
    closeAll = button("一键平仓&6", "closeAll", 1, 2);
    random = button("随机训练&R", "random", 2, 0);
    prev = button("上一K线", "prev", 2, 1);
    next = button("下一K线&N", "next", 2, 2);
    play = button("播放(&Play)", "play", 3, 0);
    skip = button("前进N根", "skip", 3, 1);
    nextDay = button("跳到下一交易日", "nextDay", 3, 2);
    buyOpen->setStyleSheet("color:#c00000");
    sellOpen->setStyleSheet("color:#008000");
    auto* box = new QVBoxLayout(group);
    box->addLayout(form1);
    box->addLayout(grid);
    layout->addWidget(group);

    connect(buyOpen, &QPushButton::clicked, this, [this] { form_.BuyOpenButton(); });
    connect(buyClose, &QPushButton::clicked, this, [this] { form_.BuyCloseButton(); });
    connect(reverse, &QPushButton::clicked, this, [this] { form_.ReverseButton(); });
    connect(sellOpen, &QPushButton::clicked, this, [this] { form_.SellOpenButton(); });
    connect(sellClose, &QPushButton::clicked, this, [this] { form_.SellCloseButton(); });
    connect(closeAll, &QPushButton::clicked, this, [this] { form_.CloseAllButton(); });
    connect(random, &QPushButton::clicked, this, [this] { form_.RandomTraining(); });
    connect(next, &QPushButton::clicked, this, [this] { form_.NextBar(); });
    connect(prev, &QPushButton::clicked, this, [this] { form_.PrevBar(); });
    connect(play, &QPushButton::clicked, this, [this] { form_.PlayPause(); });
    connect(skip, &QPushButton::clicked, this, [this] { form_.SkipBars(); });
    connect(nextDay, &QPushButton::clicked, this, [this] { form_.SkipToNextDay(); });
    connect(skipBars, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetSkipBarsText(t.toStdString()); });
    connect(reason, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetTradeReason(t.toStdString()); });
    connect(lots, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetLotsText(t.toStdString()); });
    connect(stopPrice, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.SetStopPriceText(t.toStdString()); });
    // toggled also fires on programmatic changes, which is why Sync blocks the box's signals while
    // it sets it.
    connect(autoStop, &QCheckBox::toggled, this, [this](bool on) { form_.SetAutoStop(on); });
    connect(&form_.Signals(), &PracticeSignals::Changed, this, &TradePanel::Sync);
    connect(&form_.Signals(), &PracticeSignals::AccountChanged, this, &TradePanel::ShowAccount);
    // The filter below sees the three numeric boxes' keys, and the lots box's double clicks,
    // before the boxes do.
    lots->installEventFilter(this);
    stopPrice->installEventFilter(this);
    skipBars->installEventFilter(this);
}

bool TradePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == lots) {
        // The double click is consumed, so the box does not select a word as well.
        form_.LotsDoubleClick();
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == lots || watched == stopPrice || watched == skipBars)) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        // Editing and moving keys pass; a typed character must be a digit or '.'.
        if (!text.isEmpty() && text.at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            const char16_t u = text.at(0).unicode();
            // A character outside ASCII is passed as '?', so the controller decides on it without
            // seeing it. A refused key is swallowed and never reaches the box.
            if (!form_.NumberKeyAllowed(u < 128 ? static_cast<char>(u) : '?')) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TradePanel::Sync() {
    const FormControls& c = form_.Controls();
    // Only differing text is written, so the cursor is not thrown to the end while the user types;
    // setText does not emit textEdited.
    auto setText = [](QLineEdit* e, const std::string& s) {
        if (e->text().toStdString() != s) e->setText(Q(s));
    };
    setText(lots, c.lotsBox);
    // The reason box mirrors the trade book's pending reason, so it empties once a trade has taken
    // it.
    setText(reason, form_.Trades().Reason());
    setText(stopPrice, c.stopPriceBox);
    setText(skipBars, c.skipBarsBox);
    // Signals are blocked so that setting the box does not call SetAutoStop back.
    autoStop->blockSignals(true);
    autoStop->setChecked(c.autoStop);
    autoStop->blockSignals(false);
    // Only the caption 暂停 shows the pause text and anything else shows 播放; both keep the Alt+P
    // shortcut.
    play->setText(c.playCaption == "暂停" ? QStringLiteral("暂停(&Play)")
                                          : QStringLiteral("播放(&Play)"));
}

void TradePanel::ShowAccount() {
    const FormControls& c = form_.Controls();
    // Only a changed text is reset and remeasured; otherwise the user's scroll position and
    // selection are kept.
    if (position->toPlainText().toStdString() != c.positionText) {
        position->setPlainText(Q(c.positionText));
        // Tall enough for every line (持仓 and 浮动盈亏 at the end): in a low window the page
        // scrolls rather than the position text.
        const int lines = position->document()->blockCount();
        const int margins = static_cast<int>(position->document()->documentMargin() * 2) +
                            position->frameWidth() * 2 +
                            position->horizontalScrollBar()->sizeHint().height();
        // Lines holding Chinese take the taller line of the fallback font.
        const int line = position->fontMetrics().lineSpacing() * 3 / 2;
        // Example: 12 lines at a line spacing of 16 take 24 pixels each, 288 in all, and with 30
        // pixels of margins the minimum height becomes 318. Five lines would give 150, so the
        // height stays at 170.
        position->setMinimumHeight(std::max(170, lines * line + margins));
    }
    // The colour is applied on every call, also when the text was unchanged.
    const QColor ink = ToQColor(c.positionColour);
    position->setStyleSheet(
        QString("color: rgb(%1,%2,%3)").arg(ink.red()).arg(ink.green()).arg(ink.blue()));
}

} // namespace vantor
