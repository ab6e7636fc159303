/*
 * Imports market data through a two-page dialog: one page converts files from a 通达信 install folder
 * as day or 1-minute data, the other reads CSV files the user picks. Each page's start handler
 * builds an options struct, and Run moves the import onto a QThread while the start buttons of
 * both pages are disabled. Progress callbacks from the import are queued back onto the dialog's
 * thread. Complete is reached from the thread's finished signal or from StopAndWait; it joins and
 * deletes the thread, then calls the page's finish handler, and cancel_ is the stop flag handed to
 * both imports. The 通达信 path and code filter are loaded from the program's config file on
 * construction and written back when the dialog is rejected.
 */
#include "ui/import_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "market/csv_import.h"
#include "market/data_files.h"
#include "market/tdx_import.h"
#include "practice/settings.h"
#include "ui/qt_text.h"

namespace vantor {

namespace {

// Config section holding both the 通达信 path under "path" and the code filter under "Name"; the
// constructor reads it and SaveSettings writes it.
const char kSetSection[] = "set";
const char kHelp[] =
    "说明：\n包含代码   为要导出的品种，留空为全部导出，支持多品种同时导出，逗号分隔"
    "（IF,RB,RU）等\n选择路径   为通达信主程序安装路径";
const char kStopQuestion[] = "数据导出正在进行，确定要停止吗？未开始的文件将不再导出。";

// Drops leading and trailing whitespace before converting, so a box holding only spaces yields an
// empty string.
std::string Trimmed(const QLineEdit* box) {
    return box->text().trimmed().toStdString();
}

// What the CSV page reports at the end: a headline, then one line per code.
std::string CsvReport(bool started, const std::string& error,
                      const std::vector<CsvImportResult>& results, bool cancelled) {
    // When the import never started, the error alone is the report. Cancellation outranks failures
    // in the headline. With no results allOk stays true, so an empty list reads as 数据导入完毕！ with no
    // lines after it.
    if (!started) return error;
    bool allOk = true;
    for (const auto& r : results) allOk = allOk && r.bOk;
    std::string text = cancelled ? "数据导入已取消！"
                       : allOk   ? "数据导入完毕！"
                                 : "数据导入未全部完成！";
    for (const auto& r : results) text += "\n" + CsvResultText(r);
    return text;
}

} // namespace

ImportDialog::ImportDialog(std::string programDir, QWidget* parent)
    : QDialog(parent), programDir_(std::move(programDir)) {
    setWindowTitle(QStringLiteral("数据更新插件"));
    pages = new QTabWidget;
    pages->addTab(BuildTdxPage(), QStringLiteral("通达信数据"));
    pages->addTab(BuildCsvPage(), QStringLiteral("CSV文件"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(560, 360);

    // Must come after the page builders: path and filter are created in BuildTdxPage, so reading
    // the saved values any earlier would dereference null pointers.
    ConfigFile config(FindPathNoCase(programDir_, kConfigFileName));
    path->setText(Q(config.ReadKey(kSetSection, "path")));
    filter->setText(Q(config.ReadKey(kSetSection, "Name")));
}

ImportDialog::~ImportDialog() {
    // Cancels a running import and blocks until its thread ends; report=false makes both finish
    // handlers return without touching widgets or showing a box.
    StopAndWait(false);
}

QWidget* ImportDialog::BuildTdxPage() {
    auto* page = new QWidget;
    filter = new QLineEdit;
    filter->setObjectName("filter");
    path = new QLineEdit;
    path->setObjectName("path");
    browse = new QToolButton;
    browse->setText(QStringLiteral("..."));
    day = new QPushButton(QStringLiteral("日线"));
    minute = new QPushButton(QStringLiteral("1分钟"));
    progress = new QProgressBar;
    // A 0..1 range at 0 shows an empty bar until the first progress report sets the real file
    // count.
    progress->setRange(0, 1);
    progress->setValue(0);
    progressLabel = new QLabel;
    progressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progressLabel->setMinimumWidth(100);
    auto* help = new QLabel(QString::fromUtf8(kHelp));
    help->setWordWrap(true);

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("包含代码")), 0, 0);
    grid->addWidget(filter, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("选择路径")), 1, 0);
    grid->addWidget(path, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(day);
    buttons->addWidget(minute);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->addWidget(progress, 3, 0, 1, 3);
    grid->addWidget(progressLabel, 4, 0, 1, 3);
    grid->addWidget(help, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);

    // The folder picker starts at the current path; cancelling it returns an empty string, which
    // leaves the path as it was.
    connect(browse, &QToolButton::clicked, this, [this] {
        QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("选择通达信安装路径"),
                                                        path->text());
        if (!dir.isEmpty()) path->setText(dir);
    });
    connect(day, &QPushButton::clicked, this, [this] { StartTdx(TdxImportKind::Day); });
    connect(minute, &QPushButton::clicked, this, [this] { StartTdx(TdxImportKind::Minute); });
    return page;
}

