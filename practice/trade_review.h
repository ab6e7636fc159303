#pragma once
// The review of one trade of the journal: the trade's row with its note and round trip, the
// instrument loaded at the trade's bar in a chart of its own (a store and chart apart from
// the practice's, so nothing of the session moves), the entry and exit marks with the band
// of the worst and best price the round trip saw, and the full-size picture. The reason and
// tags are edited here and saved to the trade's note.

#include <string>
#include <vector>

#include "chart/tgp.h"
#include "journal/journal.h"
#include "journal/round_trips.h"
#include "market/stock.h"

namespace vantor {

class TradeReview {
public:
    TradeReview(std::string programDir, std::string accountName);
    TradeReview(const TradeReview&) = delete;
    TradeReview& operator=(const TradeReview&) = delete;

    // Opens the account's trade number `no` (the list's 序号). False with Message() when the
    // journal cannot be read or holds no such trade; true otherwise, also when its data file
    // is gone (HasChart() false and Message() says so, the picture alone is shown).
    bool Open(int no);
    const std::string& Message() const { return message_; }
    const TradeRecord& Row() const { return row_; }
    // The round trip the trade belongs to; nullptr for a row no round trip took.
    const RoundTrip* Trip() const { return hasTrip_ ? &trip_ : nullptr; }
    bool HasChart() const { return hasChart_; }
    TGP& Chart() { return chart_; }
    // The picture's file ("" when the row names none).
    std::string PictureFile() const;
    // Entry, exit, excursions and result of the round trip as lines for the window.
    std::string SummaryText() const;
    // The band drawn: worst and best price of the round trip (NaN when unknown).
    double WorstPrice() const;
    double BestPrice() const;

    // Saves the reason and tags (one text, split at commas) to the trade's note. False with
    // Message() when the journal refuses.
    bool Save(const std::string& reason, const std::string& tags);

private:
    bool LoadChart();

    std::string programDir_, accountName_;
    TJournal journal_;
    TradeRecord row_;
    std::vector<TradeRecord> rows_;
    RoundTrip trip_;
    bool hasTrip_ = false;
    bool hasChart_ = false;
    std::string message_;
    Tstock store_;
    TGP chart_;
};

} // namespace vantor
