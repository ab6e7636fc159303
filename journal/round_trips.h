#pragma once
// The account's trades grouped into round trips: an opening of a side and the closes that
// bring that side back to flat, with adds and partial closes in between. Long and short are
// followed apart, as the account holds them (a reversal closes one round trip and opens the
// other). Computed from the journal's rows alone; a figure the rows cannot give is NaN (a
// count -1) and shown as "—".

#include <string>
#include <utility>
#include <vector>

#include "journal/excursion_tracker.h"
#include "journal/trade_notes.h"

namespace vantor {

// The bar a trade was made at.
struct BarTime {
    int date = 0;       // yyyymmdd; 0 unknown
    int time = -1;      // hhmm; -1 for a day bar or when unknown
    bool exact = false; // read from the row's bar (sOther), not from its date alone
};

// The bar of a row: its sOther ("yyyymmdd hhmm", or the date alone for a day bar); a row
// without one ("备用") gets the date of sDate, not exact.
BarTime TradeBarTime(const TradeRecord& row);
// Minutes of calendar time from `a` to `b`, when both are exact bars of the same kind (both
// with a time, or both day bars); -1 otherwise.
long long MinutesBetween(const BarTime& a, const BarTime& b);
// 0 Monday … 6 Sunday of a yyyymmdd date; -1 for a date that is not one.
int Weekday(int date);

struct RoundTrip {
    std::string code; // the instrument of its first opening
    TradeSide side = TradeSide::Long;
    std::vector<int> rows;   // indexes of its rows in the records given
    bool closed = false;     // back to flat
    BarTime entry, exit;     // bar of the first opening and of the last close
    double lots = 0;         // lots opened in all (adds included)
    double entryPrice = NAN; // mean opening price, weighted by lots
    double exitPrice = NAN;  // mean closing price, weighted by lots
    double points = NAN;     // result per lot in price points (exit - entry for a long)
    double result = 0;       // realised result in money: the closes' sProfit
    double fees = 0;         // commission of all its rows
    double maePoints = NAN;  // worst excursion against the mean entry, in points (>= 0)
    double mfePoints = NAN;  // best excursion for it, in points (>= 0)
    double maeMoney = NAN;   // each close's lots at the excursion it saw, x multiplier
    double mfeMoney = NAN;
    double stop = 0;               // stop-loss in force at entry; 0 none
    double r = NAN;                // points / (distance from the mean entry to the stop)
    int bars = -1;                 // base bars held, entry to last close
    long long minutes = -1;        // calendar minutes from entry bar to exit bar
    std::vector<std::string> tags; // the tags of its rows, first order kept
    std::string reason;            // the reasons of its rows, joined by " / "
    double net() const { return result - fees; }
};

struct RoundTripBook {
    std::vector<RoundTrip> trips;                   // in order of their first opening
    std::vector<std::pair<BarTime, BarTime>> flats; // the account flat: last exit → next entry
    int unmatched = 0; // rows left out: a close without an open side, unreadable lots or price
};

RoundTripBook BuildRoundTrips(const std::vector<TradeRecord>& rows);

} // namespace vantor
