// Reasons and excursions of trades made through the controller: the note each trade row is
// written with, taken up again after a restart, and the status bar's progress line.

#include <functional>

#include "chart/objects/trade_markers.h"
#include "journal/round_trips.h"
#include "practice/session_progress.h"
#include "practice/trade_review.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

// The practice starts with row 0 shown by its open, 100 (a trade fills there and takes the
// whole row, 99 .. 102, once it is revealed); row 1 reaches 98 and 106; row 2 stays within
// 102 .. 105.
void FiveBars(PracticeEnv& e, const std::string& keys = "etj=1\n步长=0\n") {
    e.Write("mindata/TST.txt", MinuteLines({{20240102, 931, 100, 102, 99, 101},
                                            {20240102, 932, 101, 106, 98, 105},
                                            {20240102, 933, 105, 105, 102, 103},
                                            {20240102, 934, 103, 103, 103, 103},
                                            {20240102, 935, 103, 103, 103, 103}}));
    e.Config(keys + "计费方式=0\n");
    e.Start();
}

std::vector<TradeRecord> Records(PracticeEnv& e) {
    TJournal j(e.dir.path());
    std::vector<TradeRecord> rows;
    EXPECT_TRUE(j.ReadTradeRecords("trainee", rows)) << j.sError;
    return rows;
}

TEST(TradeContext, ExcursionsOfRoundTripsSteppedThroughTheController) {
    // Each round trip opens at 100 (row 0's open), sees rows 0 .. 2 and closes; a restart
    // between the steps must not lose the bars already seen.
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted after the first step" : "one run");
        {
            // A long closed at 103: worst 98 (2 points against), best 106 (6 points for),
            // three bars held; the stop of 95 in force at entry makes R = 3 / 5.
            PracticeEnv e;
            FiveBars(e);
            e.form->SetLotsText("1");
            e.form->SetStopPriceText("95");
            e.form->BuyOpenButton();
            e.form->NextBar();
            if (restart) e.Start();
            e.form->NextBar();
            e.form->SetLotsText("1");
            e.form->BuyCloseButton();
            const auto rows = Records(e);
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0].price, "100.00");
            EXPECT_DOUBLE_EQ(rows[0].note.stop, 95);
            EXPECT_DOUBLE_EQ(rows[1].note.worst, 98);
            EXPECT_DOUBLE_EQ(rows[1].note.best, 106);
            EXPECT_EQ(rows[1].note.bars, 3);
            EXPECT_DOUBLE_EQ(rows[1].note.multiplier, 10);
            const RoundTripBook book = BuildRoundTrips(rows);
            ASSERT_EQ(book.trips.size(), 1u);
            const RoundTrip& t = book.trips[0];
            EXPECT_DOUBLE_EQ(t.maePoints, 2);
            EXPECT_DOUBLE_EQ(t.mfePoints, 6);
            EXPECT_DOUBLE_EQ(t.maeMoney, 20);
            EXPECT_DOUBLE_EQ(t.mfeMoney, 60);
            EXPECT_DOUBLE_EQ(t.r, 0.6);
        }
        {
            // A short of two lots closed in two parts: one lot at 105 after row 1, one at 103
            // after row 2. Both closes saw 106 against (6 points) and 98 for (2 points).
            PracticeEnv e;
            FiveBars(e);
            e.form->SetAutoStop(false);
            e.form->SetLotsText("2");
            e.form->SellOpenButton();
            e.form->NextBar();
            e.form->SetLotsText("1");
            e.form->SellCloseButton();
            if (restart) e.Start();
            e.form->NextBar();
            e.form->SetLotsText("1");
            e.form->SellCloseButton();
            const auto rows = Records(e);
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_DOUBLE_EQ(rows[0].note.stop, 0);
            EXPECT_DOUBLE_EQ(rows[1].note.worst, 106);
            EXPECT_DOUBLE_EQ(rows[1].note.best, 98);
            EXPECT_EQ(rows[1].note.bars, 2);
            EXPECT_DOUBLE_EQ(rows[2].note.worst, 106);
            EXPECT_DOUBLE_EQ(rows[2].note.best, 98);
            EXPECT_EQ(rows[2].note.bars, 3);
            const RoundTripBook book = BuildRoundTrips(rows);
            ASSERT_EQ(book.trips.size(), 1u);
            const RoundTrip& t = book.trips[0];
            EXPECT_TRUE(t.closed);
            EXPECT_DOUBLE_EQ(t.maePoints, 6);
            EXPECT_DOUBLE_EQ(t.mfePoints, 2);
            EXPECT_DOUBLE_EQ(t.maeMoney, 120); // 1 lot × 6 × 10, twice
            EXPECT_DOUBLE_EQ(t.mfeMoney, 40);
            EXPECT_TRUE(std::isnan(t.r)); // no stop at entry
        }
    }
}

