// vantor-cli practice: a scripted session on the IML8 minute sample, answered command by
// command, against a trade worked out by hand; bad commands and an empty program folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/sqlite_db.h"
#include "account/sxf.h"
#include "cli_support.h"
#include "temp_dir.h"

namespace vantor {
namespace {

using test::RunCli;

// One answer line: the raw text of a field's value (a number, true/false, or a string with
// its quotes), "" when the field is missing.
std::string Field(const std::string& line, const std::string& name) {
    // The key includes the quotes and the colon, so asking for "long" cannot match "longAvg".
    const std::string key = "\"" + name + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return {};
    // For a line holding "price":5215,"funds":... the value starts right after the colon and ends
    // at the next comma or closing brace, giving "5215".
    std::size_t from = at + key.size(), to = from;
    if (line[from] == '"') {
        // A string value keeps its quotes, because the end lies one past the closing quote. This
        // is why the tests compare against values such as "\"IML8\"".
        to = line.find('"', from + 1) + 1;
    } else if (line[from] == '[') {
        // An array value, such as messages, is returned with its brackets so the tests can search
        // inside it.
        to = line.find(']', from) + 1;
    } else {
        to = line.find_first_of(",}", from);
    }
    return line.substr(from, to - from);
}

// Only text ended by a newline is counted, so a final fragment with no newline is not returned as
// a line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    return lines;
}

// Each Session owns a separate temporary program folder, so every test starts from an empty folder
// unless Sample fills it.
struct Session {
    test::TempDir dir;
    // Parent folders are created first, and binary mode writes the text byte for byte, with no
    // newline translation.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.path() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The IML8 minute sample and an account of 1,000,000 with the confirmations hidden.
    void Sample() {
        std::filesystem::create_directories(dir.path() + "/mindata");
        std::filesystem::copy_file(std::string(VANTOR_SAMPLE_DIR) + "/mindata/IML8.txt",
                                   dir.path() + "/mindata/IML8.txt");
        Write("config.ini", "[系统设置]\n账户名称=trainee\n[trainee]\n初始资金=1000000\n"
                            "股票代码=IML8\n周期=0\ntips=1\n");
        // Contract parameters of round figures for the trade worked by hand: multiplier 10,
        // margin 100 %, fees 6 ‱ of the turnover.
        std::string error;
        // The fee database has to exist before it is opened in Existing mode and the contract row
        // is inserted.
        ASSERT_TRUE(EnsureSxfDatabase(dir.path(), error)) << error;
        SqlDatabase db;
        ASSERT_TRUE(db.Open(SxfDatabasePath(dir.path()), SqlDatabase::Mode::Existing));
        ASSERT_TRUE(db.Run("INSERT INTO tblsxf VALUES (?,?,?,?,?,?)",
                           {"IML8", "10", "100", "6", "6", "IML8ROW"}));
    }
    // Every call overwrites drill.txt, so a Session can run several scripts one after another.
    test::CliResult Run(const std::string& script, const std::string& extra = "") {
        const std::string file = Write("drill.txt", script);
        return RunCli("practice '" + dir.path() + "' --account trainee --script '" + file + "'" +
                      extra);
    }
};

// Runs 32 commands and checks the JSON answer line each one prints. The leading comment line gets
// no answer, and the trailing comment after a step is ignored. The answers are read by index: load
// 4, step 5, buy 9, the stop-out step 10, status 11 and so on, down to the final answer command at
// 31.
TEST(CliPractice, EveryCommandAnsweredWithTheAccountAfterIt) {
    Session s;
    s.Sample();
    const auto r = s.Run("# a drill on IML8\n"
                         "answer yes\n"
                         "mode close\n"
                         "fee turnover\n"
                         "slip 0\n"
                         "load IML8 min row=12959\n"
                         "step\n"
                         "lots 1\n"
                         "stop 5205\n"
                         "autostop on\n"
                         "buy\n"
                         "step   # the 09:31 bar opens at 5188, below the stop\n"
                         "status\n"
                         "period 5m\n"
                         "period 1m\n"
                         "back\n"
                         "step 2\n"
                         "skip 3\n"
                         "nextday\n"
                         "autostop off\n"
                         "short\n"
                         "reverse\n"
                         "sell\n"
                         "slip 10000\n"
                         "short\n"
                         "cover\n"
                         "buy\n"
                         "flat\n"
                         "fee lot\n"
                         "mode open\n"
                         "step\n"
                         "step\n"
                         "answer no\n");
    // Both streams are printed so that a failure shows what the session said.
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    // 32 is the number of command lines in the script; every one of them must answer ok.
    ASSERT_EQ(lines.size(), 32u) << r.out;
    for (const std::string& l : lines) EXPECT_EQ(Field(l, "ok"), "true") << l;
    auto at = [&](std::size_t i) { return lines.at(i); };

    struct Expect {
        std::size_t line;
        const char* field;
        const char* value;
    };
    // After the buy, equity is funds plus margin, 947818.71 + 52150 = 999968.71. After the stop,
    // funds become 947818.71 + 52150 − 270 − 31.128 = 999667.582, printed as 999667.58.
    const Expect expected[] = {
        // The load shows the 14:59 bar by its open; the step shows 15:00 whole.
        {4, "cmd", "\"load IML8 min row=12959\""},
        {4, "code", "\"IML8\""},
        {4, "period", "\"1m\""},
        {4, "date", "\"20240226\""},
        {4, "time", "\"1459\""},
        {4, "price", "5217.4"},
        {5, "time", "\"1500\""},
        {5, "price", "5215"},
        {5, "funds", "1000000"},
        // buy 1 at 5215 (multiplier 10, margin 100 %, fee 0.0006 of the turnover): margin
        // 52150, fee 31.29, funds 1000000 − 52150 − 31.29.
        {9, "long", "1"},
        {9, "longAvg", "5215"},
        {9, "margin", "52150"},
        {9, "funds", "947818.71"},
        {9, "equity", "999968.71"},
        {9, "floating", "0"},
        // The stop: the bar opens at 5188 across 5205 and closes there, not at 5205: result
        // (5188 − 5215) × 10 = −270, fee 5188 × 10 × 0.0006 = 31.128; then valued at the
        // bar's close 5199.6.
        {10, "date", "\"20240227\""},
        {10, "time", "\"0931\""},
        {10, "long", "0"},
        {10, "price", "5199.6"},
        {10, "funds", "999667.58"},
        {10, "equity", "999667.58"},
        {10, "margin", "0"},
        {12, "period", "\"5m\""},
        {13, "period", "\"1m\""},
        {14, "date", "\"20240226\""}, // back to 15:00
        {14, "time", "\"1500\""},
        {15, "time", "\"0932\""},     // step 2
        {16, "time", "\"0935\""},     // skip 3
        {17, "date", "\"20240228\""}, // nextday
        {17, "time", "\"0931\""},
    };
    for (const Expect& x : expected) EXPECT_EQ(Field(at(x.line), x.field), x.value) << at(x.line);
    // Cutting everything before "ok" drops the leading fields, including the echoed command, which
    // differs between step and status.
    auto state = [](const std::string& l) { return l.substr(l.find("\"ok\"")); };
    EXPECT_EQ(state(at(11)), state(at(10))) << "status repeats the state";

    // short, reverse, sell: one lot each way, flat at the end.
    EXPECT_EQ(Field(at(19), "short"), "1");
    // Reverse turns the short lot into a long lot, and sell then closes it.
    EXPECT_EQ(Field(at(20), "short"), "0");
    EXPECT_EQ(Field(at(20), "long"), "1");
    EXPECT_EQ(Field(at(21), "long"), "0");
    // With one point of slippage the short opens a point below the price.
    const double price = std::stod(Field(at(23), "price"));
    // The price is read from the same answer, so the test holds whatever bar the session is on.
    EXPECT_DOUBLE_EQ(std::stod(Field(at(23), "shortAvg")), price - 1);
    EXPECT_EQ(Field(at(24), "short"), "0");
    EXPECT_EQ(Field(at(26), "long"), "0"); // flat
    // 二踢脚: the next bar by its open, then the same bar whole.
    EXPECT_NE(Field(at(29), "time"), Field(at(28), "time"));
    EXPECT_EQ(Field(at(30), "time"), Field(at(29), "time"));
    EXPECT_EQ(Field(at(29), "price"), Field(at(29), "price"));

    // The journal holds the stop's close at the open.
    const auto journal = RunCli("journal '" + s.dir.path() + "' --account trainee");
    EXPECT_NE(journal.out.find("多平"), std::string::npos);
    EXPECT_NE(journal.out.find("5188.00"), std::string::npos) << journal.out;
}

// Each bad command answers ok false with its own message, yet the script keeps running. The
// session stays on IML8, the closing status answers ok, and the run as a whole exits with 1.
TEST(CliPractice, BadCommandsAnswerFalseAndTheScriptGoesOn) {
    Session s;
    s.Sample();
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"jump 3", "未知命令：jump"},
        {"lots abc", "数值不对：abc"},
        {"stop", "缺少数值：stop"},
        {"step 0", "数值不对：0"},
        {"mode fast", "mode 只能是 close 或 open"},
        {"load NOPE", "不存在"},
        {"period 7m", "周期不对：7m"},
        {"sell", "买卖数量不对！"},
        {"reverse", "当前没有持仓，无法反手"},
    };
    // The load comes first so that every later command fails for its own reason and not for a
    // missing instrument.
    std::string script = "load IML8 min row=100\n";
    for (const Case& c : cases) script += std::string(c.line) + "\n";
    script += "status\n";
    const auto r = s.Run(script);
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> lines = Lines(r.out);
    // The answers are one per case plus one for the load and one for the status.
    ASSERT_EQ(lines.size(), std::size(cases) + 2) << r.out;
    EXPECT_EQ(Field(lines[0], "ok"), "true");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string& l = lines[i + 1];
        EXPECT_EQ(Field(l, "ok"), "false") << l;
        EXPECT_NE(Field(l, "messages").find(cases[i].message), std::string::npos) << l;
        EXPECT_EQ(Field(l, "code"), "\"IML8\"") << "the session stays on the instrument";
    }
    EXPECT_EQ(Field(lines.back(), "ok"), "true");
}

