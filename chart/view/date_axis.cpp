/*
 * Picks tick columns and date labels for the bars from leftBar up to end. Each date is read as a
 * number whose part above ten thousand is the year, the next two digits the month and the last two
 * the day. DateAxisMarks walks the bars once and compares each with the previous bar; ticks are
 * recorded at once, labels only as ranked candidates. A second pass places the candidates rank by
 * rank and keeps one only when it fits inside the given range and clears every label already
 * placed.
 */
#include "chart/view/date_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantor {

namespace {

int Whole(double v) {
    // Invalid or non-finite values become 0, so a gap in the date series can read as a change
    // against its neighbours.
    return IsFinite(v) && v != kInvalidValue ? static_cast<int>(std::trunc(v)) : 0;
}

struct Candidate {
    int rank; // lower goes first
    int x;
    std::string text;
};

std::string Printf(const char* f, int a, int b = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

} // namespace

AxisMarks DateAxisMarks(TWeekStyle period, const SeriesView& date, const SeriesView& time,
                        int leftBar, int end, const std::function<int(int)>& x,
                        const std::function<int(const std::string&)>& width, int left, int right) {
    AxisMarks marks;
    std::vector<Candidate> cands;
    // Periods below day bars, and wsFenBi, take the intraday branch.
    const bool intraday = period < wsDay || period == wsFenBi;
    for (int l = leftBar; l < end; ++l) {
        const int d = Whole(date.at(l)), px = x(l);
        const bool first = l == leftBar;
        const int pd = first ? d : Whole(date.at(l - 1));
        if (period == wsDay) {
            if (first) cands.push_back({0, px, std::to_string(d / 10000) + "年"});
            if (!first && d % 10000 / 100 != pd % 10000 / 100) {
                marks.ticks.push_back(px);
                cands.push_back({1, px + 2, std::to_string(d % 10000 / 100)});
            }
        } else if (intraday) {
            if (first || d != pd) {
                if (!first) marks.ticks.push_back(px);
                cands.push_back({0, px + 2, Printf("%02d-%02d", d % 10000 / 100, d % 100)});
            } else {
                // Within a day, a label goes to each bar where the time's part above its last two
                // digits changes; it is printed as those two parts around a colon.
                const int t = Whole(time.at(l)), pt = Whole(time.at(l - 1));
                if (t / 100 != pt / 100)
                    cands.push_back({1, px + 2, Printf("%02d:%02d", t / 100, t % 100)});
            }
        } else {
            const bool newYear = !first && d / 10000 != pd / 10000;
            // newMonth compares year and month together, so a new year is also a new month, but
            // the year branch takes it first.
            const bool newMonth = !first && d / 100 != pd / 100;
            if (first || newYear) {
                if (newYear) marks.ticks.push_back(px);
                cands.push_back({0, px + 2, std::to_string(d / 10000)});
            } else if (newMonth) {
                cands.push_back({1, px + 2, std::to_string(d % 10000 / 100)});
            }
        }
    }
    // The more important labels claim their room first; a gap of 4 pixels between texts.
    std::stable_sort(cands.begin(), cands.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    struct Span {
        int a, b;
    };
    std::vector<Span> taken;
    for (auto& c : cands) {
        const int w = width(c.text);
        // A label is clamped to start at left, and one that would end past right is dropped.
        const int a = std::max(c.x, left), b = a + w;
        if (b > right) continue;
        bool free = std::none_of(taken.begin(), taken.end(),
                                 [&](const Span& s) { return a < s.b + 4 && s.a < b + 4; });
        if (!free) continue;
        taken.push_back({a, b});
        marks.labels.push_back({a, c.text});
    }
    // Placement ran by rank, so the labels are sorted back into left-to-right order.
    std::sort(marks.labels.begin(), marks.labels.end(),
              [](const AxisLabel& a, const AxisLabel& b) { return a.x < b.x; });
    return marks;
}

} // namespace vantor
