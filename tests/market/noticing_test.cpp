// Reading that a small slip would spoil unnoticed: decimal commas under each separator that
// leaves the comma free, the leap days of century years, the files of one code imported
// together whatever the letter case of their names, and floats kept in the count slot of TDX
// records read as floats.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "market/csv_import.h"
#include "market/csv_reader.h"
#include "market/tdx_records.h"
#include "test_files.h"

using namespace vantor;
using namespace vantor::test;

namespace {

TEST(CsvDecimalCommas, ReadUnderEverySeparatorButTheComma) {
    struct Case {
        const char* what;
        char separator;
        bool ok;
        const char* line; // the data-file line read
    };
    const Case cases[] = {
        {"semicolons", ';', true,
         "20240927,3550.2000,3552.5000,3549.0000,3550.7500,0.0000,0.0000\n"},
        {"tabs", '\t', true, "20240927,3550.2000,3552.5000,3549.0000,3550.7500,0.0000,0.0000\n"},
        {"pipes", '|', true, "20240927,3550.2000,3552.5000,3549.0000,3550.7500,0.0000,0.0000\n"},
        // Under commas "3550,2" is two fields: the prices fall one field later and the
        // high (2) is below the low, so the line is refused.
        {"commas", ',', false, ""},
    };
    for (const Case& c : cases) {
        const std::string s(1, c.separator);
        const std::string csv = "date" + s + "open" + s + "high" + s + "low" + s + "close\n" +
                                "20240927" + s + "3550,2" + s + "3552,5" + s + "3549" + s +
                                "3550,75\n";
        TCsvReader reader(CsvReadOptions{});
        std::string text;
        const bool ok = reader.Add(csv, "t.csv") && reader.Finish(text);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << reader.FErrorString;
        EXPECT_EQ(text, c.line) << c.what;
    }
}

TEST(CsvDates, LeapDaysOfCenturyYears) {
    struct Case {
        const char* field;
        int date; // 0: refused
    };
    const Case cases[] = {
        {"1900-02-29", 0},        {"2000-02-29", 20000229}, {"2100-02-29", 0},
        {"2400-02-29", 24000229}, {"2024-02-29", 20240229}, {"2023-02-29", 0},
        {"2000-02-30", 0},        {"1900-02-28", 19000228},
    };
    for (const Case& c : cases) {
        int time = 0;
        EXPECT_EQ(CsvDateOf(c.field, time), c.date) << c.field;
    }
}

TEST(CsvImport, FilesOfOneCodeInAnyLetterCaseMakeOneInstrument) {
    ScratchDir dir;
    WriteFile(dir / "a/if1509.csv", "date,open,high,low,close\n20240925,1,1,1,1\n");
    WriteFile(dir / "b/If1509.CSV", "date,open,high,low,close\n20240926,2,2,2,2\n");
    WriteFile(dir / "c/IF1509.csv", "date,open,high,low,close\n20240927,3,3,3,3\n");
    WriteFile(dir / "c/rb.csv", "date,open,high,low,close\n20240927,4,4,4,4\n");
    CsvImportOptions options;
    options.files = {(dir / "a/if1509.csv").string(), (dir / "c/rb.csv").string(),
                     (dir / "b/If1509.CSV").string(), (dir / "c/IF1509.csv").string()};
    options.sProgramDir = (dir / "prog").string();
    std::vector<CsvImportResult> results;
    std::string error;
    ASSERT_TRUE(RunCsvImport(options, {}, nullptr, results, error)) << error;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].sCode, "IF1509");
    EXPECT_EQ(results[0].sources.size(), 3u);
    EXPECT_EQ(results[0].nBars, 3u);
    EXPECT_EQ(results[0].sTarget, (dir / "prog/daydata/IF1509.txt").generic_string());
    EXPECT_EQ(results[1].sCode, "RB");
    EXPECT_EQ(ReadFile(dir / "prog/daydata/IF1509.txt"),
              "20240925,1.0000,1.0000,1.0000,1.0000,0.0000,0.0000\n"
              "20240926,2.0000,2.0000,2.0000,2.0000,0.0000,0.0000\n"
              "20240927,3.0000,3.0000,3.0000,3.0000,0.0000,0.0000\n");
}

TEST(TdxRecords, CountSlotHoldingAFloatIsReadAsThatFloat) {
    struct Case {
        float count;
        double value;
    };
    const Case cases[] = {
        {1.0f, 1},       {1.5f, 1.5},     {12345.75f, 12345.75},
        {-2.25f, -2.25}, {3.0e9f, 3.0e9}, {16777216.0f, 16777216},
        {0.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TdxCountSlot(std::bit_cast<std::uint32_t>(c.count)), c.value) << c.count;
    }
}

} // namespace
