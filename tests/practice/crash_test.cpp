// Crashes at random moments: a scripted session (instrument changes by code and by R, trades
// of every kind, steps, steps back, skips, period switches, drawings, saved settings and
// formulas) runs in a child process that is killed with SIGKILL at a random moment; the
// program then starts again on what the child left, and what it shows must be one moment of
// the session: the instrument and rows of the record, a position the journal's rows account
// for, funds equal to the journal's results, and no settings, formula or objects file cut.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "base/numbers.h"
#include "chart/objects/line_geometry.h"
#include "chart/objects/object_file.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

// Cut points of one run; fewer in the sanitizer build, whose every step is several times
// slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCutPoints = 50;
#else
constexpr int kCutPoints = 200;
#endif
constexpr double kInitialFunds = 1000000;
// As the chart writes a window's formula back.
constexpr const char* kFormula = "MA1:MA(CLOSE,5);\r\nMA2:MA(CLOSE,10);";

void WriteFolder(PracticeEnv& e) {
    std::vector<MinuteBar> a, b;
    for (int d = 0; d < 4; ++d) {
        for (const MinuteBar& bar : Session(20240102 + d, 40, 100 + 10 * d)) a.push_back(bar);
        for (const MinuteBar& bar : Session(20240102 + d, 40, 3000 - 10 * d)) b.push_back(bar);
    }
    e.Write("mindata/AAA.txt", MinuteLines(a));
    e.Write("mindata/BBB.txt", MinuteLines(b));
    e.Write("config.ini", "[系统设置]\n账户名称=trainee\n[trainee]\n股票代码=AAA\n周期=0\n"
                          "etj=1\ntips=1\n步长=0\n初始资金=1000000\n");
    for (int w = 0; w < 3; ++w) e.Write(std::to_string(w) + ".zb", kFormula);
}

XXLine Segment(int bar, double value) {
    XXLine o;
    o.FType = kSegment;
    o.FPointCount = PointCountOf(kSegment);
    o.FXX = {bar, bar + 3, bar + 3};
    o.FYY = {static_cast<float>(value), static_cast<float>(value + 2),
             static_cast<float>(value + 2)};
    return o;
}

// The session the child plays: rounds of every kind of action, each writing something.
void PlaySession(PracticeEnv& e, int rounds) {
    TForm1& f = *e.form;
    for (int r = 0; r < rounds; ++r) {
        f.SetCodeText(r % 2 == 0 ? "BBB" : "AAA");
        f.CodeEnter();
        e.AtRow(20 + 7 * r);
        f.SetLotsText("1");
        f.TradeKey('A'); // 多开
        f.NextBar();
        f.SetLotsText("2");
        f.SellOpenButton(); // 空开
        f.Chart().AddObject(0, Segment(f.Chart().BarCount() - 4, f.Chart().GetLast("close")));
        e.host.clock.Advance(TForm1::kObjectsSaveDelayMs);
        f.NextBar();
        f.PrevBar();
        f.ReverseButton(); // 多平 空开 / 空平 多开
        f.SetSkipBarsText("3");
        f.SkipBars();
        f.PeriodCommand(wsMin5, 5);
        f.NextBar();
        f.SetLotsText("1");
        f.BuyOpenButton();
        f.PeriodCommand(wsmin1, 1);
        f.SaveSettingsButton();
        f.SaveWindowFormulas();
        f.TradeKey('D'); // the long side closed
        f.SkipToNextDay();
        f.SetLotsText("1");
        f.SellCloseButton();
        f.CloseAllButton();
        f.RandomTraining();
        f.NextBar();
    }
}

// Runs the session in a child process on the folder; with `killAfter` the child is killed
// that long after it started. The child's run time comes back.
std::chrono::microseconds RunChild(const std::string& dir, int rounds,
                                   std::optional<std::chrono::microseconds> killAfter) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        PracticeEnv child;
        child.form = std::make_unique<TForm1>(dir, "trainee", child.host);
        child.form->Startup();
        PlaySession(child, rounds);
        child.form.reset();
        _exit(0);
    }
    if (pid < 0) ADD_FAILURE() << "fork failed";
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!killAfter) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

