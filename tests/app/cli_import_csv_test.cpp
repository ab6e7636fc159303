// vantor-cli import-csv: the data file it writes, a refusal that writes nothing, --skip-bad
// and --code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Writes a three-row CSV into a temporary folder and runs import-csv over it four ways. The plain
// run is refused because the third data row has High 1 below Low 3, and it leaves no mindata
// folder. With --skip-bad the two good rows are imported under the file's stem in upper case, and
// --code replaces that stem. A rerun over a file that already holds a later bar reports a merge.
// Malformed calls exit with 2 and print a message.
TEST(CliImportCsv, ConvertsRefusesAndSkipsBadLines) {
    // The process id keeps concurrent runs from sharing a folder, and remove_all clears anything a
    // crashed earlier run left behind.
    auto dir = fs::temp_directory_path() / ("vantor_cli_import_csv_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "if1509.csv") << "Date,Time,Open,High,Low,Close,Volume\n"
                                         "2024-09-27,09:31,1,2,1,2,10\n"
                                         "2024-09-27,09:32,2,3,1,2,10\n"
                                         "2024-09-27,09:33,2,1,3,2,10\n";
    const std::string file = "'" + (dir / "if1509.csv").string() + "'";
    const std::string into = " --into '" + (dir / "prog").string() + "'";

    auto refused = test::RunCli("import-csv " + file + into);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("if1509.csv 第4行：最高价低于最低价"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(dir / "prog" / "mindata"));

    auto skipped = test::RunCli("import-csv " + file + into + " --skip-bad");
    ASSERT_EQ(skipped.exitCode, 0) << skipped.err;
    // Three data rows minus one skipped leaves the 2 one-minute bars reported here.
    EXPECT_NE(skipped.out.find("2 根1分钟K线，跳过错误数据 1 行"), std::string::npos)
        << skipped.out;
    EXPECT_TRUE(fs::exists(dir / "prog" / "mindata" / "IF1509.txt"));

    auto coded = test::RunCli("import-csv " + file + into + " --skip-bad --code IF");
    ASSERT_EQ(coded.exitCode, 0) << coded.err;
    EXPECT_TRUE(fs::exists(dir / "prog" / "mindata" / "IF.txt"));
    // The code is written upper-cased.
    auto lower = test::RunCli("import-csv " + file + into + " --skip-bad --code rb");
    ASSERT_EQ(lower.exitCode, 0) << lower.err;
    EXPECT_TRUE(fs::exists(dir / "prog" / "mindata" / "RB.txt"));
    EXPECT_FALSE(fs::exists(dir / "prog" / "mindata" / "rb.txt"));
    // Imported again over a file holding a later bar: the bar is kept and the line says so.
    std::ofstream(dir / "prog" / "mindata" / "RB.txt", std::ios::app)
        << "20240927,1500,5,5,5,5,5,5\n";
    // The appended 15:00 bar is later than the CSV's last bar at 09:33, so the merge keeps it and
    // reports 1 original bar kept.
    auto again = test::RunCli("import-csv " + file + into + " --skip-bad --code rb");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("与原有文件合并（保留原有 1 根K线）"), std::string::npos) << again.out;

    // The three calls are: no file at all, a --code that climbs out of the folder, and --into with
    // no value after it.
    for (const char* args : {"import-csv", "import-csv a.csv --code ../x", "import-csv --into"}) {
        auto r = test::RunCli(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace vantor
