// The trade context of the practice: the pending reason and tags, and the excursion tracker
// fed from the revealed base bars and taken up again from the journal after a jump.

#include "practice/trade_context.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/numbers.h"
#include "journal/round_trips.h"

namespace vantor {

int BaseBarIndex(const Tstock& store, int date, int time) {
    for (int k = static_cast<int>(store.Fp.size()) - 1; k >= 0; --k) {
        const Price& b = store.Fp[static_cast<std::size_t>(k)];
        const int d = static_cast<int>(NumberOr(std::string(b.Srq.view()), 0));
        if (d < date) return -1; // the bars are in date order
        if (d != date) continue;
        const int t =
            b.Ssj.view().empty() ? -1 : static_cast<int>(NumberOr(std::string(b.Ssj.view()), -1));
        if (t == time) return k;
    }
    return -1;
}

namespace {

// The first base bar a restored round trip takes: the bar after its entry bar, or the entry
// bar itself when the trade filled at its open (the bar was shown by its open alone); -1
// when the entry bar is not among the loaded bars.
int FirstBarOf(const RoundTrip& trip, const std::vector<TradeRecord>& rows, const Tstock& store) {
    if (!trip.entry.exact || trip.rows.empty()) return -1;
    const int k = BaseBarIndex(store, trip.entry.date, trip.entry.time);
    if (k < 0) return -1;
    const double price = NumberOr(rows[static_cast<std::size_t>(trip.rows.front())].price, NAN);
    constexpr double kCent = 0.005; // rows keep prices with two decimals
    return std::fabs(price - store.Fp[static_cast<std::size_t>(k)].Sps) > kCent ? k : k + 1;
}

} // namespace

void TradeContext::Resync(const std::vector<TradeRecord>& rows, const std::string& code,
                          const Tstock& store, int lastWhole) {
    tracker_.Reset();
    synced_ = true;
    code_ = code;
    lastWhole_ = lastWhole;
    struct Open {
        int entry; // the first base bar the round trip takes; -1 unknown
        const RoundTrip* trip;
    };
    const RoundTripBook book = BuildRoundTrips(rows);
    std::vector<Open> open;
    for (const RoundTrip& trip : book.trips)
        if (!trip.closed && trip.code == code && !std::isnan(trip.entryPrice))
            open.push_back({FirstBarOf(trip, rows, store), &trip});
    std::sort(open.begin(), open.end(),
              [](const Open& a, const Open& b) { return a.entry < b.entry; });
    // Each side takes up its round trip at its entry bar and then the bars after it; a side
    // whose entry bar is not among the loaded bars keeps its entry price alone until the next
    // step.
    std::size_t next = 0;
    for (; next < open.size() && open[next].entry < 0; ++next)
        tracker_.Resume(open[next].trip->side, open[next].trip->entryPrice, open[next].trip->stop);
    const int from = next < open.size() ? open[next].entry : INT_MAX;
    for (int k = from; k <= lastWhole && k < static_cast<int>(store.Fp.size()); ++k) {
        while (next < open.size() && open[next].entry <= k) {
            tracker_.Resume(open[next].trip->side, open[next].trip->entryPrice,
                            open[next].trip->stop);
            ++next;
        }
        const Price& b = store.Fp[static_cast<std::size_t>(k)];
        tracker_.Bar(b.Spg, b.Spd);
    }
    // Trades recorded at bars later than the replay position (after a step back) are open
    // from their entry price.
    for (; next < open.size(); ++next)
        tracker_.Resume(open[next].trip->side, open[next].trip->entryPrice, open[next].trip->stop);
}

void TradeContext::FeedBars(const Tstock& store, int first, int last) {
    const int end = std::min(last, static_cast<int>(store.Fp.size()) - 1);
    for (int k = std::max(first, 0); k <= end; ++k) {
        const Price& b = store.Fp[static_cast<std::size_t>(k)];
        tracker_.Bar(b.Spg, b.Spd);
    }
    if (end >= first) lastWhole_ = end;
}

TradeNote TradeContext::NoteForTrade(bool opening, TradeSide side, double price, double stop,
                                     bool wasFlat, bool sideFlat, double multiplier) {
    TradeNote note;
    if (opening) {
        // A side the account held nothing of starts a new round trip, whatever the tracker
        // remembered (an account initialised since).
        if (wasFlat && tracker_.IsOpen(side)) tracker_.Closed(side, price, true);
        note = tracker_.Opened(side, price, stop);
    } else {
        note = tracker_.Closed(side, price, sideFlat);
    }
    note.reason = NormalizeReason(reason_);
    note.tags = NormalizeTags(tags_);
    note.multiplier = multiplier;
    reason_.clear();
    tags_.clear();
    return note;
}

} // namespace vantor