// Sample is never called, so the folder has no config, no data and no fee database. Status still
// answers ok with an empty code. Load fails because the file does not exist, and step and buy fail
// because nothing is loaded. stderr says there are no data files.
TEST(CliPractice, EmptyProgramFolderFailsEachCommandWithItsReason) {
    Session s;
    const auto r = s.Run("status\nload IML8\nstep\nbuy\n");
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out << r.err;
    EXPECT_EQ(Field(lines[0], "ok"), "true");
    EXPECT_EQ(Field(lines[0], "code"), "\"\"");
    EXPECT_NE(Field(lines[1], "messages").find("不存在"), std::string::npos) << lines[1];
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(Field(lines[i], "ok"), "false");
    EXPECT_NE(Field(lines[3], "messages").find("尚未载入！"), std::string::npos) << lines[3];
    EXPECT_NE(r.err.find("没有数据文件"), std::string::npos) << r.err;
}

// Runs the same buy and sell twice. Only the run with --shots may leave pictures in log, one for
// each of the two trades.
TEST(CliPractice, PicturesOnlyWhenAsked) {
    for (const bool shots : {false, true}) {
        Session s;
        s.Sample();
        const auto r = s.Run("load IML8 min row=100\nlots 1\nbuy\nsell\n", shots ? " --shots" : "");
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        int pictures = 0;
        std::error_code ec;
        // The error_code form does not throw when log is missing; it gives an empty iteration,
        // which counts as 0 pictures.
        for (const auto& e : std::filesystem::directory_iterator(s.dir.path() + "/log", ec))
            pictures += e.path().extension() == ".jpg";
        EXPECT_EQ(pictures, shots ? 2 : 0);
    }
}

TEST(CliPractice, BadCallsAreRefused) {
    Session s;
    // A missing --account or a missing folder is a usage error and gives 2. A folder or script
    // that does not exist gives 1.
    EXPECT_EQ(RunCli("practice '" + s.dir.path() + "'").exitCode, 2);
    EXPECT_EQ(RunCli("practice --account trainee").exitCode, 2);
    EXPECT_EQ(RunCli("practice '" + s.dir.path() + "/none' --account trainee").exitCode, 1);
    EXPECT_EQ(RunCli("practice '" + s.dir.path() + "' --account trainee --script '" + s.dir.path() +
                     "/none.txt'")
                  .exitCode,
              1);
}

} // namespace
} // namespace vantor
