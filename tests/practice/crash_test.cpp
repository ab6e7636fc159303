// Crashes at random moments: a scripted session (instrument changes by code and by R, trades
// of every kind, steps, steps back, skips, period switches, drawings, saved settings and
// formulas) runs in a child process that is killed with SIGKILL at a random moment; the
// program then starts again on what the child left, and what it shows must be one moment of
// the session: the instrument and rows of the record, a position the journal's rows account
// for, funds equal to the journal's results, the working orders of that moment, and no
// settings, formula or objects file cut.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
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

// The working orders as one line of text, every field of the record.
std::string OrdersText(const std::vector<OrderRecord>& records) {
    std::string text;
    char buf[320];
    for (const OrderRecord& o : records) {
        std::snprintf(buf, sizeof buf, "%d,%s,%s,%.17g,%.17g,%s,%s,%s,%.17g,%.17g,%.17g,%d;", o.id,
                      o.kind.c_str(), o.side.c_str(), o.price, o.lots, o.expiry.c_str(),
                      o.sl.c_str(), o.tp.c_str(), o.trail, o.breakeven, o.extreme, o.group);
        text += buf;
    }
    return text;
}

// The child's account of its orders: "B" when an action begins, "E <orders>" when it has
// ended. Written straight to the file, so what a kill leaves is what was done.
struct OrderLog {
    int fd = -1;
    void Line(const std::string& line) const {
        if (fd < 0) return;
        const std::string l = line + "\n";
        if (write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) _exit(3);
    }
};

// The session the child plays: rounds of every kind of action, each writing something.
void PlaySession(PracticeEnv& e, int rounds, const OrderLog& log = {}) {
    TForm1& f = *e.form;
    // Each action that may change the working orders, between its log lines.
    const auto act = [&](const std::function<void()>& action) {
        log.Line("B");
        action();
        log.Line("E " + OrdersText(f.WorkingOrders().Records()));
    };
    for (int r = 0; r < rounds; ++r) {
        act([&] {
            f.SetCodeText(r % 2 == 0 ? "BBB" : "AAA");
            f.CodeEnter();
        });
        e.AtRow(20 + 7 * r);
        const double price = f.Account().jsj();
        act([&] { f.PlaceOrder({"buy-limit", Fixed2(price - 1), "1", "+2", "2R"}); });
        act([&] { f.PlaceOrder({"sell-stop", Fixed2(price - 30), "1", "", "", "", "", "day"}); });
        act([&] { f.PlaceOrder({"buy-stop", Fixed2(price + 30), "1"}); });
        act([&] { f.CancelOrder(f.WorkingOrders().Orders().back().id); });
        f.SetLotsText("1");
        act([&] { f.TradeKey('A'); }); // 多开
        act([&] { f.SetSideTrailing("3", "long"); });
        act([&] { f.SetSideTakeProfit("+8", "long"); });
        act([&] { f.NextBar(); });
        act([&] { f.NextBar(); });
        f.SetLotsText("2");
        f.SellOpenButton(); // 空开
        f.Chart().AddObject(0, Segment(f.Chart().BarCount() - 4, f.Chart().GetLast("close")));
        e.host.clock.Advance(TForm1::kObjectsSaveDelayMs);
        act([&] { f.NextBar(); });
        f.PrevBar();
        act([&] { f.ReverseButton(); }); // 多平 空开 / 空平 多开
        act([&] { f.SetSideStopLoss("+5", "short"); });
        f.SetSkipBarsText("3");
        act([&] { f.SkipBars(); });
        f.PeriodCommand(wsMin5, 5);
        act([&] { f.NextBar(); });
        f.SetLotsText("1");
        act([&] { f.BuyOpenButton(); });
        act([&] { f.SetSideBreakeven("2", "long"); });
        f.PeriodCommand(wsmin1, 1);
        f.SaveSettingsButton();
        f.SaveWindowFormulas();
        act([&] { f.TradeKey('D'); }); // the long side closed
        act([&] { f.SkipToNextDay(); });
        f.SetLotsText("1");
        act([&] { f.SellCloseButton(); });
        act([&] { f.CloseAllButton(); });
        act([&] { f.CancelAllOrders(); });
        act([&] { f.RandomTraining(); });
        act([&] { f.NextBar(); });
    }
}

// The orders the log holds after each action that ended, and whether the kill came inside
// the next one.
struct LoggedOrders {
    std::vector<std::string> ended;
    bool inside = false;
};
LoggedOrders ReadOrderLog(const std::string& file) {
    LoggedOrders log;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        log.inside = line == "B";
        if (!log.inside) log.ended.push_back(line.size() > 2 ? line.substr(2) : std::string());
    }
    return log;
}

std::set<std::string> OrderIds(const std::string& text) {
    std::set<std::string> ids;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find(';', from);
        ids.insert(text.substr(from, text.find(',', from) - from));
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return ids;
}

// The whole run's log: the orders of the session are the same in every run (each round sets
// its instrument and row before placing any).
LoggedOrders wholeRun;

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
        OrderLog log;
        log.fd = open((dir + "/orders.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        log.Line("E " + OrdersText(child.form->WorkingOrders().Records()));
        PlaySession(child, rounds, log);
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

    // The working orders are those of the moment the kill came at: between two actions the
    // last one's; inside an action those before or after it, or a moment between them (a step
    // writes each fill), made of their orders only.
    LoggedOrders log = ReadOrderLog(dir + "/orders.log");
    if (log.ended.empty()) log.ended.push_back(""); // killed while starting: none yet
    const std::string restored = OrdersText(form.WorkingOrders().Records());
    const std::size_t n = log.ended.size();
    ASSERT_LE(n, wholeRun.ended.size());
    EXPECT_EQ(log.ended.back(), wholeRun.ended[n - 1]) << "the session's orders are the same";
    if (!log.inside) {
        EXPECT_EQ(restored, log.ended.back());
    } else if (restored != log.ended.back() &&
               (n == wholeRun.ended.size() || restored != wholeRun.ended[n])) {
        std::set<std::string> known = OrderIds(log.ended.back());
        if (n < wholeRun.ended.size()) known.merge(OrderIds(wholeRun.ended[n]));
        for (const std::string& id : OrderIds(restored))
            EXPECT_TRUE(known.count(id)) << "order " << id << " in " << restored;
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
    wholeRun = ReadOrderLog(whole.path() + "/orders.log");
    ASSERT_FALSE(wholeRun.inside);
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
