/*
 * Shows the account's trade journal: JournalModel holds the rows read from the journal and turns
 * each into cells and a colour, and JournalPage shows it through a JournalNotesModel that adds the
 * note columns, above two memo labels and a 刷新 button. Refresh is the one path that reads data. It
 * runs on show, on the button or menu, after a saved review, and through Follow when the
 * controller reports a journal write.
 */
#include "ui/journal_page.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "chart/view/canvas.h"
#include "practice/practice.h"
#include "ui/journal_notes_model.h"
#include "ui/review_window.h"
#include "ui/screenshot_window.h"

namespace vantor {

namespace {

// Memo text with plain line ends, as a label shows it.
QString MemoText(const std::string& text) {
    // Turns CRLF pairs into single line feeds, so "a\r\nb" becomes "a\nb" and shows as two lines
    // without a stray carriage return.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A framed block of text that grows with its lines; its text can be selected and copied.
QLabel* MemoBlock() {
    auto* m = new QLabel;
    m->setFrameShape(QFrame::StyledPanel);
    m->setAutoFillBackground(true);
    m->setBackgroundRole(QPalette::Base);
    m->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m->setTextFormat(Qt::PlainText);
    m->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m->setMargin(4);
    return m;
}

} // namespace

void JournalModel::SetRows(std::vector<JournalEntry> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const JournalEntry& e = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        // Column 0 shows the entry's number and column c reads JournalCell at c - 1, so column 3
        // shows cell 2; headers take no such shift, so JournalHeaders()[0] heads the number
        // column.
        if (index.column() == 0) return e.no;
        return QString::fromStdString(JournalCell(e, static_cast<std::size_t>(index.column() - 1)));
    }
    if (role == Qt::ForegroundRole) {
        return QBrush(ToQColor(JournalRowColour(e.direction())));
    }
    return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation o, int role) const {
    // Only horizontal display headers inside columnCount come from JournalHeaders; other
    // orientations and roles go to the base class.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return QString::fromUtf8(JournalHeaders()[static_cast<std::size_t>(section)]);
    return QAbstractTableModel::headerData(section, o, role);
}

JournalPage::JournalPage(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* layout = new QVBoxLayout(this);
    model = new JournalModel(this);
    table = new QTableView;
    // The table shows the notes model, which adds 理由 and 标签 after the list's own columns; the list
    // model stays the source of rows for Export, ShowScreenshot and OpenReview.
    notes =
        new JournalNotesModel(*model, form_.ProgramDir(), form_.AccountName(), form_.UserHost(), this);
    table->setModel(notes);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only 理由 and 标签 are editable: F2 or a click on the selected cell (a double click
    // opens the trade's review).
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    memo = MemoBlock();
    stats = MemoBlock();
    refresh = new QPushButton(QStringLiteral("刷新"));
    layout->addWidget(table, 1);
    layout->addWidget(memo);
    layout->addWidget(stats);
    layout->addWidget(refresh, 0, Qt::AlignLeft);

    refreshAction = new QAction(QStringLiteral("刷新"), this);
    exportAction = new QAction(QStringLiteral("导出"), this);
    openFolderAction = new QAction(QStringLiteral("打开日志目录"), this);
    connect(refresh, &QPushButton::clicked, this, &JournalPage::Refresh);
    connect(refreshAction, &QAction::triggered, this, &JournalPage::Refresh);
    connect(exportAction, &QAction::triggered, this, &JournalPage::Export);
    connect(openFolderAction, &QAction::triggered, this, &JournalPage::OpenExportFolder);
    connect(table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(refreshAction);
        menu.addAction(exportAction);
        menu.addAction(openFolderAction);
        // The requested point is in the viewport's coordinates, so it is mapped from the viewport
        // to place the menu under the cursor.
        menu.exec(table->viewport()->mapToGlobal(at));
    });
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenReview(index.row()); });
    screenshot = new ScreenshotWindow(this);
    connect(&form_.Signals(), &PracticeSignals::JournalChanged, this, &JournalPage::Follow);
}

bool JournalPage::Refresh() {
    JournalPageData page;
    // A failed read returns before any widget changes, so the page keeps what it showed.
    if (!form_.ReadJournalPage(page)) return false;
    memo->setText(MemoText(page.memo));
    stats->setText(MemoText(page.stats));
    // The rows must be set before notes->Reload, which reads the notes for the list as it now
    // stands.
    model->SetRows(std::move(page.rows));
    notes->Reload();
    table->resizeColumnsToContents();
    return true;
}

void JournalPage::Follow() {
    // A hidden page skips the read; showEvent calls Refresh when it next appears, so no write goes
    // unseen.
    if (isVisible()) Refresh();
}

void JournalPage::Export() {
    form_.ExportJournal(model->Rows());
}

void JournalPage::OpenExportFolder() {
    form_.OpenExportFolder();
}

void JournalPage::ShowScreenshot(int row) {
    if (row < 0 || row >= model->rowCount()) return;
    const std::string& pic = model->Rows()[static_cast<std::size_t>(row)].picPath();
    screenshot->ShowFile(QString::fromStdString(form_.ScreenshotFile(pic)));
}

void JournalPage::OpenReview(int row) {
    if (row < 0 || row >= model->rowCount()) return;
    if (review) review->close(); // one review at a time; its edits are saved
    // Each open makes a fresh window; review is a QPointer, so it turns null once that window is
    // deleted.
    review = new ReviewWindow(form_.ProgramDir(), form_.AccountName(), form_.UserHost(), this);
    // A save in the review reads the page again, so the list and its notes show the change.
    connect(review, &ReviewWindow::Saved, this, &JournalPage::Refresh);
    // A failed Open never shows the window and schedules it for deletion, which also clears
    // review.
    if (review->Open(model->Rows()[static_cast<std::size_t>(row)].no))
        review->show();
    else
        review->deleteLater();
}

} // namespace vantor
