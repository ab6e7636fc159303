/*
 * Follows each side's round trip in one slot per side: an opening of a flat side, or Resume, sets
 * low and high to the entry price, and adds, bars and the close price only widen them. Closed
 * reads the pair by direction, so the low is worst for a long and the high is worst for a short. A
 * stop of zero or below is kept as 0.
 */
#include "journal/excursion_tracker.h"

#include <algorithm>

namespace vantor {

TradeNote ExcursionTracker::Opened(TradeSide side, double price, double stop) {
    Side& s = sides_[Index(side)];
    if (!s.open) {
        s = Side{true, price, price, stop > 0 ? stop : 0, 0};
    } else {
        // An add at a price outside the range so far is a price the round trip reached.
        s.low = std::min(s.low, price);
        s.high = std::max(s.high, price);
    }
    TradeNote note;
    note.stop = s.stop;
    return note;
}

TradeNote ExcursionTracker::Closed(TradeSide side, double price, bool flatAfter) {
    Side& s = sides_[Index(side)];
    TradeNote note;
    if (s.open) {
        s.low = std::min(s.low, price);
        s.high = std::max(s.high, price);
        const bool isLong = side == TradeSide::Long;
        note.worst = isLong ? s.low : s.high;
        note.best = isLong ? s.high : s.low;
        note.stop = s.stop;
        note.bars = s.bars;
    }
    // The note is filled before this reset, so a close that leaves the side flat still reports its
    // figures.
    if (flatAfter) s = Side{};
    return note;
}

void ExcursionTracker::Bar(double high, double low) {
    for (Side& s : sides_) {
        if (!s.open) continue;
        s.low = std::min(s.low, low);
        s.high = std::max(s.high, high);
        ++s.bars;
    }
}

void ExcursionTracker::Resume(TradeSide side, double entryPrice, double stop) {
    sides_[Index(side)] = Side{true, entryPrice, entryPrice, stop > 0 ? stop : 0, 0};
}

} // namespace vantor
