/*
 * Shows another model's rows unchanged and adds two columns, the trade reason and the tags, taken
 * from the journal's trade records. A row is matched to its record through the number in the
 * list's first column. Resets of the list are forwarded, so both models change together. Edits go
 * to the journal first and reach the cached records only when that write succeeds.
 */
#include "ui/journal_notes_model.h"

#include "journal/journal.h"
#include "practice/practice_host.h"

namespace vantor {

JournalNotesModel::JournalNotesModel(QAbstractItemModel& list, std::string programDir,
                                     std::string accountName, PracticeHost& host, QObject* parent)
    : QAbstractTableModel(parent), list_(list), programDir_(std::move(programDir)),
      accountName_(std::move(accountName)), host_(host) {
    // Forwarding the list's reset pair makes views of this model drop and refetch their rows
    // whenever the list is rebuilt.
    connect(&list_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&list_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

void JournalNotesModel::Reload() {
    TJournal journal(programDir_);
    std::vector<TradeRecord> records;
    // A failed read leaves no records, so the two extra columns stay empty and read-only.
    if (!journal.ReadTradeRecords(accountName_, records)) records.clear();
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
}

const TradeRecord* JournalNotesModel::Record(int row) const {
    // The list's first column is its 序号, the records' `no`.
    const int no = list_.index(row, 0).data().toInt();
    if (no < 1 || no > static_cast<int>(records_.size())) return nullptr;
    return &records_[static_cast<std::size_t>(no - 1)];
}

int JournalNotesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.rowCount();
}

int JournalNotesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.columnCount() + 2;
}

QVariant JournalNotesModel::data(const QModelIndex& index, int role) const {
    // Columns before the reason column pass through with the caller's role; the extra columns
    // answer only the display and edit roles.
    if (index.column() < ReasonColumn()) return list_.index(index.row(), index.column()).data(role);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const TradeRecord* r = Record(index.row());
    if (!r) return {};
    return QString::fromStdString(index.column() == ReasonColumn() ? r->reason
                                                                   : JoinTags(r->note.tags));
}

QVariant JournalNotesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && section >= ReasonColumn()) {
        if (role != Qt::DisplayRole) return {};
        return section == ReasonColumn() ? QStringLiteral("理由") : QStringLiteral("标签");
    }
    return list_.headerData(section, o, role);
}

Qt::ItemFlags JournalNotesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the extra columns of rows that have a record can be edited.
    if (index.column() >= ReasonColumn() && Record(index.row())) f |= Qt::ItemIsEditable;
    return f;
}

bool JournalNotesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() < ReasonColumn()) return false;
    const TradeRecord* r = Record(index.row());
    if (!r) return false;
    // The edit is made on a copy, so the cache stays as it was when the journal write fails.
    TradeRecord edited = *r;
    const std::string text = value.toString().toStdString();
    if (index.column() == ReasonColumn())
        edited.reason = NormalizeReason(text);
    else
        edited.note.tags = NormalizeTags({text});
    TJournal journal(programDir_);
    if (!journal.SetTradeNote(accountName_, edited.guid, edited.reason, edited.note.tags)) {
        host_.Message(journal.sError);
        return false;
    }
    // note.reason is kept equal to reason, and the copy goes back into the slot Record found,
    // indexed by its no.
    edited.note.reason = edited.reason;
    records_[static_cast<std::size_t>(edited.no - 1)] = std::move(edited);
    emit dataChanged(index, index);
    return true;
}

} // namespace vantor
