// The controller's side of trade reasons and excursions: the reason box and tags the next
// trade takes, the note each trade row is written with, and the base bars every step feeds.

#include <algorithm>

#include "base/numbers.h"
#include "practice/practice.h"

namespace vantor {

void TForm1::SetTradeReason(const std::string& text) {
    tradeContext_.SetReason(text);
}

void TForm1::SetTradeTags(const std::vector<std::string>& tags) {
    tradeContext_.SetTags(tags);
}

int TForm1::LastWholeBar() const {
    if (fullBarShown_) return store_.nIndex;
    // The newest bar is shown by its open: the base bars under it are not revealed whole.
    return openAt_ == store_.nIndex && openFrom_ >= 0 ? openFrom_ - 1 : store_.nIndex - 1;
}

void TForm1::ResyncExcursions(int lastWhole, bool tradeInHand) {
    std::vector<TradeRecord> rows;
    // A flat account has no round trip to take up: the journal is not read. While a trade is
    // being written the account is already past it (a close may have left it flat).
    if ((tradeInHand || account_.zcc() > 0) && !journal_.ReadTradeRecords(accountName_, rows))
        rows.clear();
    tradeContext_.Resync(rows, loadedCode_, store_, lastWhole);
}

void TForm1::FeedExcursions(int first, int last) {
    if (first > last) return;
    // A session loaded shows its newest bar by its open; in 收盘价 mode the first step then
    // reveals that bar whole together with the next one.
    if (tradeContext_.FollowsOn(loadedCode_, first - 2)) --first;
    if (!tradeContext_.FollowsOn(loadedCode_, first - 1)) ResyncExcursions(first - 1);
    tradeContext_.FeedBars(store_, first, last);
}

TradeNote TForm1::TradeNoteFor(const std::string& direction, double lots) {
    // Outside a step the tracker must stand at the bars shown; a step back or a new window
    // since the last step means taking the round trips up again.
    if (!tradeContext_.Follows(loadedCode_) || tradeContext_.LastFed() > LastWholeBar())
        ResyncExcursions(LastWholeBar(), true);
    const bool opening = direction == kOpenLong || direction == kOpenShort;
    const bool isLong = direction == kOpenLong || direction == kCloseLong;
    const TradeSide side = isLong ? TradeSide::Long : TradeSide::Short;
    const double held = isLong ? account_.ddcc : account_.kdcc; // after the trade
    const double stop = c_.autoStop ? std::max(0.0, NumberOr(c_.stopPriceBox, 0)) : 0;
    constexpr double kLotsEpsilon = 1e-9; // lots are whole or two-decimal numbers
    return tradeContext_.NoteForTrade(opening, side, account_.jsj(), stop,
                                      held - lots <= kLotsEpsilon, held <= kLotsEpsilon,
                                      account_.sxf.nhycs);
}

} // namespace vantor