TEST(TradeContext, EveryWayOfSteppingFeedsTheSameBars) {
    // A long opened at 100 (row 0's open) and closed after rows 0 .. 2 were revealed whole:
    // worst 98, best 106, three bars, however the rows were revealed.
    struct Case {
        const char* name;
        const char* keys;
        std::function<void(TForm1&)> reveal;
    };
    const Case cases[] = {
        {"下一K线", "etj=1\n步长=0\n", [](TForm1& f) { f.NextBar(), f.NextBar(); }},
        {"前进N根", "etj=1\n步长=0\n",
         [](TForm1& f) {
             f.SetSkipBarsText("2");
             f.SkipBars();
         }},
        // Row 3 revealed and taken back: it is no longer part of the round trip.
        {"上一K线", "etj=1\n步长=0\n",
         [](TForm1& f) {
             for (int i = 0; i < 3; ++i) f.NextBar();
             f.PrevBar();
         }},
        // 二踢脚: each row is first shown by its open, then whole; the last one's open is
        // shown too but the close happens after row 2 is whole.
        {"二踢脚", "etj=0\n步长=0\n",
         [](TForm1& f) {
             for (int i = 0; i < 5; ++i) f.NextBar();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        FiveBars(e, c.keys);
        e.form->SetAutoStop(false);
        e.form->SetLotsText("1");
        e.form->BuyOpenButton();
        c.reveal(*e.form);
        e.form->BuyCloseButton();
        const auto rows = Records(e);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].price, "100.00");
        EXPECT_DOUBLE_EQ(rows[1].note.worst, 98);
        EXPECT_DOUBLE_EQ(rows[1].note.best, 106);
        EXPECT_EQ(rows[1].note.bars, 3);
    }
}

TEST(TradeContext, AStopCloseTakesItsStopPriceNotTheBarThatReachedIt) {
    PracticeEnv e;
    FiveBars(e);
    e.form->NextBar();
    e.form->SetLotsText("1");
    e.form->SetStopPriceText("103");
    e.form->BuyOpenButton(); // at row 1's close, 105; row 2 trades down to 102
    e.form->NextBar();
    const auto rows = Records(e);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].direction, "多平");
    EXPECT_DOUBLE_EQ(rows[1].note.worst, 103);
    EXPECT_DOUBLE_EQ(rows[1].note.best, 105);
    EXPECT_EQ(rows[1].note.bars, 0);
}

TEST(TradeContext, TheReasonTypedBeforeATradeLandsInItsNoteOnly) {
    PracticeEnv e;
    FiveBars(e);
    e.form->SetLotsText("1");
    e.form->SetTradeReason("突破前高\t回踩确认");
    e.form->SetTradeTags({"突破，回调", "突破"});
    e.form->BuyOpenButton();
    EXPECT_EQ(e.form->Trades().Reason(), ""); // the trade took it
    e.form->NextBar();
    e.form->BuyCloseButton(); // nothing typed
    const auto rows = Records(e);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].note.reason, "突破前高 回踩确认");
    EXPECT_EQ(rows[0].note.tags, (std::vector<std::string>{"突破", "回调"}));
    EXPECT_EQ(rows[0].reason, "突破前高 回踩确认");
    EXPECT_EQ(rows[1].note.reason, "");
    EXPECT_TRUE(rows[1].note.tags.empty());
    EXPECT_EQ(rows[1].reason, "");
    // The journal's own reason column keeps its placeholder on both rows.
    for (const JournalEntry& r : e.Journal()) EXPECT_EQ(r.values[12], "理由");
}