QWidget* ImportDialog::BuildCsvPage() {
    auto* page = new QWidget;
    csvModel_ = new QStringListModel(this);
    csvFiles = new QListView;
    csvFiles->setModel(csvModel_);
    csvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    csvAdd = new QPushButton(QStringLiteral("添加文件..."));
    csvClear = new QPushButton(QStringLiteral("清空"));
    csvCode = new QLineEdit;
    csvCode->setObjectName("csvCode");
    csvCode->setPlaceholderText(QStringLiteral("留空为文件名"));
    csvSkipBad = new QCheckBox(QStringLiteral("跳过错误行，只导入正确的数据"));
    csvImport = new QPushButton(QStringLiteral("导入"));
    csvProgress = new QProgressBar;
    // Counted in permille: the CSV progress callback maps bytes read onto 0..1000.
    csvProgress->setRange(0, 1000);
    csvProgress->setValue(0);
    csvLabel = new QLabel;
    csvLabel->setWordWrap(true);
    auto* help =
        new QLabel(QStringLiteral("说明：\nCSV文件第一行为表头（日期、时间、开盘、最高、最低、收盘"
                                  "、成交量、成交额，中英文均可），"
                                  "日线导入 daydata，1分钟线导入 mindata。\n品种代码   "
                                  "留空时每个文件以文件名为代码，填写时所有文件合并为该代码"));
    help->setWordWrap(true);

    auto* grid = new QGridLayout(page);
    grid->addWidget(csvFiles, 0, 0, 3, 2);
    grid->addWidget(csvAdd, 0, 2);
    grid->addWidget(csvClear, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("品种代码")), 3, 0);
    grid->addWidget(csvCode, 3, 1);
    grid->addWidget(csvImport, 3, 2);
    grid->addWidget(csvSkipBad, 4, 0, 1, 3);
    grid->addWidget(csvProgress, 5, 0, 1, 3);
    grid->addWidget(csvLabel, 6, 0, 1, 3);
    grid->addWidget(help, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    connect(csvAdd, &QPushButton::clicked, this, [this] {
        AddCsvFiles(
            QFileDialog::getOpenFileNames(this, QStringLiteral("选择CSV文件"), QString(),
                                          QStringLiteral("CSV文件 (*.csv *.txt);;所有文件 (*)")));
    });
    connect(csvClear, &QPushButton::clicked, this, [this] { csvModel_->setStringList({}); });
    connect(csvImport, &QPushButton::clicked, this, &ImportDialog::StartCsv);
    return page;
}

void ImportDialog::AddCsvFiles(const QStringList& files) {
    // Appends only names not already listed. Each accepted name joins the list at once, so a name
    // repeated within one selection is kept once. An empty selection, as from a cancelled file
    // dialog, leaves the list unchanged.
    QStringList list = csvModel_->stringList();
    for (const QString& f : files)
        if (!list.contains(f)) list << f;
    csvModel_->setStringList(list);
}

void ImportDialog::Say(const std::string& text) {
    QMessageBox::information(this, QStringLiteral("提示"), Q(text));
}

void ImportDialog::SetRunning(bool running) {
    // Covers the start buttons of both pages, so no second import can begin from either page while
    // one runs, and the CSV list can't be extended or cleared meanwhile.
    for (QWidget* w : {static_cast<QWidget*>(day), static_cast<QWidget*>(minute),
                       static_cast<QWidget*>(csvImport), static_cast<QWidget*>(csvAdd),
                       static_cast<QWidget*>(csvClear)})
        w->setEnabled(!running);
}

void ImportDialog::Run(std::function<void()> work, std::function<void(bool)> finished) {
    // Cleared first, so a stop requested for an earlier run does not cancel this one.
    cancel_ = false;
    finished_ = std::move(finished);
    SetRunning(true);
    // Each run gets a number. The finished handler completes only when it belongs to the latest
    // run and StopAndWait has not already joined the thread, so a late notification neither
    // completes twice nor deletes a newer worker.
    const int run = ++run_;
    worker_ = QThread::create(std::move(work));
    // Emitted on the worker thread: delivered here through the event queue.
    connect(worker_, &QThread::finished, this, [this, run] {
        if (run == run_ && worker_) Complete(true);
    });
    worker_->start();
}

void ImportDialog::Complete(bool report) {
    // Blocks until the work function returns, then frees the thread.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    SetRunning(false);
    // The handler is moved into a local and finished_ is cleared before the call, so it fires at
    // most once, and finished_ is already empty while it runs.
    auto finished = std::move(finished_);
    finished_ = nullptr;
    if (finished) finished(report);
}

void ImportDialog::StopAndWait(bool report) {
    if (!worker_) return;
    // Raises the flag handed to the import; Complete then blocks the dialog's thread until the
    // worker thread ends.
    cancel_ = true;
    Complete(report);
}

