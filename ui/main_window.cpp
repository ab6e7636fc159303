/*
 * Builds the program's main window around a TForm1 controller that it creates with its own QtHost:
 * a splitter holding the optional indicator tree, the left tabs and the right tabs, plus menus, a
 * period tool bar and a draw tools panel. Most controls call one controller operation, and the
 * window then mirrors the controller's FormControls through ShowControls, which also runs on the
 * controller's Changed signal. Start must follow construction: it runs the controller's Startup,
 * then Sync fills every page. An application-wide event filter sends practice keys to the
 * controller unless a text box has focus. closeEvent stops background work, confirms and saves the
 * geometry.
 */
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "chart/input/navigation.h"
#include "market/data_files.h"
#include "practice/settings.h"
#include "ui/chart_dialogs.h"
#include "ui/chart_menu.h"
#include "ui/chart_widget.h"
#include "ui/download.h"
#include "ui/draw_tools_panel.h"
#include "ui/equity_page.h"
#include "ui/import_dialog.h"
#include "ui/indicator_tree.h"
#include "ui/journal_page.h"
#include "ui/pages.h"
#include "ui/qt_text.h"
#include "ui/side_view.h"
#include "ui/sxf_dialog.h"
#include "ui/trade_panel.h"

#ifndef VANTOR_VERSION
// Used only in the 关于 message when the build does not define a version.
#define VANTOR_VERSION "0.0.0"
#endif

