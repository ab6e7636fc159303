// vantor-cli practice DIR --account NAME [--script FILE] [--shots]
// A practice session without a window on the program folder DIR: the commands of FILE (or
// standard input), one a line, each answered by one JSON line on stdout. The session is
// kept as the window keeps it on closing (settings and account); trade pictures are taken
// only with --shots. Exit 1 when any command failed.

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "practice/practice_script.h"

namespace vantor::cli {

namespace {
// The picture size of a trade, as a window of the desktop would show the chart.
constexpr int kShotWidth = 1200, kShotHeight = 800;
} // namespace

int CmdPractice(int argc, char** argv) {
    Args args = ParseArgs(argc, argv, 0, {"account", "script"}, {"shots"});
    if (!args.error.empty()) return UsageError(args.error);
    if (args.positional.size() != 1) return UsageError("practice takes one program folder DIR");
    auto name = args.get("account");
    if (!name || name->empty()) return UsageError("practice needs --account NAME");
    const std::string dir = args.positional[0];
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return Failure("文件夹不存在：" + dir);

    std::string text;
    if (auto file = args.get("script")) {
        std::ifstream in(*file, std::ios::binary);
        if (!in) return Failure("无法读取脚本：" + *file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    } else {
        std::ostringstream in;
        in << std::cin.rdbuf();
        text = in.str();
    }

    const auto app = OffscreenGuiApplication(); // the chart measures and paints text
    PracticeScriptHost host;
    TForm1 form(dir, *name, host);
    form.SetTradePictures(args.has("shots"));
    form.Startup();
    if (args.has("shots")) form.Chart().SetSize(kShotWidth, kShotHeight);
    for (const std::string& t : host.TakeTexts()) std::cerr << t << "\n";
    const int failed = RunScript(form, host, text, [](const ScriptAnswer& a) {
        std::fwrite(a.json.data(), 1, a.json.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    const bool saved = form.WriteSettings();
    for (const std::string& t : host.TakeTexts()) std::cerr << t << "\n";
    return failed > 0 || !saved ? 1 : 0;
}

} // namespace vantor::cli
