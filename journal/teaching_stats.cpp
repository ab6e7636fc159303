/*
 * Turns a RoundTripBook into figures and text. ComputeTeachingStats walks the trips once: each
 * closed trip goes into the overall GroupFigures and into its instrument, side, tag, entry-hour
 * and weekday groups, while MAE means, the longest holds and the results for MakeHistogram are
 * collected along the way; open trips are only counted. Groups are found by key with a linear
 * search, so each vector keeps the order in which its keys first appear. TeachingStatsText and
 * RoundTripsText render the figures as text, and BalanceCurve works on raw trade rows instead.
 */
#include "journal/teaching_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "base/numbers.h"

namespace vantor {

namespace {

// Shown for a NaN figure, a negative count and an unknown bar date, and used as the key of the
// hour group for entries without a time.
const char kNothing[] = "—";
const char kNoTag[] = "无标签";
const char* const kWeekdays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

// Both NaN and infinities print as kNothing; only finite values go through Fixed2.
std::string Figure(double v) {
    return std::isfinite(v) ? Fixed2(v) : kNothing;
}

// -1 marks an unknown bar count or minute count in RoundTrip, so any negative value prints as
// kNothing, while 0 prints as "0".
std::string Count(long long v) {
    return v >= 0 ? std::to_string(v) : kNothing;
}

// A date of 0 means unknown. %04d keeps the time's zero padding, so 930 prints as "0930"; a time
// of -1 prints the date alone. The 32-byte buffer holds both fields.
std::string BarText(const BarTime& b) {
    if (b.date == 0) return kNothing;
    char text[32];
    if (b.time >= 0)
        std::snprintf(text, sizeof text, "%08d %04d", b.date, b.time);
    else
        std::snprintf(text, sizeof text, "%08d", b.date);
    return text;
}

// A trip is a win or a loss by its money result before fees, so a result of exactly 0 is neither,
// though its fees still reach net. R is summed only when r is finite, which keeps expectancyR
// averaged over withR rather than over trips.
void Add(GroupFigures& g, const RoundTrip& t) {
    ++g.trips;
    if (t.result > 0) ++g.wins;
    if (t.result < 0) ++g.losses;
    g.result += t.result;
    g.net += t.net();
    if (std::isfinite(t.r)) {
        ++g.withR;
        g.sumR += t.r;
    }
}

// The group named `key` of `groups`, added at the end when new.
GroupFigures& Group(std::vector<GroupFigures>& groups, const std::string& key) {
    // The returned reference points into the vector, and a later push_back can invalidate it;
    // every caller here uses it before calling Group again.
    for (GroupFigures& g : groups)
        if (g.key == key) return g;
    groups.push_back(GroupFigures{});
    groups.back().key = key;
    return groups.back();
}

// A running mean that stays NaN until a value comes.
struct Mean {
    // Non-finite values are skipped, so a trip without an MAE figure does not pull the mean toward
    // 0.
    double sum = 0;
    int n = 0;
    void Add(double v) {
        if (!std::isfinite(v)) return;
        sum += v;
        ++n;
    }
    double value() const { return n > 0 ? sum / n : NAN; }
};

// Writes one tab-separated row per group, in the header's column order: trips, wins, losses, win
// rate with "%", result, net, expectancy and expectancy in R.
std::string GroupTable(const char* title, const char* keyHeader,
                       const std::vector<GroupFigures>& groups) {
    std::string text = std::string(title) + "\n" + keyHeader +
                       "\t回合\t盈利\t亏损\t胜率\t盈亏\t净盈亏\t期望\t期望R\n";
    for (const GroupFigures& g : groups) {
        const double rate = g.winRate();
        text += g.key + "\t" + std::to_string(g.trips) + "\t" + std::to_string(g.wins) + "\t" +
                std::to_string(g.losses) + "\t" +
                (std::isfinite(rate) ? Fixed2(rate) + "%" : kNothing) + "\t" + Figure(g.result) +
                "\t" + Figure(g.net) + "\t" + Figure(g.expectancy()) + "\t" +
                Figure(g.expectancyR()) + "\n";
    }
    return text;
}

} // namespace

// For example, 3 wins in 4 trips gives 75.
double GroupFigures::winRate() const {
    return trips > 0 ? wins * 100.0 / trips : NAN;
}
// This is the mean money result before commission, taken over every closed trip, zero-result trips
// included.
double GroupFigures::expectancy() const {
    return trips > 0 ? result / trips : NAN;
}
double GroupFigures::expectancyR() const {
    return withR > 0 ? sumR / withR : NAN;
}

// Example: the values -35 and 120 give span 155, so raw is 15.5 and power is 10. A step of 1 gives
// 10, which is too small, and a step of 2 gives 20, so width is 20. Then low = floor(-35/20)*20 =
// -40, bins = floor(160/20)+1 = 9, and 120 falls into bin 8. Empty input returns width 0 and no
// bins.
Histogram MakeHistogram(const std::vector<double>& values) {
    Histogram h;
    if (values.empty()) return h;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Results all equal still get a bin of a sensible width around them.
    const double span = *hi > *lo ? *hi - *lo : std::max(std::fabs(*lo), 1.0);
    const double raw = span / 10;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    h.width = power * 10;
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= raw) {
            h.width = step * power;
            break;
        }
    h.low = std::floor(*lo / h.width) * h.width;
    const int bins = static_cast<int>(std::floor((*hi - h.low) / h.width)) + 1;
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (double v : values) {
        // The clamp keeps floating-point rounding from producing index -1 or an index equal to
        // bins.
        const int i = std::clamp(static_cast<int>(std::floor((v - h.low) / h.width)), 0, bins - 1);
        ++h.counts[static_cast<std::size_t>(i)];
    }
    return h;
}