void ImportDialog::StartTdx(TdxImportKind kind) {
    if (Busy()) return;
    TdxImportOptions options;
    options.sTdxRoot = Trimmed(path);
    options.sProgramDir = programDir_;
    options.kind = kind;
    options.sFilter = filter->text().toStdString();
    options.nThreads = threads;
    options.pCancel = &cancel_;
    progress->setRange(0, 1);
    progress->setValue(0);
    progressLabel->clear();

    struct Outcome {
        bool started = false;
        std::string error;
        std::vector<TdxFileResult> results;
    };
    // Shared by the work function on the worker thread and the finish handler on this thread. The
    // worker fills it before the thread ends, and the handler reads it only after Complete has
    // joined that thread.
    auto outcome = std::make_shared<Outcome>();
    auto onProgress = [this](const TdxProgress& p) {
        // Runs on the import's side: the values are copied out of p here, and the widget update is
        // queued onto the dialog's thread, which owns the widgets. Each report resets the range to
        // the current total, so 12 done of 40 shows 30%.
        const int done = static_cast<int>(p.nDone), total = static_cast<int>(p.nTotal);
        const QString file = Q(p.result->sSource);
        QMetaObject::invokeMethod(
            this,
            [this, done, total, file] {
                progress->setRange(0, total);
                progress->setValue(done);
                progressLabel->setText(file);
            },
            Qt::QueuedConnection);
    };
    Run(
        [options, onProgress, outcome] {
            outcome->started = RunTdxImport(options, onProgress, outcome->results, outcome->error);
        },
        [this, outcome](bool report) {
            if (!report) return; // stopped because the program closes
            if (!outcome->started) {
                Say(outcome->error); // no folder, or one without files
                return;
            }
            // Imported is emitted when at least one file was converted, even if the report below
            // lists failures.
            if (SummarizeTdxImport(outcome->results).nConverted > 0) emit Imported();
            Say(TdxReportText(outcome->results));
        });
}

void ImportDialog::StartCsv() {
    if (Busy()) return;
    CsvImportOptions options;
    for (const QString& f : csvModel_->stringList()) options.files.push_back(f.toStdString());
    options.sCode = Trimmed(csvCode);
    options.sProgramDir = programDir_;
    options.bSkipBad = csvSkipBad->isChecked();
    options.nThreads = threads;
    csvProgress->setValue(0);
    csvLabel->clear();

    struct Outcome {
        bool started = false;
        std::string error;
        std::vector<CsvImportResult> results;
    };
    auto outcome = std::make_shared<Outcome>();
    auto onProgress = [this](const CsvImportProgress& p) {
        // Maps bytes read onto 0..1000, and a zero total counts as complete so nothing divides by
        // zero. Example: 300 KB read of 1200 KB gives 250, shown as 25%.
        const int permille =
            p.nBytesTotal == 0
                ? 1000
                : static_cast<int>(1000.0 * p.nBytesDone / static_cast<double>(p.nBytesTotal));
        const QString text =
            QStringLiteral("已读取 %1 / %2 KB").arg(p.nBytesDone / 1024).arg(p.nBytesTotal / 1024);
        QMetaObject::invokeMethod(
            this,
            [this, permille, text] {
                csvProgress->setValue(permille);
                csvLabel->setText(text);
            },
            Qt::QueuedConnection);
    };
    // Passed on its own because RunCsvImport takes the cancel flag as a separate argument, not in
    // the options.
    std::atomic<bool>* cancel = &cancel_;
    Run(
        [options, onProgress, outcome, cancel] {
            outcome->started =
                RunCsvImport(options, onProgress, cancel, outcome->results, outcome->error);
        },
        [this, outcome](bool report) {
            if (!report) return; // stopped because the program closes
            bool any = false;
            // A single successful code is enough for Imported, even when others failed or the run
            // was cancelled.
            for (const auto& r : outcome->results) any = any || r.bOk;
            if (any) emit Imported();
            // A run that started ends on a full bar, whatever the last progress report showed.
            if (outcome->started) csvProgress->setValue(1000);
            const std::string text =
                CsvReport(outcome->started, outcome->error, outcome->results, cancel_.load());
            csvLabel->setText(Q(text));
            Say(text);
        });
}

void ImportDialog::SaveSettings() {
    ConfigFile config(FindPathNoCase(programDir_, kConfigFileName));
    std::string error;
    // The || stops at the first failed write, so a failing path write leaves the filter unsaved,
    // and only one message shows `error`.
    if (!config.WriteKey(kSetSection, "path", Trimmed(path), error) ||
        !config.WriteKey(kSetSection, "Name", filter->text().toStdString(), error))
        Say(error);
}

void ImportDialog::reject() {
    // Escape and the window's close button both reach here. No, the default answer, keeps the
    // dialog open and the import running. Yes stops the import and blocks until its thread ends,
    // so the page's report shows before the settings are saved and the dialog closes.
    if (Busy()) {
        if (QMessageBox::question(this, QStringLiteral("提示"), QString::fromUtf8(kStopQuestion),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No) != QMessageBox::Yes)
            return;
        StopAndWait(true);
    }
    SaveSettings();
    QDialog::reject();
}

} // namespace vantor
