// vantor [--home DIR] [--account NAME] [--screenshot FILE [--steps N]]
// The desktop program. Without --home the program folder is the executable's folder when it
// holds data, else ~/.local/share/vantor seeded with the sample data. --screenshot starts the
// real window (offscreen when there is no display), steps N bars (default 20), saves a PNG of
// the whole window, prints its path and exits.
// With VANTOR_STARTUP_TIMES set, the time each part of the start took (Qt, the window with the
// formula library's tree, the data and formulas, the first paint) goes to stderr; set to "exit",
// the program then quits.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <time.h>
#include <unistd.h>

#include "market/data_files.h"
#include "practice/program_folder.h"
#include "practice/settings.h"
#include "ui/chart_widget.h"
#include "ui/first_start_dialog.h"
#include "ui/main_window.h"
#include "ui/translations.h"

namespace {

struct Options {
    std::string home, account, screenshot;
    int steps = 20;
};

int Usage(const char* error) {
    std::fprintf(stderr,
                 "vantor: %s\nusage: vantor [--home DIR] [--account NAME] "
                 "[--screenshot FILE [--steps N]]\n",
                 error);
    return 2;
}

std::string LoginName() {
    if (const char* u = std::getenv("USER"); u && *u) return u;
    if (const char* l = getlogin()) return l;
    return "trainee";
}

std::string FirstExisting(std::initializer_list<QString> candidates) {
    for (const QString& c : candidates)
        if (QFileInfo::exists(c)) return QDir::cleanPath(c).toStdString();
    return {};
}

// Wall-clock and CPU time of the parts of the start, printed when VANTOR_STARTUP_TIMES is set.
class StartupTimes {
public:
    StartupTimes() : on_(std::getenv("VANTOR_STARTUP_TIMES") != nullptr) { Mark(nullptr); }
    bool ExitAfterPaint() const {
        const char* v = std::getenv("VANTOR_STARTUP_TIMES");
        return v && !std::strcmp(v, "exit");
    }
    void Mark(const char* part) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        const double cpu = ts.tv_sec + ts.tv_nsec / 1e9;
        if (on_ && part)
            std::fprintf(stderr, "startup: %-28s %6.3f s wall %6.3f s cpu\n", part, wall - wall_,
                         cpu - cpu_);
        if (!part) first_ = wall, firstCpu_ = cpu;
        wall_ = wall;
        cpu_ = cpu;
    }
    void Total() {
        if (on_)
            std::fprintf(stderr, "startup: %-28s %6.3f s wall %6.3f s cpu\n", "total",
                         wall_ - first_, cpu_ - firstCpu_);
    }

private:
    bool on_;
    double first_ = 0, firstCpu_ = 0, wall_ = 0, cpu_ = 0;
};

// Notes the first paint event the chart receives.
struct ChartPaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && dynamic_cast<vantor::ChartWidget*>(watched))
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    StartupTimes times;
    Q_INIT_RESOURCE(icons);
    Options opt;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string steps;
        if (!std::strcmp(argv[i], "--home")) {
            if (!value(opt.home)) return Usage("--home needs a folder");
        } else if (!std::strcmp(argv[i], "--account")) {
            if (!value(opt.account)) return Usage("--account needs a name");
        } else if (!std::strcmp(argv[i], "--screenshot")) {
            if (!value(opt.screenshot)) return Usage("--screenshot needs a file");
        } else if (!std::strcmp(argv[i], "--steps")) {
            if (!value(steps)) return Usage("--steps needs a number");
            char* end = nullptr;
            long n = std::strtol(steps.c_str(), &end, 10);
            if (*end || n < 0 || n > 100000)
                return Usage("--steps needs a number from 0 to 100000");
            opt.steps = static_cast<int>(n);
        } else {
            return Usage((std::string("unknown option ") + argv[i]).c_str());
        }
    }
    const bool screenshot = !opt.screenshot.empty();
    if (screenshot && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName("vantor");
    QApplication::setWindowIcon(QIcon(":/vantor/vantor.svg"));
    vantor::InstallQtChinese();
    times.Mark("Qt and translations");
    const QString exeDir = QCoreApplication::applicationDirPath();
    const std::string sample =
        FirstExisting({exeDir + "/../share/vantor/sample", QStringLiteral(VANTOR_SOURCE_SAMPLE)});
    const std::string help =
        FirstExisting({exeDir + "/../share/vantor/help.html", QStringLiteral(VANTOR_SOURCE_HELP)});

    std::string error;
    const std::string home =
        vantor::ResolveProgramFolder(opt.home, exeDir.toStdString(), sample, error);
    if (!error.empty()) std::fprintf(stderr, "vantor: %s\n", error.c_str());

    vantor::ConfigFile config(vantor::FindPathNoCase(home, vantor::kConfigFileName));
    std::string account = opt.account;
    if (account.empty()) account = config.AccountName();
    if (account.empty()) {
        // First start: the account's name and the funds it starts with.
        // The instrument is chosen first, so that the funds offered can buy one lot of it.
        account = LoginName();
        std::mt19937 random{std::random_device{}()};
        const vantor::FirstInstrument first = vantor::PickFirstInstrument(home, 0, random);
        std::string funds = vantor::FundsChoices(first.margin).front();
        if (!screenshot) {
            vantor::FirstStartDialog ask(account, first);
            if (ask.exec() != QDialog::Accepted) return 0;
            if (!ask.Name().empty()) account = ask.Name();
            if (!ask.Funds().empty()) funds = ask.Funds();
        }
        auto write = [&](const std::string& section, const char* key, const std::string& v) {
            if (!config.WriteKey(section, key, v, error))
                std::fprintf(stderr, "vantor: %s\n", error.c_str());
        };
        write(vantor::kSystemSection, "账户名称", account);
        if (config.ReadKey(account, "初始资金").empty()) write(account, "初始资金", funds);
        if (!first.code.empty() && config.ReadKey(account, "股票代码").empty())
            write(account, "股票代码", first.code);
    }

    times.Mark("program folder and config");
    vantor::MainWindow window(home, account, screenshot);
    times.Mark("window and library tree");
    window.Form().SetHelpFile(help);
    if (!screenshot) window.RestoreWindowGeometry();
    window.show();
    times.Mark("window shown");
    window.Start();
    times.Mark("data and formulas");
    if (std::getenv("VANTOR_STARTUP_TIMES")) {
        // Runs the event loop until the chart has painted once.
        ChartPaintWatch watch;
        app.installEventFilter(&watch);
        for (int i = 0; i < 500 && !watch.painted; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        app.removeEventFilter(&watch);
        times.Mark("first paint");
        times.Total();
        if (times.ExitAfterPaint()) return 0;
    }
    if (!screenshot) return app.exec();

    QApplication::processEvents();
    for (int i = 0; i < opt.steps; ++i) window.Form().NextBar();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromStdString(opt.screenshot))) {
        std::fprintf(stderr, "vantor: 无法写入图像文件: %s\n", opt.screenshot.c_str());
        return 1;
    }
    std::printf(
        "%s\n",
        QFileInfo(QString::fromStdString(opt.screenshot)).absoluteFilePath().toStdString().c_str());
    window.close();
    return 0;
}
