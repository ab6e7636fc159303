#include <gtest/gtest.h>

#include <cmath>

#include "journal/excursion_tracker.h"

namespace vantor::test {
namespace {

struct Context {
    double worst, best, stop;
    int bars;
};

void ExpectContext(const TradeNote& n, const Context& c, const char* what) {
    EXPECT_EQ(n.worst, c.worst) << what;
    EXPECT_EQ(n.best, c.best) << what;
    EXPECT_EQ(n.stop, c.stop) << what;
    EXPECT_EQ(n.bars, c.bars) << what;
}

// A long with a stop, closed in two parts with an add between them, beside a short held at
// the same time: each side follows the bars from its own entry.
TEST(ExcursionTracker, LongInTwoPartsBesideAShort) {
    ExcursionTracker t;
    EXPECT_EQ(t.Opened(TradeSide::Long, 100, 95).stop, 95); // at the bar's close
    t.Bar(102, 99);
    EXPECT_EQ(t.Opened(TradeSide::Short, 101, 0).stop, 0);
    t.Bar(104, 97);
    ExpectContext(t.Closed(TradeSide::Long, 103, false), {97, 104, 95, 2}, "first part");
    EXPECT_TRUE(t.IsOpen(TradeSide::Long));
    // An add keeps the entry's stop (the box may say otherwise by now) and its bars; its price
    // above every high so far is a price the round trip reached.
    EXPECT_EQ(t.Opened(TradeSide::Long, 108, 100).stop, 95);
    t.Bar(106, 101);
    ExpectContext(t.Closed(TradeSide::Long, 107, true), {97, 108, 95, 3}, "second part");
    EXPECT_FALSE(t.IsOpen(TradeSide::Long));
    // The short: worst is its highest price, best its lowest, from its own entry bar on.
    ExpectContext(t.Closed(TradeSide::Short, 100, true), {106, 97, 0, 2}, "short");
    // A new long starts afresh.
    t.Opened(TradeSide::Long, 90, 0);
    ExpectContext(t.Closed(TradeSide::Long, 91, true), {90, 91, 0, 0}, "same bar");
}

// A stop close comes before the step's bar is fed: the exit price, not the bar's extreme
// beyond it, is the worst the position saw.
TEST(ExcursionTracker, StopCloseTakesItsExitPrice) {
    ExcursionTracker t;
    t.Opened(TradeSide::Short, 200, 205);
    t.Bar(203, 198);
    ExpectContext(t.Closed(TradeSide::Short, 205, true), {205, 198, 205, 1}, "stop");
    t.Bar(210, 204); // the stopping bar, fed after the close: nobody holds it
    EXPECT_FALSE(t.IsOpen(TradeSide::Short));
}

TEST(ExcursionTracker, SidesNotFollowedAndResumed) {
    ExcursionTracker t;
    // Opened before the tracker existed: the close has no figures.
    const TradeNote n = t.Closed(TradeSide::Long, 50, true);
    EXPECT_TRUE(std::isnan(n.worst));
    EXPECT_TRUE(std::isnan(n.best));
    EXPECT_EQ(n.bars, -1);
    // A restarted session takes the side up at its entry and feeds the bars after it.
    t.Resume(TradeSide::Long, 50, 45);
    t.Bar(52, 49);
    t.Bar(53, 51);
    ExpectContext(t.Closed(TradeSide::Long, 51, true), {49, 53, 45, 2}, "resumed");
    t.Opened(TradeSide::Short, 10, 12);
    t.Reset();
    EXPECT_FALSE(t.IsOpen(TradeSide::Short));
}

} // namespace
} // namespace vantor::test
