#pragma once
// What the trainee says about a trade and what the bars did around it. Each Tradelog row may
// have one row in the table `TradeNote` (keyed by the trade's sGuid): the reason typed, the
// tags picked, and the bar context the practice knows at the trade: for a close the worst
// and best price its side reached since its entry and the base bars it was held, the stop in
// force at the side's entry, the contract multiplier. The Tradelog columns keep their
// meaning (sReason stays "理由", sOther the trade's bar). The tag list offered is kept per
// account in `TradeTags`.

#include <cmath>
#include <string>
#include <vector>

namespace vantor {

// The tags an account starts with.
inline const std::vector<std::string>& ShippedTags() {
    static const std::vector<std::string> tags = {"突破", "回调", "反转", "趋势",
                                                  "止损", "止盈", "冲动"};
    return tags;
}

// The note of one trade. A figure the practice did not know is NaN (a bar count -1).
struct TradeNote {
    std::string reason;            // as typed; empty when nothing was typed
    std::vector<std::string> tags; // as picked, in order
    double worst = NAN;            // close: lowest price of a long, highest of a short
    double best = NAN;             // close: highest price of a long, lowest of a short
    double stop = 0;               // stop-loss in force at the side's entry; 0 none
    int bars = -1;                 // close: base bars revealed since the side's entry
    double multiplier = NAN;       // contract multiplier of the instrument traded
};

// A Tradelog row of the account with its note, as the round trips and the review read it.
struct TradeRecord {
    int no = 0;             // the list's 序号: 1, 2, … in stored order
    std::string guid;       // sGuid, the key of the note
    std::string code;       // sStockCode
    std::string direction;  // sTradeDirect
    std::string date;       // sDate
    std::string quantity;   // sQuantity
    std::string price;      // sPrice
    std::string commission; // sCommission
    std::string profit;     // sProfit
    std::string turnover;   // sTradeTurnover
    std::string remain;     // sRemain
    std::string time;       // sTime, the wall clock
    std::string bar;        // sOther: "yyyymmdd hhmm", the date alone, or "备用"
    std::string picPath;    // sPicPath
    bool hasNote = false;   // a TradeNote row exists
    TradeNote note;         // its values (reason and tags empty when there is none)
    // The reason shown: the typed one, else a text other than the placeholder "理由" that an
    // older version kept in sReason, else empty.
    std::string reason;
};

// Tags as the trainee may type them: each text split at commas (',' and '，'), blanks
// around a tag removed, empty and repeated tags dropped, first order kept.
std::vector<std::string> NormalizeTags(const std::vector<std::string>& tags);
// The tags as one stored text ("突破,回调") and back.
std::string JoinTags(const std::vector<std::string>& tags);
std::vector<std::string> SplitTags(const std::string& text);
// A reason as stored: tabs and line ends become blanks (the export is one line per trade),
// blanks around it removed.
std::string NormalizeReason(const std::string& text);

} // namespace vantor