namespace vantor {

MainWindow::MainWindow(const std::string& programDir, const std::string& accountName, bool quiet,
                       QWidget* parent)
    : QMainWindow(parent), host_(quiet) {
    host_.SetParent(this);
    // The controller takes host_, which is already parented to this window.
    form_ = std::make_unique<TForm1>(programDir, accountName, host_);
    setWindowTitle(kMainTitle);
    resize(1280, 800);
    setMinimumSize(800, 600);

    chart_ = new ChartWidget(form_->Chart());
    // The chart widget asks whether a key was used: chart navigation is tried first, and the
    // controller's ChartKey only sees keys navigation did not take, because || stops at the first
    // true.
    connect(chart_, &ChartWidget::KeyLeft, this, [this](int key, bool* used) {
        *used = form_->Chart().HostNavigationKey(key) || form_->ChartKey(key);
    });
    // The chart's hint display; the wheel zooms as the up and down arrows do.
    TGP& chart = form_->Chart();
    chart.SetShowHint(true);
    chart.SetHint(kChartHint);
    chart_->setToolTip(QString::fromStdString(chart.Hint()));
    chart.OnMouseWheelUp = [&chart] { chart.KeyDown(Qt::Key_Up, false, false); };
    chart.OnMouseWheelDown = [&chart] { chart.KeyDown(Qt::Key_Down, false, false); };
    // The chart's command menu on a right click; its dialogs through the desktop.
    chartHost_ = std::make_unique<QtChartHost>(this, programDir);
    // The chart gets a raw pointer; chartHost_ owns the object.
    form_->Chart().SetCommandHost(chartHost_.get());
    connect(chart_, &ChartWidget::ContextMenuAt, this, [this](const QPoint& at) {
        // A new menu is built on every right click and deletes itself when closed, so menus do not
        // pile up; popup returns at once.
        QMenu* menu = BuildChartMenu(form_->Chart(), this, [this] { ShowControls(); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });

    left_ = new QTabWidget;
    trades_ = new TradePanel(*form_);
    progress_ = new ProgressPage(*form_);
    auto* info = new QPlainTextEdit(QStringLiteral("快捷键（文字框有焦点时不起作用）\n") +
                                    Q(ShortcutHelpText()) + "\n" + CodeReferenceText());
    info->setObjectName("info");
    info->setReadOnly(true);
    // The trade page scrolls instead of squeezing its boxes and buttons in a low window.
    tradesScroll_ = new QScrollArea;
    tradesScroll_->setWidget(trades_);
    tradesScroll_->setWidgetResizable(true);
    tradesScroll_->setFrameShape(QFrame::NoFrame);
    tradesScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The trade panel's minimum width plus a vertical scroll bar's width, so the page fits even
    // when the bar appears.
    tradesScroll_->setMinimumWidth(trades_->minimumSizeHint().width() +
                                   tradesScroll_->verticalScrollBar()->sizeHint().width());
    left_->addTab(tradesScroll_, QStringLiteral("期货交易"));
    left_->addTab(progress_, QStringLiteral("进度选择"));
    left_->addTab(info, QStringLiteral("说明"));
    // Never narrower than the trade page needs: its buttons and boxes are not cut.
    left_->setMinimumWidth(std::max(240, tradesScroll_->minimumWidth() + 8));
    // Worked example: a scroll area needing 300 gives a left side of 308 to 360; one needing 400
    // gives exactly 408, as the maximum never drops below the minimum.
    left_->setMaximumWidth(std::max(360, left_->minimumWidth()));

    // 盘感训练: the chart with its status line and the code box at its right end.
    auto* chartPage = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    // The chart is the stack's first page and the side view its second; ShowControls picks one.
    chartStack_ = new QStackedLayout;
    side_ = new SideViewWidget(*form_);
    chartStack_->addWidget(chart_);
    chartStack_->addWidget(side_);
    chartLayout->addLayout(chartStack_, 1);
    auto* status = new QStatusBar;
    status->setSizeGripEnabled(false);
    progressLine_ = new QLabel;
    progressLine_->setObjectName("progressLine");
    status->addWidget(progressLine_, 1);
    status->addWidget(new QLabel(QStringLiteral("商品代码")));
    code_ = new QLineEdit;
    code_->setObjectName("code");
    code_->setMaximumWidth(140);
    // The completer gets a QStringListModel; CodeList and ShowControls cast its model back to that
    // type, relying on this construction.
    codes_ = new QCompleter(new QStringListModel(this), this);
    codes_->setCaseSensitivity(Qt::CaseInsensitive);
    code_->setCompleter(codes_);
    status->addPermanentWidget(code_);
    chartLayout->addWidget(status);

    right_ = new QTabWidget;
    journal_ = new JournalPage(*form_);
    equity_ = new EquityPage(*form_);
    settings_ = new SettingsPage(*form_);
    right_->addTab(chartPage, QStringLiteral("盘感训练"));
    right_->addTab(equity_, QStringLiteral("资金曲线"));
    right_->addTab(journal_, QStringLiteral("交易日志"));
    // The settings page's two columns of groups scroll in a narrow window.
    auto* settingsScroll = new QScrollArea;
    settingsScroll->setWidget(settings_);
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setFrameShape(QFrame::NoFrame);
    right_->addTab(settingsScroll, QStringLiteral("系统设置"));

    auto* split = new QSplitter;
    // The formula library's tree, left of the pages; it starts hidden.
    indicators_ = IndicatorPanel::Open(programDir, form_->Chart(), host_);
    // A null panel leaves it out of the splitter and disables the 技术指标 tool button.
    if (indicators_) {
        split->addWidget(indicators_);
        indicators_->hide();
        connect(indicators_, &IndicatorPanel::Loaded, this, &MainWindow::ShowControls);
    }
    split->addWidget(left_);
    split->addWidget(right_);
    // The right tabs take all extra width; indexOf is used because their index is 1 or 2,
    // depending on whether the indicator panel was added.
    split->setStretchFactor(split->indexOf(right_), 1);
    setCentralWidget(split);

    // Order matters: BuildMenus creates download_ through BuildToolDialogs along with the minute
    // actions, BuildPeriodBar reads indicators_, and the draw panel needs chart_.
    BuildMenus();
    BuildPeriodBar();
    drawPanel_ = new DrawToolsPanel(*form_, *chart_, *this);

    // textEdited fires only on the user's typing, so setText in ShowControls does not send the
    // code back to the controller.
    connect(code_, &QLineEdit::textEdited, this, [this](const QString& t) {
        form_->SetCodeText(t.toStdString());
        ShowControls();
    });
    connect(code_, &QLineEdit::returnPressed, this, [this] { form_->CodeEnter(); });
    // The pages follow the controller's signals themselves; the window shows its own part.
    connect(&form_->Signals(), &PracticeSignals::Changed, this, &MainWindow::ShowControls);
    // Every key press in the application now passes through eventFilter; the destructor removes it
    // first.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    chart_->Release(); // the controller and its chart go before the child widgets
    // Background work is stopped and awaited; import_ may be null, while download_ always exists
    // after BuildToolDialogs.
    if (import_) import_->StopAndWait(false);
    download_->StopAndWait();
}

void MainWindow::BuildToolDialogs() {
    tools_->addAction(QStringLiteral("费率设置"), this, [this] {
        auto* d = new SxfDialog(form_->ProgramDir(), this);
        // The contract table's values are offered as the account would trade them.
        const TqhAcount& account = form_->Account();
        d->Editor().feeModel = account.nmode;
        d->Editor().quotedCode = account.sxf.sCode;
        d->Editor().quote = account.jsj();
        d->show();
    });
    tools_->addAction(QStringLiteral("数据导入"), this, [this] {
        // The import dialog is made once and reused; as a QPointer, import_ turns null if the
        // dialog is deleted.
        if (!import_) {
            import_ = new ImportDialog(form_->ProgramDir(), this);
            connect(import_, &ImportDialog::Imported, this, [this] {
                form_->ListInstruments(); // the code box lists the new files
                ShowControls();
            });
        }
        import_->show();
        // raise brings an already open dialog to the front.
        import_->raise();
    });
    download_ = new ConfigDownload(*form_, this);
    // The action calls Start on download_ directly, with download_ as the receiver.
    tools_->addAction(QStringLiteral("下载配置"), download_, &ConfigDownload::Start);
}

ImportDialog* MainWindow::Import() const {
    return import_;
}

bool MainWindow::WorkRunning() const {
    return (import_ && import_->Busy()) || download_->Busy();
}

QStringList MainWindow::CodeList() const {
    return static_cast<QStringListModel*>(codes_->model())->stringList();
}

void MainWindow::BuildMenus() {
    QMenu* sys = menuBar()->addMenu(QStringLiteral("系统"));
    sys->addAction(QStringLiteral("账户初始化"), this, [this] { form_->InitAccountMenu(); });
    sys->addAction(QStringLiteral("系统目录"), this,
                   [this] { host_.OpenPath(form_->ProgramDir()); });
    sys->addSeparator();
    // 退出 goes through close, so closeEvent's checks apply.
    sys->addAction(QStringLiteral("退出"), this, &QWidget::close);

    QMenu* look = menuBar()->addMenu(QStringLiteral("外观"));
    look->addAction(QStringLiteral("白色主题"), this, [this] { form_->SetTheme(true); });
    look->addAction(QStringLiteral("黑色主题"), this, [this] { form_->SetTheme(false); });

    tools_ = menuBar()->addMenu(QStringLiteral("工具"));
    drawTools_ = tools_->addAction(QStringLiteral("划线"));
    drawTools_->setCheckable(true);
    // ShowControls sets this check with its signal blocked, so only the user's clicks reach
    // SetDrawTools.
    connect(drawTools_, &QAction::toggled, this, [this](bool on) { form_->SetDrawTools(on); });
    BuildToolDialogs();
    markers_ = tools_->addAction(QStringLiteral("成交标记"));
    markers_->setCheckable(true);
    connect(markers_, &QAction::toggled, this,
            [this](bool on) { form_->SetTradeMarkersShown(on); });

    QMenu* periods = menuBar()->addMenu(QStringLiteral("周期切换"));
    struct Cmd {
        const char* caption;
        TWeekStyle zq;
        int value;
    };
    const Cmd kMenu[] = {{"1分钟", wsmin1, 1},    {"3分钟", wsMin3, 3},    {"5分钟", wsMin5, 5},
                         {"15分钟", wsMin15, 15}, {"30分钟", wsMin30, 30}, {"60分钟", wsMin60, 60},
                         {"日线", wsDay, 240},    {"周线", wsWeek, 1680},  {"月线", wsMonth, 5280},
                         {"季度线", wsJi, 15840}, {"年线", wsYear, 60000}};
    // Each entry's style and value go to PeriodCommand unchanged; c is captured by value, so each
    // action keeps its own entry after the loop.
    for (const Cmd& c : kMenu) {
        QAction* a = periods->addAction(QString::fromUtf8(c.caption), this,
                                        [this, c] { form_->PeriodCommand(c.zq, c.value); });
        // Styles that compare below wsDay are collected so ShowControls can enable or disable them
        // together from minutePeriods.
        if (static_cast<int>(c.zq) < static_cast<int>(wsDay)) minuteActions_.push_back(a);
    }

    QMenu* windows = menuBar()->addMenu(QStringLiteral("窗口个数"));
    static const char* const kCounts[] = {"一个窗口", "二个窗口", "三个窗口", "四个窗口",
                                          "五个窗口", "六个窗口", "七个窗口", "八个窗口",
                                          "九个窗口", "十个窗口"};
    for (int n = 1; n <= 10; ++n) {
        QAction* a = windows->addAction(QString::fromUtf8(kCounts[n - 1]), this,
                                        [this, n] { form_->SetWindowCount(n); });
        // Ctrl: Alt+1 … Alt+6 belong to the trade buttons (多开&1 … 一键平仓&6).
        a->setShortcut(QKeySequence(Qt::CTRL | (n == 10 ? Qt::Key_0 : Qt::Key_0 + n)));
    }
    windows->addSeparator();
    windows->addAction(QStringLiteral("删除窗口"), this, [this] { form_->DeleteCurrentWindow(); });

    // 当前指标: the chart's commands on its current window, run by their captions.
    QMenu* current = menuBar()->addMenu(QStringLiteral("当前指标"));
    current->addAction(QStringLiteral("恢复所有默认指标"), this, [this] {
        form_->Chart().ReStoreWfc();
        ShowControls();
    });
    // Each action keeps the caption's string literal, which lives for the whole run, and passes it
    // to CallMenu.
    for (const char* c : {"修改指标公式", "指标用法注释", "调整指标参数", "恢复默认指标"})
        current->addAction(QString::fromUtf8(c), this, [this, c] {
            form_->Chart().CallMenu(c);
            ShowControls();
        });

    sideAction_ = menuBar()->addAction(QStringLiteral("多周期同列"));
    sideAction_->setCheckable(true);
    // ShowControls switches the chart stack to match.
    connect(sideAction_, &QAction::toggled, this, [this](bool on) { form_->ShowSideView(on); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
    help->addAction(QStringLiteral("使用说明"), this, [this] { form_->OpenHelp(); });
    help->addAction(QStringLiteral("关于"), this, [this] {
        host_.Message(std::string("Vantor操盘训练系统\n当前版本：") + VANTOR_VERSION);
    });
}

void MainWindow::BuildPeriodBar() {
    periods_ = addToolBar(QStringLiteral("周期"));
    periods_->setObjectName("periods");
    periods_->setMovable(false);
    struct Cmd {
        const char* caption;
        TWeekStyle zq;
        int value;
    };
    const Cmd kBar[] = {{"1分钟", wsmin1, 1},    {"5分钟", wsMin5, 5},    {"15分钟", wsMin15, 15},
                        {"30分钟", wsMin30, 30}, {"60分钟", wsMin60, 60}, {"日线", wsDay, 1},
                        {"周线", wsWeek, 5},     {"月线", wsMonth, 22},   {"季线", wsJi, 66},
                        {"年线", wsYear, 250}};
    for (const Cmd& c : kBar) {
        QAction* a = periods_->addAction(QString::fromUtf8(c.caption), this,
                                         [this, c] { form_->PeriodCommand(c.zq, c.value); });
        // Tool bar minute buttons join the same list as the menu's, so both are enabled together.
        if (static_cast<int>(c.zq) < static_cast<int>(wsDay)) minuteActions_.push_back(a);
    }
    periods_->addSeparator();
    periods_->addAction(QStringLiteral("分时图"), this, [this] { form_->ToggleTickView(); });
    QAction* tree = periods_->addAction(QStringLiteral("技术指标"), this, [this] {
        if (indicators_) indicators_->setVisible(!indicators_->isVisible());
    });
    tree->setObjectName("ToolButton54");
    // Without an indicator panel the button stays disabled; its handler checks for null as well.
    tree->setEnabled(indicators_ != nullptr);
}

void MainWindow::RestoreWindowGeometry() {
    const std::string saved = ConfigFile(FindPathNoCase(form_->ProgramDir(), kConfigFileName))
                                  .ReadKey(kSystemSection, kGeometryKey);
    // An empty value means nothing was saved, so the window keeps the constructor's size.
    if (!saved.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
}

void MainWindow::SaveWindowGeometry() {
    std::string error;
    ConfigFile config(FindPathNoCase(form_->ProgramDir(), kConfigFileName));
    // A failed write is only reported on standard error; closing goes on.
    if (!config.WriteKey(kSystemSection, kGeometryKey, saveGeometry().toBase64().toStdString(),
                         error))
        std::fprintf(stderr, "vantor: %s\n", error.c_str());
}

void MainWindow::Start() {
    // Startup must run before Sync, which shows the state it creates.
    form_->Startup();
    Sync();
}

void MainWindow::Sync() {
    ShowControls();
    drawPanel_->Sync();
    trades_->Sync();
    trades_->ShowAccount();
    progress_->Sync();
    progress_->ShowDates();
    settings_->Sync();
    settings_->ShowLotMargin();
    // journal_->Follow reads only while the journal page is visible.
    journal_->Follow();
    equity_->Follow();
}

void MainWindow::ShowControls() {
    const FormControls& c = form_->Controls();
    setWindowTitle(Q(c.windowTitle));
    // The text is set only when it differs, so a matching box keeps its cursor and selection.
    if (code_->text().toStdString() != c.codeBox) code_->setText(Q(c.codeBox));
    code_->setToolTip(c.codeHint ? QStringLiteral("更换品种后，请在代码框点击回车载入数据")
                                 : QString());
    // The completer's list is rebuilt only when the controller's list changed.
    if (c.codeList != shownCodes_) {
        shownCodes_ = c.codeList;
        QStringList list;
        for (const auto& code : shownCodes_) list << Q(code);
        static_cast<QStringListModel*>(codes_->model())->setStringList(list);
    }
    for (QAction* a : minuteActions_) a->setEnabled(c.minutePeriods);
    {
        // Blocking the signals keeps these state updates from calling back into the controller
        // through the toggled handlers.
        const QSignalBlocker block(drawTools_);
        drawTools_->setChecked(c.drawTools);
    }
    {
        const QSignalBlocker block(markers_);
        markers_->setChecked(form_->TradeMarkersShown());
    }
    {
        const QSignalBlocker block(sideAction_);
        sideAction_->setChecked(form_->SideViewShown());
    }
    // The cast gives both arms of the conditional one type.
    chartStack_->setCurrentWidget(form_->SideViewShown() ? static_cast<QWidget*>(side_) : chart_);
    side_->update();
    progressLine_->setText(Q(form_->ProgressText()));
    chart_->update();
}

bool MainWindow::TextBoxHasFocus() const {
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    // Line edits and spin boxes always count; text edits only when editable, so the read-only 说明
    // page does not block keys; combo boxes only when editable.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return true;
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->isEditable();
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The practice keys act once, from wherever they are pressed in this window, but never
    // while a text box takes the typing (a code such as "SA" must not open positions); Esc
    // leaves the text box for the chart, L enters the lots box.
    auto* w = qobject_cast<QWidget*>(watched);
    // Non-key events, non-widgets and widgets of other windows, such as dialogs, go on unchanged.
    if (event->type() != QEvent::KeyPress || !w || w->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    // Alt and Meta combinations are never taken as practice keys.
    if (k->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return QMainWindow::eventFilter(watched, event);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    // In a text box only Esc is taken: focus moves to the chart and the key goes no further; every
    // other key types as usual.
    if (TextBoxHasFocus()) {
        if (key != Qt::Key_Escape) return QMainWindow::eventFilter(watched, event);
        chart_->setFocus();
        return true;
    }
    // Space on a focused check box or radio button keeps toggling it.
    if (key == Qt::Key_Space && qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        return QMainWindow::eventFilter(watched, event);
    // Ctrl+L is not this shortcut and falls through to PracticeKey.
    if (key == Qt::Key_L && !ctrl) {
        left_->setCurrentWidget(tradesScroll_);
        trades_->lots->setFocus();
        trades_->lots->selectAll();
        return true;
    }
    // A key the controller uses is consumed; others reach their widget normally. Auto-repeat is
    // passed on for the controller to judge.
    if (form_->PracticeKey(key, ctrl, k->isAutoRepeat())) return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // closing_ lets a later close pass straight through once one was accepted.
    if (!closing_ && WorkRunning()) {
        // Declining keeps the window open with the work still running.
        if (!host_.Ask("数据导入或下载正在进行，退出将停止它。确定要退出吗？")) {
            e->ignore();
            return;
        }
        // Files not started are left out; the one being written is finished.
        if (import_) import_->StopAndWait(false);
        download_->StopAndWait();
    }
    if (closing_ || form_->ConfirmClose()) {
        // Geometry is saved only on the first accepted close.
        if (!closing_) SaveWindowGeometry();
        closing_ = true;
        if (import_ && import_->isVisible()) import_->close(); // keeps its [set] boxes
        e->accept();
    } else {
        // A refused ConfirmClose keeps the window open.
        e->ignore();
    }
}

} // namespace vantor