TeachingStats ComputeTeachingStats(const RoundTripBook& book) {
    TeachingStats s;
    s.unmatched = book.unmatched;
    s.all.key = "全部";
    // Both side groups are made first, so index 0 is always long and index 1 always short, and
    // both rows appear even with no trips.
    Group(s.bySide, "多");
    Group(s.bySide, "空");
    Mean maeWin, maeLoss, maeWinMoney, maeLossMoney;
    bool untagged = false;
    // std::map keeps its keys sorted, so hours and weekdays come out in order and the -1 hour
    // comes first, which is why it is rotated to the end later.
    std::map<int, GroupFigures> hours; // -1: entry bars without a time
    std::map<int, GroupFigures> weekdays;
    std::vector<double> results;
    for (std::size_t i = 0; i < book.trips.size(); ++i) {
        const RoundTrip& t = book.trips[i];
        // An open trip is only counted: it stays out of every group, the MAE means, the longest
        // holds and the histogram.
        if (!t.closed) {
            ++s.open;
            continue;
        }
        Add(s.all, t);
        Add(Group(s.byInstrument, t.code), t);
        Add(s.bySide[t.side == TradeSide::Long ? 0 : 1], t);
        // A trip with several tags counts in each tag's group, so the byTag trip counts can add up
        // to more than all.trips.
        for (const std::string& tag : t.tags) Add(Group(s.byTag, tag), t);
        untagged = untagged || t.tags.empty();
        // Only an exact bar with a time gives an hour, for example 1435 gives 14; every other
        // entry goes under -1.
        Add(hours[t.entry.exact && t.entry.time >= 0 ? t.entry.time / 100 : -1], t);
        const int day = Weekday(t.entry.date);
        if (day >= 0) Add(weekdays[day], t);
        // A trip with a result of 0 feeds neither MAE mean.
        if (t.result > 0) {
            maeWin.Add(t.maePoints);
            maeWinMoney.Add(t.maeMoney);
        } else if (t.result < 0) {
            maeLoss.Add(t.maePoints);
            maeLossMoney.Add(t.maeMoney);
        }
        // Because the test is strict, the earliest trip wins among equal holds, and a trip with -1
        // bars never replaces the initial -1.
        if (t.bars > s.longestHoldBars) {
            s.longestHoldBars = t.bars;
            s.longestHoldBarsTrip = static_cast<int>(i);
        }
        if (t.minutes > s.longestHoldMinutes) {
            s.longestHoldMinutes = t.minutes;
            s.longestHoldMinutesTrip = static_cast<int>(i);
        }
        results.push_back(t.result);
    }
    // The untagged group is built after the loop so that it is appended after every real tag.
    if (untagged) {
        GroupFigures& none = Group(s.byTag, kNoTag);
        for (const RoundTrip& t : book.trips)
            if (t.closed && t.tags.empty()) Add(none, t);
    }
    for (auto& [hour, g] : hours) {
        char key[8];
        // For -1 snprintf gives "-1", but that key is replaced by kNothing on the next line.
        std::snprintf(key, sizeof key, "%02d", hour);
        g.key = hour < 0 ? kNothing : key;
        s.byHour.push_back(g);
    }
    // Day bars (no hour) after the hours.
    if (!s.byHour.empty() && s.byHour.front().key == kNothing)
        std::rotate(s.byHour.begin(), s.byHour.begin() + 1, s.byHour.end());
    // Only days 0…6 reach the map, because of the day >= 0 check above, so the index stays inside
    // kWeekdays.
    for (auto& [day, g] : weekdays) {
        g.key = kWeekdays[day];
        s.byWeekday.push_back(g);
    }
    s.maeWinners = maeWin.value();
    s.maeLosers = maeLoss.value();
    s.maeWinnersMoney = maeWinMoney.value();
    s.maeLosersMoney = maeLossMoney.value();
    // MinutesBetween gives -1 for pairs it cannot measure, and those never pass the strict test.
    // longestFlat stays -1 when no pair can be measured, and the first of equal gaps is kept.
    for (const auto& [from, to] : book.flats) {
        const long long m = MinutesBetween(from, to);
        if (m > s.longestFlat) {
            s.longestFlat = m;
            s.flatFrom = from;
            s.flatTo = to;
        }
    }
    s.results = MakeHistogram(results);
    return s;
}

