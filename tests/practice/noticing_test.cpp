// Behaviours a trainee relies on that a small slip in the practice would break silently: the
// forced close of a short position, the overnight warning's periods, the funds a trade row
// keeps, the settings written and read back, 跳到下一交易日 on a larger period, and where the
// program folder and the data of each base period are looked for.

#include <stdlib.h>

#include "practice/program_folder.h"
#include "practice/settings.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

TEST(ForcedClose, MarginCallOnShortLotsAloneClosesThem) {
    PracticeEnv e;
    // Margin 100 % and multiplier 10: 9 short lots hold 9000 of 10000; a rise of 30 points
    // loses 2700 and the funds turn negative.
    e.Write("mindata/TST.txt", MinuteLines({{20240102, 931, 100, 100, 100, 100},
                                            {20240102, 932, 130, 130, 130, 130}}));
    e.Config("etj=1\n步长=0\ntips=0\n计费方式=0\n");
    e.Start();
    e.form->SetLotsText("9");
    e.form->SellOpenButton();
    ASSERT_EQ(e.form->Account().kdcc, 9);
    e.form->NextBar();
    EXPECT_TRUE(e.host.Saw("保证金不足，强制平仓！"));
    EXPECT_EQ(e.form->Account().zcc(), 0);
    auto rows = e.Journal();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].direction(), "空平");
    EXPECT_EQ(rows[1].values[4], "9");
    EXPECT_EQ(rows[1].values[3], "130.00");
}

TEST(OvernightWarning, OnMinuteChartsOnlyNeverOnTheDayChart) {
    struct Case {
        TWeekStyle period;
        int value;
        bool warns;
    };
    const Case cases[] = {
        {wsmin1, 1, true}, {wsMin5, 5, true}, {wsMin60, 60, true}, {wsDay, 240, false}};
    for (const Case& c : cases) {
        PracticeEnv e;
        e.Write("mindata/TST.txt", MinuteLines({{20240102, 1458, 100, 101, 99, 100},
                                                {20240102, 1459, 100, 101, 99, 100},
                                                {20240103, 931, 100, 101, 99, 100}}));
        e.Config("etj=1\n步长=0\ntips=0\n");
        e.Start();
        e.form->PeriodCommand(c.period, c.value);
        e.form->SetLotsText("1");
        e.form->BuyOpenButton();
        e.form->NextBar(); // 14:59: the next bar is tomorrow's
        EXPECT_EQ(e.form->Store().nIndex, 1) << c.period;
        EXPECT_EQ(e.host.Saw("今天已经收盘，请注意是否要隔夜！"), c.warns) << c.period;
    }
}

TEST(TradeRows, RemainingFundsAreTheAvailableFundsAfterTheTrade) {
    PracticeEnv e;
    e.Write("mindata/TST.txt", MinuteLines({{20240102, 931, 100, 100, 100, 100},
                                            {20240102, 932, 110, 110, 110, 110}}));
    e.Config("etj=1\n步长=0\n计费方式=0\n");
    e.Start();
    e.form->SetLotsText("2");
    e.form->BuyOpenButton();
    e.form->NextBar();
    e.form->SetLotsText("1");
    e.form->BuyCloseButton();
    auto rows = e.Journal();
    ASSERT_EQ(rows.size(), 2u);
    // Opening 2 lots: 10000 less the margin of 2000 and 12 of fees; the equity would be 9988.
    EXPECT_EQ(rows[0].values[8], "7988");
    // Closing 1 of them at 110 frees 1000 of margin and brings 100 less 6 of fees, while the
    // lot still held is worth 100 more (equity 10182).
    EXPECT_EQ(rows[1].values[8], "9082");
    EXPECT_DOUBLE_EQ(e.form->Account().kyzj(), 9082);
}