TEST(TradeContext, ProgressLineFollowsEveryStep) {
    PracticeEnv e;
    FiveBars(e);
    EXPECT_EQ(e.form->ProgressText(), "2024-01-02 09:31  进度 20.0%  剩余 4 根  本次盈亏 +0.00");
    e.form->SetLotsText("1");
    e.form->BuyOpenButton(); // at 100, 6 commission
    e.form->NextBar();       // close 105: 5 points × 10 floating
    EXPECT_EQ(e.form->ProgressText(), "2024-01-02 09:32  进度 40.0%  剩余 3 根  本次盈亏 +44.00");
    e.form->NextBar();
    e.form->NextBar();
    e.form->NextBar(); // close 103
    EXPECT_EQ(e.form->ProgressText(), "2024-01-02 09:35  进度 100.0%  剩余 0 根  本次盈亏 +24.00");

    Price day;
    day.Srq = "20240105";
    EXPECT_EQ(SessionProgressText(day, 9, 40, -12.5),
              "2024-01-05  进度 25.0%  剩余 30 根  本次盈亏 -12.50");
    EXPECT_EQ(SessionProgressText(day, -1, 0, 0), "");
}

TEST(TradeReview, TheTradesBarsInAChartOfTheirOwnOrThePictureAloneWhenTheFileIsGone) {
    PracticeEnv e;
    FiveBars(e);
    e.form->SetLotsText("1");
    e.form->SetAutoStop(false);
    e.form->BuyOpenButton(); // at 100, row 0's open
    e.form->NextBar();
    e.form->NextBar();
    e.form->BuyCloseButton(); // at 103, row 2's close
    const int practiceRow = e.form->Store().nIndex;

    TradeReview review(e.dir.path(), "trainee");
    ASSERT_TRUE(review.Open(1)) << review.Message();
    ASSERT_TRUE(review.HasChart()) << review.Message();
    ASSERT_TRUE(review.Trip());
    // Through the round trip's exit bar, with both marks and the band 98 .. 106.
    EXPECT_EQ(review.Chart().BarCount(), 3);
    EXPECT_DOUBLE_EQ(review.Chart().GetLast("close"), 103);
    int marks = 0, levels = 0;
    for (const XXLine& l : review.Chart().Objects(0)) {
        marks += l.FType == kTradeMarker;
        levels += l.FType == kPositionLine;
    }
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(levels, 2);
    EXPECT_DOUBLE_EQ(review.WorstPrice(), 98);
    EXPECT_DOUBLE_EQ(review.BestPrice(), 106);
    EXPECT_NE(review.SummaryText().find("MAE 2.00 点 / 20.00  MFE 6.00 点 / 60.00"),
              std::string::npos)
        << review.SummaryText();
    EXPECT_EQ(e.form->Store().nIndex, practiceRow); // the practice's store is not the review's

    ASSERT_TRUE(review.Save("假突破", "反转，冲动"));
    const auto rows = Records(e);
    EXPECT_EQ(rows[0].note.reason, "假突破");
    EXPECT_EQ(rows[0].note.tags, (std::vector<std::string>{"反转", "冲动"}));
    EXPECT_FALSE(review.Open(9));
    EXPECT_EQ(review.Message(), "交易记录不存在：9");

    std::filesystem::remove(e.dir.path() + "/mindata/TST.txt");
    TradeReview gone(e.dir.path(), "trainee");
    ASSERT_TRUE(gone.Open(2));
    EXPECT_FALSE(gone.HasChart());
    EXPECT_EQ(gone.Message().rfind("文件：", 0), 0u) << gone.Message();
    EXPECT_NE(gone.PictureFile().find("log"), std::string::npos);
}

} // namespace
} // namespace vantor::test
