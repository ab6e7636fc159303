// The session record: what a restart shows after a crash (the controller dropped without
// closing) is one moment of the session — instrument, rows, period, newest bar, account —
// and drawn objects stay at their bars' moments through periods, reloads and restarts.

#include <sqlite3.h>

#include "base/numbers.h"
#include "chart/objects/line_geometry.h"
#include "chart/objects/object_file.h"
#include "journal/journal.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

void Sample(PracticeEnv& e) {
    std::vector<MinuteBar> tst = Session(20240102, 30, 100);
    for (const MinuteBar& b : Session(20240103, 30, 200)) tst.push_back(b);
    e.Write("mindata/TST.txt", MinuteLines(tst));
    e.Write("mindata/ALT.txt", MinuteLines(Session(20240105, 20, 5000)));
}

// A session on ALT (loaded by its code over config.ini's TST) shown to `row`.
void OnAltAtRow(PracticeEnv& e, int row) {
    Sample(e);
    e.Config("etj=1\n");
    e.Start();
    e.form->SetCodeText("ALT");
    e.form->CodeEnter();
    e.AtRow(row);
}

// The messages of a start but the one about an instrument without contract parameters.
std::vector<std::string> Problems(const RecordingHost& host) {
    std::vector<std::string> out;
    for (const std::string& m : host.messages)
        if (m.find("交易参数") == std::string::npos) out.push_back(m);
    return out;
}

// A crash: the controller is gone without closing; a new one starts on the same folder.
void CrashAndRestart(PracticeEnv& e) {
    e.form.reset();
    e.host.messages.clear();
    e.Start();
}

// Funds the journal's rows account for: initial funds + results − fees.
double FundsOfTheJournal(PracticeEnv& e, double initial) {
    double funds = initial;
    for (const JournalEntry& r : e.Journal())
        funds += NumberOr(r.values[7], 0) - NumberOr(r.values[6], 0);
    return funds;
}

TEST(SessionRecord, AnInstrumentChangedBeforeACrashComesBackWithItsPosition) {
    PracticeEnv e;
    Sample(e);
    e.Config("etj=1\ntips=1\n初始资金=1000000\n");
    e.Start();
    e.AtRow(10);
    ASSERT_TRUE(e.form->ConfirmClose()); // config.ini names TST
    e.form.reset();

    e.Start();
    e.form->SetCodeText("ALT");
    e.form->CodeEnter();
    e.AtRow(5);
    e.form->SetLotsText("1");
    e.form->BuyOpenButton();
    e.form->NextBar();
    const int lastrow = e.form->Store().lastrow();
    const double price = e.form->Account().ddccj;
    CrashAndRestart(e);

    EXPECT_EQ(e.form->Controls().codeBox, "ALT");
    EXPECT_NE(e.form->Store().fileName.find("ALT"), std::string::npos);
    EXPECT_EQ(e.form->Store().lastrow(), lastrow);
    EXPECT_EQ(e.form->Account().ddcc, 1);
    EXPECT_EQ(e.form->Account().ddccj, price);
    // The close is of the instrument the position was opened on, at its prices.
    e.form->SetLotsText("1");
    e.form->BuyCloseButton();
    const auto rows = e.Journal();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].values[0], "ALT");
    EXPECT_LT(std::abs(NumberOr(rows[1].values[7], 0)), 1000);
}

TEST(SessionRecord, EveryTradeIsInTheAccountRowAtOnce) {
    PracticeEnv e;
    Sample(e);
    e.Config("etj=1\n初始资金=1000000\n");
    e.Start();
    e.AtRow(8);
    e.form->SetLotsText("2");
    e.form->BuyOpenButton();
    e.form->ReverseButton(); // 多平 and 空开, no step after them
    CrashAndRestart(e);
    EXPECT_EQ(e.form->Account().ddcc, 0);
    EXPECT_EQ(e.form->Account().kdcc, 2);
    EXPECT_EQ(e.Journal().size(), 3u);

    e.form->CloseAllButton();
    CrashAndRestart(e);
    EXPECT_EQ(e.form->Account().zcc(), 0);
    // Each stored amount carries two decimals.
    EXPECT_NEAR(e.form->Account().kyzj(), FundsOfTheJournal(e, 1000000), 0.01 * 4);
}

TEST(SessionRecord, FirstStartFundsAreInTheAccountRowBeforeAnyStep) {
    PracticeEnv e;
    Sample(e);
    e.Config("初始资金=1000000\n");
    e.Start();
    CrashAndRestart(e);
    EXPECT_DOUBLE_EQ(e.form->Account().kyzj(), 1000000);
    EXPECT_EQ(e.Equity().front().second, 1000000);
}

