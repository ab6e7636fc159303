/*
 * Groups journal rows into round trips, with at most one open trip per side, and works out each
 * trip's prices, points, excursions, R multiple and duration. BuildRoundTrips walks the rows in
 * order, keeping an OpenTrip accumulator for the long slot and one for the short slot beside the
 * RoundTrip it fills in the book. When the lots held fall to about zero, Finish turns the
 * accumulator into the trip's figures and the slot is emptied. Dates are yyyymmdd integers and
 * times hhmm, turned into day numbers for weekday and minute arithmetic.
 */
#include "journal/round_trips.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace vantor {

namespace {

// Lots left below this share of the lots opened count as flat (decimal lots add up with
// rounding errors).
constexpr double kFlatShare = 1e-9;

bool ValidDate(int date) {
    const int m = date / 100 % 100, d = date % 100;
    return date >= 10000101 && date <= 99991231 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

// Days since 1970-01-01 of a valid yyyymmdd date (the proleptic Gregorian calendar).
long long DayNumber(int date) {
    // Counts days in 400-year eras whose years start in March, so a leap day falls at a year's
    // end. For 19700101: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 +
    // 135080 − 719468 gives 0.
    long long y = date / 10000;
    const unsigned m = static_cast<unsigned>(date / 100 % 100),
                   d = static_cast<unsigned>(date % 100);
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool ReadDigits(const std::string& text, int& value) {
    // At most eight digits, so the value stays within int.
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

enum class Kind { OpenLong, OpenShort, CloseLong, CloseShort, Other };

Kind KindOf(const std::string& direction) {
    if (direction == "多开") return Kind::OpenLong;
    if (direction == "空开") return Kind::OpenShort;
    if (direction == "多平") return Kind::CloseLong;
    if (direction == "空平") return Kind::CloseShort;
    return Kind::Other;
}

// What a trip collects while its rows come in, before its figures are worked out.
struct OpenTrip {
    int index = -1; // in the book's trips
    // held is the lots still open; openValue and closeValue are Σ lots × price of the opens and
    // closes, which give the mean prices.
    double held = 0, openValue = 0, closedLots = 0, closeValue = 0;
    double multiplier = NAN;
    bool excursionsKnown = true;
    double worst = NAN, best = NAN;  // over the closes, in the side's sense
    double maeLots = 0, mfeLots = 0; // Σ lots x excursion (points) of each close
    std::vector<std::string> reasons;
};

// The larger of two prices when `direction` is 1, the smaller when it is -1; `soFar` is NaN
// before the first.
double Extreme(double soFar, double price, double direction) {
    if (!std::isfinite(soFar)) return price;
    return direction > 0 ? std::max(soFar, price) : std::min(soFar, price);
}

void AddUnique(std::vector<std::string>& list, const std::string& item) {
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

void Finish(RoundTrip& t, const OpenTrip& o) {
    // sign turns price differences into the side's sense. Opening 2 lots long at 10 and 2 at 12
    // and closing all 4 at 13 gives entry 11, exit 13, points 2; a stop at 10 is risk 1, so r is
    // 2.
    const double sign = t.side == TradeSide::Long ? 1 : -1;
    if (t.lots > 0) t.entryPrice = o.openValue / t.lots;
    if (o.closedLots > 0) {
        t.exitPrice = o.closeValue / o.closedLots;
        t.points = sign * (t.exitPrice - t.entryPrice);
    }
    // Excursions are set only when every close carried both a worst and a best price.
    if (o.closedLots > 0 && o.excursionsKnown) {
        t.maePoints = std::max(0.0, sign * (t.entryPrice - o.worst));
        t.mfePoints = std::max(0.0, sign * (o.best - t.entryPrice));
        if (std::isfinite(o.multiplier)) {
            t.maeMoney = o.maeLots * o.multiplier;
            t.mfeMoney = o.mfeLots * o.multiplier;
        }
    }
    const double risk = sign * (t.entryPrice - t.stop);
    if (t.stop > 0 && risk > 0 && std::isfinite(t.points)) t.r = t.points / risk;
    if (t.closed) t.minutes = MinutesBetween(t.entry, t.exit);
    for (const std::string& r : o.reasons) t.reason += (t.reason.empty() ? "" : " / ") + r;
}

} // namespace

int Weekday(int date) {
    if (!ValidDate(date)) return -1;
    // 1970-01-01 was a Thursday (3 counting from Monday as 0).
    return static_cast<int>(((DayNumber(date) + 3) % 7 + 7) % 7);
}

BarTime TradeBarTime(const TradeRecord& row) {
    BarTime b;
    const std::string& text = row.bar;
    // The bar text is a date, optionally followed by a blank and an hhmm time. Only when it parses
    // is the result exact; otherwise only the row's own date is taken, when valid.
    const std::size_t blank = text.find(' ');
    int date = 0, time = 0;
    if (ReadDigits(text.substr(0, blank), date) && ValidDate(date)) {
        if (blank == std::string::npos) {
            b = {date, -1, true};
        } else if (ReadDigits(text.substr(blank + 1), time) && time / 100 < 24 && time % 100 < 60) {
            b = {date, time, true};
        }
        if (b.exact) return b;
    }
    if (ReadDigits(row.date, date) && ValidDate(date)) b.date = date;
    return b;
}

long long MinutesBetween(const BarTime& a, const BarTime& b) {
    // Gives −1 unless both times are exact and both have, or both lack, a clock time; a date alone
    // counts as midnight. From 20240102 0930 to 20240102 1015 is 570 to 615 minutes into the day,
    // so 45.
    if (!a.exact || !b.exact || (a.time < 0) != (b.time < 0)) return -1;
    const auto at = [](const BarTime& t) {
        return DayNumber(t.date) * 1440 + (t.time < 0 ? 0 : t.time / 100 * 60 + t.time % 100);
    };
    return at(b) - at(a);
}

RoundTripBook BuildRoundTrips(const std::vector<TradeRecord>& rows) {
    RoundTripBook book;
    // Slot 0 follows long trips and slot 1 short ones, so a long and a short trip can be open
    // together.
    OpenTrip sides[2];
    bool flatSince = false; // the account went flat at `flatFrom` and has not opened since
    BarTime flatFrom;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TradeRecord& row = rows[i];
        const Kind kind = KindOf(row.direction);
        double lots = 0, price = 0;
        // Rows of another direction, with no positive quantity or with an unreadable price, count
        // as unmatched and touch no trip.
        if (kind == Kind::Other || !ParseNumber(row.quantity, lots) || !(lots > 0) ||
            !ParseNumber(row.price, price)) {
            ++book.unmatched;
            continue;
        }
        const bool opening = kind == Kind::OpenLong || kind == Kind::OpenShort;
        const TradeSide side =
            kind == Kind::OpenLong || kind == Kind::CloseLong ? TradeSide::Long : TradeSide::Short;
        OpenTrip& o = sides[side == TradeSide::Long ? 0 : 1];
        // A close with no trip open on its side is unmatched too.
        if (!opening && o.index < 0) {
            ++book.unmatched;
            continue;
        }
        const BarTime bar = TradeBarTime(row);
        if (opening && o.index < 0) {
            // A flat stretch is recorded only from a close that left both sides empty to the next
            // opening, never before the first trip.
            if (flatSince) book.flats.emplace_back(flatFrom, bar);
            flatSince = false;
            o = OpenTrip{};
            o.index = static_cast<int>(book.trips.size());
            RoundTrip t;
            t.code = row.code;
            t.side = side;
            t.entry = bar;
            t.stop = row.note.stop;
            book.trips.push_back(t);
        }
        RoundTrip& t = book.trips[static_cast<std::size_t>(o.index)];
        t.rows.push_back(static_cast<int>(i));
        double fee = 0;
        if (ParseNumber(row.commission, fee)) t.fees += fee;
        for (const std::string& tag : row.note.tags) AddUnique(t.tags, tag);
        AddUnique(o.reasons, row.reason);
        if (std::isfinite(row.note.multiplier)) o.multiplier = row.note.multiplier;
        if (opening) {
            t.lots += lots;
            o.held += lots;
            o.openValue += lots * price;
            // The stop comes from the first opening row; later ones supply it only while it is not
            // positive.
            if (t.stop <= 0) t.stop = row.note.stop;
            continue;
        }
        double profit = 0;
        if (ParseNumber(row.profit, profit)) t.result += profit;
        o.closedLots += lots;
        o.closeValue += lots * price;
        o.held -= lots;
        t.exit = bar;
        if (row.note.bars >= 0) t.bars = row.note.bars;
        if (std::isfinite(row.note.worst) && std::isfinite(row.note.best)) {
            // Excursions of each close against the mean entry of the lots opened so far.
            const double sign = side == TradeSide::Long ? 1 : -1;
            const double entry = o.openValue / t.lots;
            o.worst = Extreme(o.worst, row.note.worst, -sign);
            o.best = Extreme(o.best, row.note.best, sign);
            o.maeLots += lots * std::max(0.0, sign * (entry - row.note.worst));
            o.mfeLots += lots * std::max(0.0, sign * (row.note.best - entry));
        } else {
            o.excursionsKnown = false;
        }
        // The trip ends once the lots left are at most a billionth of the lots opened; closing
        // more lots than are held also ends it.
        if (o.held <= kFlatShare * t.lots) {
            t.closed = true;
            Finish(t, o);
            o = OpenTrip{};
            if (sides[0].index < 0 && sides[1].index < 0) {
                flatSince = true;
                flatFrom = bar;
            }
        }
    }
    // Trips still open at the end get their figures from the closes so far but stay not closed,
    // and no duration is set.
    for (const OpenTrip& o : sides)
        if (o.index >= 0) Finish(book.trips[static_cast<std::size_t>(o.index)], o);
    return book;
}

} // namespace vantor
