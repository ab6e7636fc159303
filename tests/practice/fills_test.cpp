// Honest fills and an honest account view: the stop close where the market crossed the level,
// the account at the revealed bar's price while the tick view replays, the account revalued
// right after a trade, the open-only bar without its volume, and stepping back on the base
// period whichever command showed it.

#include <QImage>

#include "base/numbers.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

double Number(const std::string& text) {
    return std::stod(text);
}

// A flat bar at 100 to trade at, then the bar under test.
void EntryThen(PracticeEnv& e, const MinuteBar& next, const std::string& keys) {
    e.Write("mindata/TST.txt",
            MinuteLines(
                {{20240102, 931, 100, 100, 100, 100}, next, {20240102, 933, 100, 100, 100, 100}}));
    e.Config("步长=0\ntips=1\n计费方式=0\n" + keys);
    e.Start();
}

TEST(StopFill, CrossedLevelFillsAtTheLevelOrAtAGappedOpen) {
    struct Case {
        const char* name;
        bool shortSide;
        double level;
        MinuteBar bar;
        const char* slippage; // ten-thousandths of a point
        bool twoStep;         // 二踢脚: judged first on the open alone
        double fill;          // 0: no close
        double result;        // realised result of the close (multiplier 10, one lot)
    };
    const Case cases[] = {
        {"gap down through a long's stop",
         false,
         95,
         {20240102, 932, 90, 93, 88, 92},
         "0",
         false,
         90,
         -100},
        {"gap down, with slippage",
         false,
         95,
         {20240102, 932, 90, 93, 88, 92},
         "10000",
         false,
         90,
         -110},
        {"gap up through a short's stop",
         true,
         105,
         {20240102, 932, 108, 110, 107, 109},
         "0",
         false,
         108,
         -80},
        {"gap up, with slippage",
         true,
         105,
         {20240102, 932, 108, 110, 107, 109},
         "10000",
         false,
         108,
         -100}, // opened at 99, closed at 109
        {"gap up through a long's target",
         false,
         105,
         {20240102, 932, 108, 110, 107, 109},
         "0",
         false,
         108,
         80},
        {"traded through", false, 95, {20240102, 932, 99, 100, 94, 96}, "0", false, 95, -50},
        {"touched at the low", false, 95, {20240102, 932, 99, 100, 95, 97}, "0", false, 95, -50},
        {"touched at the high",
         true,
         105,
         {20240102, 932, 101, 105, 100, 102},
         "0",
         false,
         105,
         -50},
        {"touched at the high, with slippage",
         true,
         105,
         {20240102, 932, 101, 105, 100, 102},
         "10000",
         false,
         105,
         -70},
        {"not reached", false, 95, {20240102, 932, 99, 100, 95.2, 97}, "0", false, 0, 0},
        {"open alone gaps (二踢脚)",
         false,
         95,
         {20240102, 932, 90, 99, 88, 92},
         "0",
         true,
         90,
         -100},
        {"open alone gaps, with slippage (二踢脚)",
         false,
         95,
         {20240102, 932, 90, 99, 88, 92},
         "10000",
         true,
         90,
         -110},
        {"open inside, range through (二踢脚)",
         false,
         95,
         {20240102, 932, 99, 100, 94, 96},
         "0",
         true,
         95,
         -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        EntryThen(e, c.bar, c.twoStep ? "etj=0\n" : "etj=1\n");
        e.form->SetSlippage(c.slippage);
        if (c.twoStep) e.form->NextBar(); // the entry bar shown whole
        ASSERT_DOUBLE_EQ(e.form->Account().jsj(), 100);
        e.form->SetLotsText("1");
        c.shortSide ? e.form->SellOpenButton() : e.form->BuyOpenButton();
        e.form->SetStopPriceText(std::to_string(c.level));
        e.form->SetAutoStop(true);
        e.form->NextBar(); // the open (二踢脚) or the whole bar
        if (c.twoStep && c.fill != c.bar.open) {
            EXPECT_EQ(e.Journal().size(), 1u) << "the open alone does not reach the level";
            e.form->NextBar(); // the bar revealed whole
        }
        auto rows = e.Journal();
        ASSERT_EQ(rows.size(), c.fill ? 2u : 1u);
        EXPECT_EQ(e.form->Account().zcc(), c.fill ? 0 : 1);
        if (!c.fill) continue;
        EXPECT_EQ(rows[1].direction(), c.shortSide ? "空平" : "多平");
        EXPECT_DOUBLE_EQ(Number(rows[1].values[3]), c.fill);
        EXPECT_NEAR(Number(rows[1].values[7]), c.result, 1e-6);
        if (c.twoStep && c.fill == c.bar.open) {
            EXPECT_FALSE(e.form->FullBarShown());
        }
    }
}

TEST(StopFill, NothingWhenTheRuleIsOffOrTheLevelIsZero) {
    for (const bool autoStop : {false, true}) {
        PracticeEnv e;
        EntryThen(e, {20240102, 932, 90, 93, 88, 92}, "etj=1\n");
        e.form->SetLotsText("1");
        e.form->BuyOpenButton();
        e.form->SetStopPriceText(autoStop ? "0" : "95");
        e.form->SetAutoStop(autoStop);
        e.form->NextBar();
        EXPECT_EQ(e.form->Account().ddcc, 1);
    }
}

// A day of minutes in the tick view: the account stays at the revealed bar's close and a
// trade acts there, however far the day's ticks have run.
TEST(TickView, TradesActAtTheRevealedBarsPrice) {
    PracticeEnv e;
    e.Write("mindata/TST.txt", MinuteLines(Session(20240102, 20, 100)));
    e.Config("etj=1\n步长=0\ntips=1\n计费方式=0\n");
    e.Start();
    e.AtRow(6);
    e.form->NextBar();
    const double close = e.form->Chart().GetLast("close");
    ASSERT_DOUBLE_EQ(close, 107);
    e.form->SetLotsText("1");
    e.form->BuyOpenButton();
    e.form->ToggleTickView();
    ASSERT_TRUE(e.form->TickTimerRunning());
    e.host.clock.Advance(e.form->PlayIntervalMs() * 15);
    EXPECT_DOUBLE_EQ(e.form->Account().jsj(), close);
    EXPECT_NE(e.form->Controls().positionText.find("当前价：107.00"), std::string::npos);
    e.form->BuyCloseButton();
    auto rows = e.Journal();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(Number(rows[1].values[3]), close);
    EXPECT_DOUBLE_EQ(Number(rows[1].values[7]), 0);
}

// Right after a trade the memo shows the margin and equity of the new position.
TEST(AccountView, RevaluedAtTheTradesPriceBeforeItIsShown) {
    struct Case {
        const char* name;
        void (*act)(TForm1&);
        double margin; // lots × 100 × multiplier 10 × margin ratio 1 (no contract row)
    };
    const Case cases[] = {
        {"多开 2", [](TForm1& f) { f.BuyOpenButton(); }, 2000},
        {"key A", [](TForm1& f) { f.TradeKey('A'); }, 2000},
        {"反手 after 多开 2",
         [](TForm1& f) {
             f.BuyOpenButton();
             f.ReverseButton();
         },
         2000},
        {"多开 2, 多平 1",
         [](TForm1& f) {
             f.BuyOpenButton();
             f.SetLotsText("1");
             f.BuyCloseButton();
         },
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        EntryThen(e, {20240102, 932, 100, 100, 100, 100}, "etj=1\n");
        e.form->SetSlippage("10000");
        e.form->SetLotsText("2");
        const double before = e.form->Account().kyzj() + e.form->Account().Bzjzy();
        c.act(*e.form);
        const TqhAcount& a = e.form->Account();
        EXPECT_DOUBLE_EQ(a.Bzjzy(), c.margin);
        EXPECT_DOUBLE_EQ(a.dtqy(), a.kyzj() + c.margin);
        EXPECT_LT(a.dtqy(), before); // fees and slippage only, never a gain
        EXPECT_NE(e.form->Controls().positionText.find("保证金占用:" + Fixed2(c.margin)),
                  std::string::npos);
    }
}

// The picture of a trade shows the trade's own mark.
TEST(AccountView, TradePictureHoldsTheTradesMark) {
    PracticeEnv e;
    EntryThen(e, {20240102, 932, 100, 100, 100, 100}, "etj=1\n");
    e.form->Chart().SetSize(400, 300);
    e.form->SetLotsText("1");
    e.form->BuyOpenButton();
    auto rows = e.Journal();
    ASSERT_EQ(rows.size(), 1u);
    std::string pic = rows[0].picPath();
    pic.replace(0, 4, "log/");
    const QImage logged(QString::fromStdString(e.dir.path() + "/" + pic));
    ASSERT_FALSE(logged.isNull());
    auto grab = [&](const char* name) {
        const std::string path = e.dir.path() + "/" + name;
        EXPECT_TRUE(e.form->Chart().SaveToBmpAll(path));
        return QImage(QString::fromStdString(path));
    };
    const QImage marked = grab("marked.jpg");
    e.form->SetTradeMarkersShown(false);
    const QImage unmarked = grab("unmarked.jpg");
    auto distance = [](const QImage& a, const QImage& b) {
        long long sum = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
            }
        return sum;
    };
    ASSERT_GT(distance(marked, unmarked), 0);
    EXPECT_LT(distance(logged, marked), distance(logged, unmarked));
}

// While the newest bar is shown by its open, no trading of it shows either: volume and
// amount are 0 in the chart and in the side view until the bar is revealed whole.
TEST(TwoStep, OpenOnlyBarCarriesNoVolume) {
    PracticeEnv e;
    e.Write("mindata/TST.txt", MinuteLines(Session(20240102, 20, 100)));
    e.Config("etj=0\n步长=0\n");
    e.Start();
    e.AtRow(6);
    e.form->ShowSideView(true);
    ASSERT_NE(e.form->SideView(), nullptr);
    TGP& side = *e.form->SideView()->charts[0];
    e.form->NextBar(); // whole
    e.form->NextBar(); // the next bar's open
    ASSERT_FALSE(e.form->FullBarShown());
    for (TGP* chart : {&e.form->Chart(), &side}) {
        EXPECT_DOUBLE_EQ(chart->GetLast("vol"), 0);
        EXPECT_DOUBLE_EQ(chart->GetLast("amount"), 0);
        EXPECT_DOUBLE_EQ(chart->GetLast("high"), chart->GetLast("open"));
    }
    e.form->NextBar(); // whole
    for (TGP* chart : {&e.form->Chart(), &side}) EXPECT_DOUBLE_EQ(chart->GetLast("vol"), 100);
}

// 上一K线 is allowed exactly when the base period is on screen, whichever command showed it.
TEST(Replay, StepBackFollowsThePeriodOnScreen) {
    struct Case {
        const char* name;
        int basePeriod;
        TWeekStyle shown;
        int value;
        bool steps;
    };
    const Case cases[] = {
        {"day base, menu 日线", 1, wsDay, 240, true},
        {"day base, tool bar 日线", 1, wsDay, 1, true},
        {"day base, 周线", 1, wsWeek, 5, false},
        {"minute base, tool bar 日线", 0, wsDay, 1, false},
        {"minute base, 1分钟", 0, wsmin1, 1, true},
        {"minute base, 5分钟", 0, wsMin5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeEnv e;
        std::string days;
        for (int d = 1; d <= 20; ++d)
            days += std::to_string(20240100 + d) + ",100,101,99,100,5,0\n";
        e.Write("daydata/TST.txt", days);
        e.Write("mindata/TST.txt", MinuteLines(Session(20240102, 20, 100)));
        e.Config("etj=1\n步长=0\n", c.basePeriod);
        e.Start();
        e.AtRow(10);
        e.form->PeriodCommand(c.shown, c.value);
        const int at = e.form->Store().nIndex;
        e.form->PrevBar();
        EXPECT_EQ(e.host.Saw("请切换到基础周期再回退！"), !c.steps);
        EXPECT_EQ(e.form->Store().nIndex, c.steps ? at - 1 : at);
    }
}

} // namespace
} // namespace vantor::test