// Headline lines come first, then the five group tables, then the histogram rows.
std::string TeachingStatsText(const TeachingStats& s) {
    const GroupFigures& a = s.all;
    const double rate = a.winRate();
    std::string text;
    auto line = [&](const std::string& name, const std::string& value) {
        text += name + ": " + value + "\n";
    };
    line("回合数", std::to_string(a.trips));
    line("未平回合", std::to_string(s.open));
    if (s.unmatched > 0) line("无法归入回合的记录", std::to_string(s.unmatched));
    line("回合胜率", std::isfinite(rate) ? Fixed2(rate) + "%" : kNothing);
    line("每笔期望", Figure(a.expectancy()));
    // Expectancy after commission is computed here from net, because GroupFigures has no accessor
    // for it.
    line("每笔期望(扣除手续费)", Figure(a.trips > 0 ? a.net / a.trips : NAN));
    line("每笔期望R", Figure(a.expectancyR()) + " (" + std::to_string(a.withR) + "笔有止损)");
    line("盈利回合平均MAE", Figure(s.maeWinners) + "点 " + Figure(s.maeWinnersMoney));
    line("亏损回合平均MAE", Figure(s.maeLosers) + "点 " + Figure(s.maeLosersMoney));
    line("最长空仓", s.longestFlat < 0
                         ? std::string(kNothing)
                         : std::to_string(s.longestFlat) + "分钟 (" + BarText(s.flatFrom) + " 至 " +
                               BarText(s.flatTo) + ")");
    // The +1 turns the zero-based trip index into the 1-based numbering that RoundTripsText
    // prints.
    line("最长持仓K线", s.longestHoldBars < 0
                            ? std::string(kNothing)
                            : std::to_string(s.longestHoldBars) + "根 (第" +
                                  std::to_string(s.longestHoldBarsTrip + 1) + "回合)");
    line("最长持仓时间", s.longestHoldMinutes < 0
                             ? std::string(kNothing)
                             : std::to_string(s.longestHoldMinutes) + "分钟 (第" +
                                   std::to_string(s.longestHoldMinutesTrip + 1) + "回合)");
    text += "\n" + GroupTable("按品种", "品种", s.byInstrument);
    text += "\n" + GroupTable("按方向", "方向", s.bySide);
    text += "\n" + GroupTable("按标签", "标签", s.byTag);
    text += "\n" + GroupTable("按开仓时段", "时", s.byHour);
    text += "\n" + GroupTable("按星期", "星期", s.byWeekday);
    text += "\n盈亏分布\n区间\t回合\n";
    // Bin i spans low + i*width up to the next bin's lower edge.
    for (std::size_t i = 0; i < s.results.counts.size(); ++i) {
        const double from = s.results.low + static_cast<double>(i) * s.results.width;
        text += Fixed2(from) + " ~ " + Fixed2(from + s.results.width) + "\t" +
                std::to_string(s.results.counts[i]) + "\n";
    }
    return text;
}

