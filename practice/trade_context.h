#pragma once
// What the practice adds to a trade beyond its journal row: the reason and tags the trainee
// gave for the next trade, and how far each open side went against it and for it since its
// entry. The controller asks for the note of every trade it writes and feeds the base bars
// every step reveals whole. After a jump the bars do not follow on from (a restart, a step
// back, another instrument or window, an account initialised) the open round trips are taken
// up again from the journal's rows, so nothing of this is kept anywhere else.

#include <string>
#include <vector>

#include "journal/excursion_tracker.h"
#include "journal/trade_notes.h"
#include "market/stock.h"

namespace vantor {

class TradeContext {
public:
    // The reason box as typed and the tags picked; the next trade takes both and clears them.
    void SetReason(const std::string& text) { reason_ = text; }
    void SetTags(const std::vector<std::string>& tags) { tags_ = tags; }
    const std::string& Reason() const { return reason_; }
    const std::vector<std::string>& Tags() const { return tags_; }

    // Whether the tracker follows the instrument `code` with the base bars through
    // `lastWhole` fed; false after any jump.
    bool FollowsOn(const std::string& code, int lastWhole) const {
        return synced_ && code == code_ && lastWhole == lastWhole_;
    }
    bool Follows(const std::string& code) const { return synced_ && code == code_; }
    int LastFed() const { return lastWhole_; }
    // Takes up the open round trips of `code` among `rows` (the account's trades) and feeds
    // each the base bars of `store` after its entry bar, through `lastWhole`.
    void Resync(const std::vector<TradeRecord>& rows, const std::string& code, const Tstock& store,
                int lastWhole);
    // Base bars first .. last of `store` revealed whole by a step, after its closes.
    void FeedBars(const Tstock& store, int first, int last);

    // The note of a trade the account has just accepted: `opening` of `side` at `price`
    // (with `stop`, 0 none, in force; `wasFlat` when the side held nothing before), or a
    // close leaving the side flat when `sideFlat`. Consumes the reason and tags.
    TradeNote NoteForTrade(bool opening, TradeSide side, double price, double stop, bool wasFlat,
                           bool sideFlat, double multiplier);

    const ExcursionTracker& Tracker() const { return tracker_; }

private:
    ExcursionTracker tracker_;
    std::string reason_;
    std::vector<std::string> tags_;
    bool synced_ = false;
    std::string code_;   // the instrument followed
    int lastWhole_ = -1; // the last base bar fed
};

// The base bar of `store` a trade bar text ("yyyymmdd hhmm" or a date) names; -1 none.
int BaseBarIndex(const Tstock& store, int date, int time);

} // namespace vantor
