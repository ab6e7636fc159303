// vantor-cli import on the real binary fixtures: the text files it writes load into a store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_support.h"
#include "market/stock.h"
#include "temp_dir.h"

namespace vantor {
namespace {

TEST(CliImport, ConvertsTheDayFixturesIntoLoadableFiles) {
    test::TempDir dir;
    std::filesystem::path into = dir.file("into");
    auto r = test::RunCli(std::string("import '") + VANTOR_TDX_FIXTURES + "' --day --into '" +
                          into.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("数据导出完毕！"), std::string::npos);

    Tstock s;
    s.fileName = (into / "daydata" / "sh000001.txt").string();
    s.setLastrow(1 << 30);
    ASSERT_TRUE(s.loaddata());
    EXPECT_EQ(s.fcount, 5156);
    EXPECT_FALSE(s.serrmessage);
    EXPECT_EQ(s.Fp[0].Srq.str(), "20000214");
    EXPECT_DOUBLE_EQ(s.Fp[0].Spk, 1591.44);

    // Imported again over a file holding a later bar: the bar stays and the summary names
    // every file replaced or merged.
    std::ofstream(into / "daydata" / "sh000001.txt", std::ios::app)
        << "20240919,2723.21,2747.74,2697.78,2736.02,315208389,280536055808\n";
    auto again = test::RunCli(std::string("import '") + VANTOR_TDX_FIXTURES + "' --day --into '" +
                              into.string() + "'");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("其中替换原有文件 2 个，合并 1 个。\n替换：daydata/CF7D0LAO.txt\n"
                             "替换：daydata/CF7D0LLS.txt\n"
                             "合并：daydata/sh000001.txt（保留原有 1 根K线）\n"),
              std::string::npos)
        << again.out;
    Tstock merged;
    merged.fileName = s.fileName;
    merged.setLastrow(1 << 30);
    ASSERT_TRUE(merged.loaddata());
    EXPECT_EQ(merged.fcount, 5157);
}

TEST(CliImport, FailuresExitNonZeroWithAMessage) {
    const char* cases[] = {
        "import /no/such/folder --minute",
        "import " VANTOR_TDX_FIXTURES, // neither --day nor --minute
        "import --day",                // no folder
    };
    for (const char* args : cases) {
        auto r = test::RunCli(args);
        EXPECT_NE(r.exitCode, 0) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

} // namespace
} // namespace vantor