std::string RoundTripsText(const RoundTripBook& book) {
    std::string text = "回合\t代码\t方向\t开仓K线\t平仓K线\t手数\t开仓均价\t平仓均价\t持仓K线\t"
                       "持仓分钟\tMAE点\tMFE点\tMAE金额\tMFE金额\t盈亏点数\t盈亏\t手续费\t止损\tR\t"
                       "标签\t理由\n";
    int no = 0;
    for (const RoundTrip& t : book.trips) {
        // The trip number starts at 1, matching the numbers given in TeachingStatsText. An open
        // trip shows a marker in place of its exit bar, and a stop of 0 shows kNothing.
        text += std::to_string(++no) + "\t" + t.code + "\t" +
                (t.side == TradeSide::Long ? "多" : "空") + "\t" + BarText(t.entry) + "\t" +
                (t.closed ? BarText(t.exit) : std::string("未平")) + "\t" +
                ShortestDecimal(t.lots) + "\t" + Figure(t.entryPrice) + "\t" + Figure(t.exitPrice) +
                "\t" + Count(t.bars) + "\t" + Count(t.minutes) + "\t" + Figure(t.maePoints) + "\t" +
                Figure(t.mfePoints) + "\t" + Figure(t.maeMoney) + "\t" + Figure(t.mfeMoney) + "\t" +
                Figure(t.points) + "\t" + Figure(t.result) + "\t" + Figure(t.fees) + "\t" +
                (t.stop > 0 ? Figure(t.stop) : std::string(kNothing)) + "\t" + Figure(t.r) + "\t" +
                JoinTags(t.tags) + "\t" + t.reason + "\n";
    }
    return text;
}

// A field that fails to parse changes nothing, and its row still gets a point. Example: startFunds
// 1000 and a profit of 200 give balance 1200, peak 1200 and drawdown 0; a next row with profit
// -300 and commission 5 gives balance 895, peak 1200 and drawdown 305.
std::vector<BalancePoint> BalanceCurve(const std::vector<TradeRecord>& rows, double startFunds) {
    std::vector<BalancePoint> curve;
    double balance = startFunds, peak = startFunds;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        double profit = 0, fee = 0;
        if (ParseNumber(rows[i].profit, profit)) balance += profit;
        if (ParseNumber(rows[i].commission, fee)) balance -= fee;
        peak = std::max(peak, balance);
        curve.push_back(
            {static_cast<int>(i), TradeBarTime(rows[i]), balance, peak, peak - balance});
    }
    return curve;
}

} // namespace vantor