TEST(Settings, EveryKeyOfTheAccountIsWrittenAndReadBack) {
    TempDir dir;
    ConfigFile file(dir.file("config.ini"));
    // Each value differs from its default, so a key not written reads back as the default.
    AccountSettings out;
    out.code = "IF88";
    out.basePeriod = 1;
    out.drawTools = false;
    out.initialFunds = "25000";
    out.feeModel = 0;
    out.highLow = 0;
    out.dateAxis = 1;
    out.playInterval = "3.5";
    out.tips = 0;
    out.step = 0;
    out.mode = 0;
    out.stopPrice = "97.5";
    out.autoStop = false;
    out.ntec = 7;
    std::string error, problems;
    ASSERT_TRUE(file.WriteAccount("trainee", out, error)) << error;
    AccountSettings in;
    ASSERT_TRUE(file.ReadAccount("trainee", "TST", in, problems)) << problems;
    EXPECT_EQ(file.AccountName(), "trainee");
    struct Field {
        const char* key;
        std::string written, read;
    };
    const Field fields[] = {
        {"股票代码", out.code, in.code},
        {"周期", std::to_string(out.basePeriod), std::to_string(in.basePeriod)},
        {"划线工具", std::to_string(out.drawTools), std::to_string(in.drawTools)},
        {"初始资金", out.initialFunds, in.initialFunds},
        {"计费方式", std::to_string(out.feeModel), std::to_string(in.feeModel)},
        {"高低点", std::to_string(out.highLow), std::to_string(in.highLow)},
        {"日期", std::to_string(out.dateAxis), std::to_string(in.dateAxis)},
        {"播放间隔", out.playInterval, in.playInterval},
        {"tips", std::to_string(out.tips), std::to_string(in.tips)},
        {"步长", std::to_string(out.step), std::to_string(in.step)},
        {"etj", std::to_string(out.mode), std::to_string(in.mode)},
        {"止损价", out.stopPrice, in.stopPrice},
        {"自动盈损", std::to_string(out.autoStop), std::to_string(in.autoStop)},
        {"ntec", std::to_string(out.ntec), std::to_string(in.ntec)},
    };
    for (const Field& f : fields) EXPECT_EQ(f.read, f.written) << f.key;
}

TEST(SkipAhead, NextTradingDayStopsAtTheNewDaysFirstMinuteWhateverTheStepSetting) {
    // Two sessions of twenty minutes; the chart shows 5-minute bars and 步长 steps a whole
    // shown bar, yet the skip reveals base bars one by one and stops at 09:31 of day two.
    auto bars = Session(20240102, 20, 100);
    auto next = Session(20240103, 20, 200);
    bars.insert(bars.end(), next.begin(), next.end());
    for (const char* keys : {"etj=1\n步长=1\n", "etj=1\n步长=0\n", "etj=0\n步长=1\n"}) {
        PracticeEnv e;
        e.Write("mindata/TST.txt", MinuteLines(bars));
        e.Config(keys);
        e.Start();
        e.form->PeriodCommand(wsMin5, 5);
        e.form->SkipToNextDay();
        EXPECT_EQ(e.form->Store().nIndex, 20) << keys;
        // The next single step still follows the 步长 setting.
        e.form->NextBar();
        const bool wholeBar = std::string(keys).find("步长=1") != std::string::npos;
        if (std::string(keys).find("etj=1") != std::string::npos) {
            EXPECT_EQ(e.form->Store().nIndex, wholeBar ? 24 : 21) << keys;
        }
    }
}

TEST(ProgramFolder, ExecutablesFolderWhenItHoldsDataElseTheUsersDataFolder) {
    struct Case {
        const char* what;
        const char* folder; // made in the executable's folder ("" none)
        bool portable;
    };
    const Case cases[] = {
        {"day data", "daydata", true},
        {"minute data", "mindata", true},
        {"minute data in capitals", "MinData", true},
        {"other folders only", "log", false},
        {"nothing", "", false},
    };
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    for (const Case& c : cases) {
        TempDir exe, data, sample;
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        if (*c.folder) std::filesystem::create_directories(exe.file(c.folder));
        std::string error;
        const std::string chosen = ResolveProgramFolder("", exe.path(), sample.path(), error);
        EXPECT_EQ(chosen, c.portable ? exe.path() : data.path() + "/vantor") << c.what;
    }
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(ProgramFolder, EachBasePeriodReadsItsOwnDataFolder) {
    struct Case {
        int basePeriod;
        TWeekStyle shown;
        double close;       // of the TST file of its folder
        const char* random; // the only code of its folder
    };
    const Case cases[] = {{0, wsmin1, 100, "MINONLY"}, {1, wsDay, 50, "DAYONLY"}};
    for (const Case& c : cases) {
        PracticeEnv e;
        e.Write("mindata/TST.txt", MinuteLines({{20240102, 931, 100, 100, 100, 100}}));
        e.Write("daydata/TST.txt", MinuteLines({{20240102, 0, 50, 50, 50, 50}}));
        e.Config("", c.basePeriod);
        e.Start();
        EXPECT_EQ(e.form->Chart().ZhouQi(), c.shown) << c.basePeriod;
        EXPECT_DOUBLE_EQ(e.Last("close"), c.close) << c.basePeriod;
        // Random training draws from the same folder.
        std::filesystem::remove(e.dir.file("mindata/TST.txt"));
        std::filesystem::remove(e.dir.file("daydata/TST.txt"));
        e.Write("mindata/MINONLY.txt", MinuteLines({{20240102, 931, 100, 100, 100, 100}}));
        e.Write("daydata/DAYONLY.txt", MinuteLines({{20240102, 0, 50, 50, 50, 50}}));
        e.form->RandomTraining();
        EXPECT_EQ(e.form->Controls().codeBox, c.random) << c.basePeriod;
    }
}

} // namespace
} // namespace vantor::test
