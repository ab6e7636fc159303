#pragma once
// Statistics that teach, computed from the round trips of the journal alone: what a trade is
// worth on average (in money and in R), which instruments, sides, tags, hours of entry and
// weekdays pay, how far winners and losers went against the trainee, the longest time flat
// and held, and how the results spread. Also the balance over the bars traded with its
// drawdown, for an equity curve on a time axis.

#include <string>
#include <utility>
#include <vector>

#include "journal/round_trips.h"

namespace vantor {

// The closed round trips of one group (an instrument, a side, a tag, an hour, a weekday).
struct GroupFigures {
    std::string key;
    int trips = 0, wins = 0, losses = 0; // a result of 0 is neither
    double result = 0, net = 0;          // sums, before and after commission
    int withR = 0;                       // trips with an R-multiple
    double sumR = 0;
    double winRate() const;     // percent of trips; NaN without trips
    double expectancy() const;  // mean result; NaN without trips
    double expectancyR() const; // mean R; NaN without a trip with R
};

struct Histogram {
    double low = 0, width = 0; // bin i holds results in [low + i*width, low + (i+1)*width)
    std::vector<int> counts;
};

struct TeachingStats {
    GroupFigures all;        // every closed round trip
    int open = 0;            // round trips not yet flat (left out of every figure)
    int unmatched = 0;       // rows no round trip could take
    double maeWinners = NAN; // mean MAE in points of the winning trips that have one
    double maeLosers = NAN;  // … of the losing trips
    double maeWinnersMoney = NAN, maeLosersMoney = NAN;
    long long longestFlat = -1; // minutes; -1 when no flat time can be measured
    BarTime flatFrom, flatTo;
    int longestHoldBars = -1; // most base bars held, and by which trip (index in the book)
    int longestHoldBarsTrip = -1;
    long long longestHoldMinutes = -1;
    int longestHoldMinutesTrip = -1;
    std::vector<GroupFigures> byInstrument; // in order of first trade
    std::vector<GroupFigures> bySide;       // "多", "空"
    std::vector<GroupFigures> byTag;        // in order of first use; "无标签" last
    std::vector<GroupFigures> byHour;       // "09" … by hour of the entry bar; "—" day bars
    std::vector<GroupFigures> byWeekday;    // "周一" … "周日" of the entry bar's date
    Histogram results;                      // of the results in money
};

TeachingStats ComputeTeachingStats(const RoundTripBook& book);

// Bins of about ten for `values`: the width the smallest 1, 2 or 5 times a power of ten that
// covers their range in ten bins, the bins aligned on multiples of the width.
Histogram MakeHistogram(const std::vector<double>& values);

// The figures as text for a terminal or a memo: headline figures as "name: value" lines,
// then each group and the histogram as a titled tab-separated table.
std::string TeachingStatsText(const TeachingStats& s);
// The round trips as a tab-separated table with its header, one line per trip.
std::string RoundTripsText(const RoundTripBook& book);

// The realised balance after each trade row: `startFunds` plus the results less the
// commissions so far, at the trade's bar, with the highest balance so far and the drawdown
// beneath it.
struct BalancePoint {
    int row = 0; // index in the records
    BarTime bar;
    double balance = 0, peak = 0, drawdown = 0;
};
std::vector<BalancePoint> BalanceCurve(const std::vector<TradeRecord>& rows, double startFunds);

} // namespace vantor
