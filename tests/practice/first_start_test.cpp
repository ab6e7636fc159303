// The first hour of a new account: the instrument and funds it starts with, the window of
// bars it lands in, and 随机训练 asking before it drops a session the trainee has worked in.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "practice/first_start.h"
#include "practice/program_folder.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

TEST(FirstStart, FundsOfferedBuyOneLotOfTheShippedContracts) {
    PracticeEnv e;
    std::string error;
    ASSERT_TRUE(SeedProgramFolder(VANTOR_SAMPLE_DIR, e.dir.path(), error)) << error;
    std::set<std::string> seen;
    for (unsigned seed = 0; seed < 12; ++seed) {
        std::mt19937 random(seed);
        const FirstInstrument first = PickFirstInstrument(e.dir.path(), 0, random);
        seen.insert(first.code);
        EXPECT_GT(first.margin, 50000) << first.code; // an index future's lot
        const std::vector<std::string> choices = FundsChoices(first.margin);
        ASSERT_EQ(choices.size(), 4u);
        for (const std::string& c : choices) EXPECT_GE(std::stod(c), first.margin * 4 / 3) << c;
        EXPECT_EQ(OneLotMarginText(first.code, first.margin).rfind("一手 " + first.code, 0), 0u);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"ICL8", "IFL8", "IML8"}));

    // The smallest amount offered opens a lot of the instrument the account starts with.
    std::mt19937 random(3);
    const FirstInstrument first = PickFirstInstrument(e.dir.path(), 0, random);
    e.Write("config.ini", "[系统设置]\n账户名称=trainee\n[trainee]\n股票代码=" + first.code +
                              "\n初始资金=" + FundsChoices(first.margin).front() + "\n");
    e.Start();
    e.form->SetLotsText("1");
    e.form->BuyOpenButton();
    EXPECT_FALSE(e.host.Saw("资金不足！"));
    EXPECT_EQ(e.form->Account().ddcc, 1);
}

TEST(FirstStart, NewAccountLandsWithHistoryReadyToStep) {
    PracticeEnv e;
    std::vector<MinuteBar> bars;
    for (int d = 0; d < 4; ++d) {
        const auto day = Session(20240102 + d, 240, 100 + d);
        bars.insert(bars.end(), day.begin(), day.end());
    }
    e.Write("mindata/TST.txt", MinuteLines(bars));
    e.Config("");
    e.Start();
    const Tstock& s = e.form->Store();
    EXPECT_GE(s.ShowCount(), 200);
    EXPECT_LE(s.ShowCount(), 500);
    EXPECT_LT(s.lastrow(), s.fcount - 1);
    EXPECT_GE(e.form->Chart().BarCount(), 200);
    const int row = s.lastrow();
    e.form->NextBar();
    EXPECT_EQ(e.form->Store().lastrow(), row + 1);

    // The next start is the same account where it left off.
    e.form->WriteSettings();
    e.form.reset();
    e.Start();
    EXPECT_EQ(e.form->Store().lastrow(), row + 1);
}

TEST(FirstStart, RandomTrainingAsksOnceTheSessionIsWorkedIn) {
    PracticeEnv e;
    e.Write("mindata/TST.txt", MinuteLines(Session(20240102, 60, 100)));
    e.Write("mindata/ALT.txt", MinuteLines(Session(20240105, 60, 50)));
    e.Config("");
    e.Start();
    e.form->RandomTraining(); // nothing done yet: no question
    EXPECT_TRUE(e.host.questions.empty());
    // A step (back, when the random window ends at the data's last bar).
    if (e.form->Store().lastrow() >= e.form->Store().fcount - 1)
        e.form->PrevBar();
    else
        e.form->NextBar();
    const int row = e.form->Store().lastrow();
    e.host.answers.push_back(false);
    e.form->RandomTraining();
    ASSERT_EQ(e.host.questions.size(), 1u);
    EXPECT_EQ(e.form->Store().lastrow(), row); // declined: the session stays
    e.host.answers.push_back(true);
    e.form->RandomTraining();
    EXPECT_EQ(e.host.questions.size(), 2u);
    e.form->RandomTraining(); // a fresh session: no question
    EXPECT_EQ(e.host.questions.size(), 2u);
}

// The main window's caption stays "训练(…)" whatever period is shown.
TEST(FirstStart, CaptionKeptAfterAPeriodSwitch) {
    PracticeEnv e;
    e.Write("mindata/TST.txt", MinuteLines(Session(20240102, 60, 100)));
    e.Config("");
    e.Start();
    TGP& chart = e.form->Chart();
    auto title = [&] {
        chart.SetSize(600, 400);
        chart.Image(); // painted: the windows take the chart's name
        return WindowTitle(*chart.GS()[0]);
    };
    EXPECT_EQ(title().rfind("训练(1分钟)", 0), 0u) << title();
    e.form->PeriodCommand(wsMin5, 5);
    EXPECT_EQ(title().rfind("训练(5分钟)", 0), 0u) << title();
    e.form->PeriodCommand(wsmin1, 1);
    EXPECT_EQ(title().rfind("训练(1分钟)", 0), 0u) << title();
}

} // namespace
} // namespace vantor::test