void CopyFolder(const std::string& from, const std::string& to) {
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

// What a restart on the folder shows is one moment of the session.
void CheckRestart(const std::string& dir, int cut) {
    SCOPED_TRACE("cut point " + std::to_string(cut));
    RecordingHost host;
    TForm1 form(dir, "trainee", host);
    form.Startup();
    for (const std::string& m : host.messages) {
        EXPECT_EQ(m.find("不存在"), std::string::npos) << m;
        EXPECT_EQ(m.find("大于最大行"), std::string::npos) << m;
        EXPECT_EQ(m.find("格式有误"), std::string::npos) << m;
        EXPECT_EQ(m.find("无法读取"), std::string::npos) << m;
    }
    // The instrument and the rows shown are the record's.
    const std::string code = form.Controls().codeBox;
    const Tstock& store = form.Store();
    EXPECT_EQ(std::filesystem::path(store.fileName).stem().string(), code);
    EXPECT_LT(store.lastrow(), store.fcount)
        << code << " " << store.fileName << " " << (host.messages.empty() ? "" : host.messages[0]);
    EXPECT_EQ(form.Chart().GetLastDate().empty(), false);

    // Every row's instrument is that of the side it opened or closed, and the lots the rows
    // leave are the account's.
    TJournal journal(dir);
    std::vector<JournalEntry> rows;
    ASSERT_TRUE(journal.ReadJournal("trainee", rows)) << journal.sError;
    std::map<std::string, double> lots{{"long", 0}, {"short", 0}};
    std::map<std::string, std::string> of;
    double funds = kInitialFunds;
    for (const JournalEntry& r : rows) {
        const std::string& d = r.direction();
        const std::string side = d == kOpenLong || d == kCloseLong ? "long" : "short";
        const bool opening = d == kOpenLong || d == kOpenShort;
        if (lots[side] > 0) {
            EXPECT_EQ(r.values[0], of[side]) << d << " row " << r.no;
        }
        if (opening && lots[side] == 0) of[side] = r.values[0];
        lots[side] += (opening ? 1 : -1) * NumberOr(r.values[4], 0);
        EXPECT_GE(lots[side], -1e-9) << d << " row " << r.no;
        funds += NumberOr(r.values[7], 0) - NumberOr(r.values[6], 0);
    }
    EXPECT_NEAR(form.Account().ddcc, lots["long"], 1e-9);
    EXPECT_NEAR(form.Account().kdcc, lots["short"], 1e-9);
    for (const auto& [side, n] : lots) {
        if (n > 0) {
            EXPECT_EQ(of[side], code) << side;
        }
    }
    if (form.Account().zcc() == 0) {
        EXPECT_NEAR(form.Account().kyzj(), funds, 0.01 * (rows.size() + 1)); // two decimals a row
    }

    // No settings, formula or objects file is cut.
    ConfigFile config(dir + "/config.ini");
    AccountSettings settings;
    std::string problems;
    EXPECT_TRUE(config.ReadAccount("trainee", "", settings, problems)) << problems;
    for (int w = 0; w < 3; ++w) {
        std::ifstream in(dir + "/" + std::to_string(w) + ".zb", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kFormula) << w;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/lines", ec)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        WindowObjects objects;
        EXPECT_TRUE(ReadObjects(std::string(std::istreambuf_iterator<char>(in), {}), objects))
            << entry.path();
    }
}

TEST(Crash, ARestartAfterAKillAtAnyMomentShowsOneMomentOfTheSession) {
    PracticeEnv base;
    WriteFolder(base);
    constexpr int kRounds = 2;
    // One whole run first, for the time the cut points are spread over.
    TempDir whole;
    CopyFolder(base.dir.path(), whole.path());
    const auto length = RunChild(whole.path(), kRounds, std::nullopt);
    CheckRestart(whole.path(), -1);

    std::mt19937 random(20261213);
    std::uniform_int_distribution<long long> at(0, length.count());
    for (int cut = 0; cut < kCutPoints && !HasFailure(); ++cut) {
        TempDir dir;
        CopyFolder(base.dir.path(), dir.path());
        RunChild(dir.path(), kRounds, std::chrono::microseconds(at(random)));
        CheckRestart(dir.path(), cut);
    }
}

} // namespace
} // namespace vantor::test
