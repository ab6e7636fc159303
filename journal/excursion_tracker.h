#pragma once
// How far each open side of the account went against it and for it since its entry, followed
// from the base bars while the practice steps, so a close can be written with the worst and
// best price of its round trip (MAE and MFE) and the bars it was held.
//
// The practice calls Opened at every opening, Closed at every close and Bar once for every
// base bar revealed whole, after the trades of that step (a side closed by a stop in the step
// does not take the bar that stopped it; the close takes its exit price instead). A side
// entered at a bar's close takes no part of that bar; one entered at a bar's open (the newest
// bar shown by its open alone) takes the whole bar when it is revealed. A plain value: copy
// it to keep a state a step back may return to.

#include "journal/trade_notes.h"

namespace vantor {

enum class TradeSide { Long, Short };

class ExcursionTracker {
public:
    // An opening of `side` at `price`. A side that was flat starts its round trip here with
    // `stop` (0: none) as the stop in force at entry; an add keeps the round trip's extremes,
    // bars and stop. Returns the note's context for the opening row (its stop).
    TradeNote Opened(TradeSide side, double price, double stop);
    // A close of `side` at `price`: the note's context for the closing row (worst and best
    // price since the entry, the exit price included; the bars held; the stop at entry).
    // `flatAfter` ends the side's round trip. A side not followed (opened before the tracker
    // started and not resumed) gives a note without figures.
    TradeNote Closed(TradeSide side, double price, bool flatAfter);
    // A base bar revealed whole: every open side takes its high and low and counts it.
    void Bar(double high, double low);
    // Takes up a side opened before the tracker existed (a restarted session) at its entry
    // price and stop; the base bars after its entry bar are then fed with Bar.
    void Resume(TradeSide side, double entryPrice, double stop);
    // Forgets both sides (an account initialised, an instrument changed while flat).
    void Reset() { *this = ExcursionTracker(); }

    bool IsOpen(TradeSide side) const { return sides_[Index(side)].open; }

private:
    struct Side {
        bool open = false;
        double low = 0, high = 0; // extremes since the entry, the entry price included
        double stop = 0;
        int bars = 0;
    };
    Side sides_[2];

    static int Index(TradeSide side) { return side == TradeSide::Long ? 0 : 1; }
};

} // namespace vantor
