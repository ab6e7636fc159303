// libFuzzer target: arbitrary bytes as a `vantor-cli practice` script, run line by line on
// the practice controller over a small program folder made once:
//   1. nothing crashes, whatever the words and numbers;
//   2. every command line gets exactly one answer, a JSON object on one line;
//   3. the script's count of failed commands is that of the answers saying "ok":false.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "chart_gui.h"
#include "fuzz_temp.h"
#include "practice/practice_script.h"

namespace {

using namespace vantor;

// Two instruments of forty one-minute bars over two days, and the account's settings.
const std::string& Folder() {
    static const std::string dir = [] {
        const std::string d = fuzz::TempFolder() + "/home";
        std::filesystem::create_directories(d + "/mindata");
        for (const char* code : {"AAA", "BBB"}) {
            std::FILE* f = std::fopen((d + "/mindata/" + code + ".txt").c_str(), "wb");
            for (int i = 0; f && i < 40; ++i) {
                const double o = 100 + (i % 9) * 2 + (code[0] == 'B' ? 1000 : 0);
                std::fprintf(f, "%d,%04d,%.2f,%.2f,%.2f,%.2f,100,0\n", 20240102 + i / 20,
                             931 + i % 20, o, o + 3, o - 3, o + 1);
            }
            if (f) std::fclose(f);
        }
        std::FILE* c = std::fopen((d + "/config.ini").c_str(), "wb");
        if (c) {
            std::fputs(
                "[系统设置]\n账户名称=fuzz\n[fuzz]\n股票代码=AAA\n周期=0\n初始资金=1000000\n", c);
            std::fclose(c);
        }
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartGui();
    const std::string text(reinterpret_cast<const char*>(data), size);
    PracticeScriptHost host;
    TForm1 form(Folder(), "fuzz", host);
    form.SetTradePictures(false);
    form.Startup();
    host.TakeTexts();
    int answers = 0, failed = 0;
    const int reported = RunScript(form, host, text, [&](const ScriptAnswer& a) {
        ++answers;
        failed += a.ok ? 0 : 1;
        if (a.json.empty() || a.json.front() != '{' || a.json.back() != '}' ||
            a.json.find('\n') != std::string::npos)
            __builtin_trap();
    });
    if (reported != failed) __builtin_trap();
    // Commands are the lines that hold more than blanks and a comment.
    int commands = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r\v\f") != std::string::npos) ++commands;
        from = end + 1;
    }
    if (answers != commands) __builtin_trap();
    return 0;
}
