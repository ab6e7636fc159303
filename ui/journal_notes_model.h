#pragma once
// The 交易日志 list as the table shows it: the journal's columns as they are, then 理由 and
// 标签 of each trade's note, edited in place (F2 or a click on the selected cell) and saved
// to the note at once.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "journal/trade_notes.h"

namespace vantor {

class PracticeHost;

class JournalNotesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    JournalNotesModel(QAbstractItemModel& list, std::string programDir, std::string accountName,
                      PracticeHost& host, QObject* parent = nullptr);
    // Reads the trades' notes again (after the list was read).
    void Reload();
    // The columns after the list's own.
    int ReasonColumn() const { return list_.columnCount(); }
    int TagsColumn() const { return list_.columnCount() + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    const TradeRecord* Record(int row) const;

    QAbstractItemModel& list_;
    std::string programDir_, accountName_;
    PracticeHost& host_;
    std::vector<TradeRecord> records_; // by the list's 序号 - 1
};

} // namespace vantor