TEST(SessionRecord, RowsPeriodAndNewestBarAsTheyWere) {
    struct Case {
        const char* name;
        const char* mode; // etj: 0 二踢脚, 1 收盘价
        int steps;
        bool back;
        bool fiveMinutes;
    } cases[] = {
        {"steps on close prices", "1", 3, false, false},
        {"a step back", "1", 3, true, false},
        {"two-step mode, bar shown by its open", "0", 3, false, false},
        {"two-step mode, bar shown whole", "0", 4, false, false},
        {"five-minute bars", "1", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        Sample(e);
        e.Config(std::string("etj=") + c.mode + "\n步长=0\n");
        e.Start();
        e.AtRow(20);
        if (c.fiveMinutes) e.form->PeriodCommand(wsMin5, 5);
        for (int i = 0; i < c.steps; ++i) e.form->NextBar();
        if (c.back) e.form->PrevBar();
        const int lastrow = e.form->Store().lastrow(), bars = e.form->Chart().BarCount();
        const double high = e.Last("high"), close = e.Last("close");
        const TWeekStyle period = e.form->Chart().ZhouQi();
        CrashAndRestart(e);
        EXPECT_EQ(e.form->Store().lastrow(), lastrow);
        EXPECT_EQ(e.form->Chart().ZhouQi(), period);
        EXPECT_EQ(e.form->Chart().BarCount(), bars);
        EXPECT_EQ(e.Last("high"), high);
        EXPECT_EQ(e.Last("close"), close);
        EXPECT_TRUE(Problems(e.host).empty()) << Problems(e.host).front();
    }
}

// The rows of the account's TUser row, as the journal holds them.
std::string SavedRows(PracticeEnv& e) {
    sqlite3* db = nullptr;
    sqlite3_open((e.dir.path() + "/log.mt3").c_str(), &db);
    std::string rows;
    sqlite3_exec(
        db, "select ksh, dqh, gpdm from TUser",
        [](void* out, int n, char** v, char**) {
            for (int i = 0; i < n; ++i) *static_cast<std::string*>(out) += std::string(v[i]) + " ";
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

TEST(SessionRecord, ARecordTheFolderCannotShowWaitsForTheTrainee) {
    struct Case {
        const char* name;
        std::function<void(PracticeEnv&)> damage;
        std::string message;
    } cases[] = {
        {"the data file is gone",
         [](PracticeEnv& e) { std::filesystem::remove(e.dir.path() + "/mindata/ALT.txt"); },
         "不存在"},
        {"the rows are past the file's end",
         [](PracticeEnv& e) { e.Write("mindata/ALT.txt", MinuteLines(Session(20240105, 5, 1))); },
         "当前行大于最大行5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        OnAltAtRow(e, 12);
        e.form.reset();
        c.damage(e);
        const std::string before = SavedRows(e);

        e.Start();
        const auto said = Problems(e.host);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said.front().find(c.message), std::string::npos) << said.front();
        EXPECT_FALSE(e.form->Controls().codeList.empty()); // the instruments to choose from
        e.form->NextBar();
        EXPECT_TRUE(e.form->ConfirmClose());
        EXPECT_EQ(SavedRows(e), before); // nothing written over the record

        // The trainee chooses: from then on the new instrument is the session's.
        e.Start();
        e.form->SetCodeText("TST");
        e.form->CodeEnter();
        EXPECT_NE(SavedRows(e).find("TST"), std::string::npos);
    }
}

TEST(SessionRecord, AnOlderJournalNamesItsInstrumentByTheAccountRowsFile) {
    PracticeEnv e;
    OnAltAtRow(e, 9);
    e.form.reset();
    // An older version kept no session table; config.ini still names TST.
    sqlite3* db = nullptr;
    sqlite3_open((e.dir.path() + "/log.mt3").c_str(), &db);
    sqlite3_exec(db, "drop table Session", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    e.Start();
    EXPECT_EQ(e.form->Controls().codeBox, "ALT");
    EXPECT_EQ(e.form->Store().lastrow(), 8);
}

TEST(SessionRecord, InitialFundsAreWrittenWhenCommittedNotPerKeystroke) {
    PracticeEnv e;
    Sample(e);
    e.Config("初始资金=10000\n");
    e.Start();
    for (const char* typed : {"5", "50", "500", "5000", "50000"}) e.form->SetInitialFunds(typed);
    EXPECT_NE(e.Read("config.ini").find("初始资金=10000"), std::string::npos);
    e.form->CommitInitialFunds();
    EXPECT_NE(e.Read("config.ini").find("初始资金=50000"), std::string::npos);
}

// --- drawn objects ---

XXLine Segment(int from, int to, float value) {
    XXLine o;
    o.FType = kSegment;
    o.FPointCount = PointCountOf(kSegment);
    o.FXX = {from, to, to};
    o.FYY = {value, value + 1, value + 1};
    return o;
}

TEST(SessionRecord, DrawnObjectsStayAtTheirMomentsThroughPeriodsReloadsAndRestarts) {
    PracticeEnv e;
    Sample(e);
    e.Config("etj=1\n");
    e.Start();
    e.AtRow(40); // 30 bars of 01-02 and 10 of 01-03
    TGP& chart = e.form->Chart();
    chart.AddObject(0, Segment(33, 38, 205)); // 01-03 09:34 and 09:39
    ASSERT_EQ(chart.BarMoment(33), 202401030934);
    ASSERT_EQ(chart.BarMoment(38), 202401030939);

    e.form->PeriodCommand(wsMin5, 5); // inside the 09:35 and 09:40 bars of 01-03
    const XXLine& five = e.form->Chart().Objects(0)[0];
    EXPECT_EQ(chart.BarMoment(five.FXX[0]), 202401030935);
    EXPECT_EQ(chart.BarMoment(five.FXX[1]), 202401030940);
    e.form->PeriodCommand(wsDay, 1); // the day bar of 01-03
    EXPECT_EQ(chart.Objects(0)[0].FXX[0], 1);
    EXPECT_EQ(chart.Objects(0)[0].FXX[1], 1);
    e.form->PeriodCommand(wsmin1, 1);
    EXPECT_EQ(chart.BarMoment(chart.Objects(0)[0].FXX[0]), 202401030934);

    // Saved shortly after the change, without closing; a crash keeps it.
    e.host.clock.Advance(TForm1::kObjectsSaveDelayMs);
    EXPECT_NE(e.Read("lines/TST.txt").find("202401030934"), std::string::npos);
    CrashAndRestart(e);
    TGP& again = e.form->Chart();
    ASSERT_EQ(again.Objects(0).size(), 1u);
    EXPECT_EQ(again.BarMoment(again.Objects(0)[0].FXX[0]), 202401030934);
    EXPECT_EQ(again.BarMoment(again.Objects(0)[0].FXX[1]), 202401030939);
    EXPECT_EQ(again.Objects(0)[0].FYY[0], 205);
}

TEST(SessionRecord, ObjectsBeyondTheNewestBarFollowTheBarsThatCome) {
    PracticeEnv e;
    Sample(e);
    e.Config("etj=1\n步长=0\n");
    e.Start();
    e.AtRow(10);
    TGP& chart = e.form->Chart();
    chart.AddObject(0, Segment(5, 12, 100)); // two bars past the newest (bar 9)
    e.host.clock.Advance(TForm1::kObjectsSaveDelayMs);
    CrashAndRestart(e);
    EXPECT_EQ(e.form->Chart().Objects(0)[0].FXX[1], 12);
    e.form->NextBar();
    EXPECT_EQ(e.form->Chart().Objects(0)[0].FXX[1], 12);
    EXPECT_EQ(e.form->Chart().Objects(0)[0].FXX[0], 5);
}

TEST(SessionRecord, AFileOfBarNumbersIsReadAndWrittenBackWithMoments) {
    PracticeEnv e;
    Sample(e);
    e.Config("etj=1\n");
    e.Start();
    e.AtRow(20);
    e.form->ConfirmClose();
    e.form.reset();
    e.Write("lines/TST.txt",
            "vantor-lines 1\n0\t1\t65535\t2\t0\t1\t8\t4\t6\t6\t101\t102\t102\t\t\n");
    e.Start();
    TGP& chart = e.form->Chart();
    ASSERT_EQ(chart.Objects(0).size(), 1u);
    EXPECT_EQ(chart.Objects(0)[0].FXX[0], 4);
    ASSERT_TRUE(e.form->ConfirmClose());
    const std::string text = e.Read("lines/TST.txt");
    EXPECT_EQ(text.rfind("vantor-lines 2\n", 0), 0u) << text;
    EXPECT_NE(text.find("\t202401020935+0\t"), std::string::npos) << text;
}

} // namespace
} // namespace vantor::test
