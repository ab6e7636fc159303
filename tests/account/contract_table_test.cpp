#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "account/contract_table.h"
#include "base/sqlite_db.h"
#include "account/sxf.h"
#include "account/sxf_editor.h"
#include "temp_dir.h"

namespace vantor {

extern const char* const kContractTableText;

namespace {

TEST(ContractTable, ProductLettersOfCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"RB2405", "RB"}, {"rb", "RB"},    {"RBL8", "RB"},    {"ICL8", "IC"}, {"rbl9", "RB"},
        {"SR405", "SR"},  {"IF888", "IF"}, {"TL2406", "TL"},  {"TL8", "T"},   {"TLL8", "TL"},
        {"L2409", "L"},   {"LL8", "L"},    {"SH000001", ""},  {"399001", ""}, {"RB24", ""},
        {"", ""},         {"RB-2405", ""}, {"IF2405.CFE", ""}};
    for (auto [code, letters] : cases) EXPECT_EQ(ProductLetters(code), letters) << code;
}

// Every data line of the file is read into the table, once per product, with values an
// account can trade with under both fee kinds.
TEST(ContractTable, EveryLineReadAndUsable) {
    std::stringstream in(kContractTableText);
    std::string line;
    std::size_t dataLines = 0;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') ++dataLines;
    const auto& table = ContractTable();
    EXPECT_EQ(table.size(), dataLines);
    EXPECT_GT(table.size(), 70u);
    std::set<std::string> codes;
    for (const ContractEntry& s : table) {
        EXPECT_TRUE(codes.insert(s.code).second) << s.code;
        EXPECT_EQ(ProductLetters(s.code + "2501"), s.code);
        for (FeeModel m : {phd, pze}) EXPECT_TRUE(IsUsable(ContractParameters(s, m, 0))) << s.code;
        EXPECT_LT(s.marginPercent, 60) << s.code;
    }
    for (const char* known : {"RB", "IF", "IC", "IM", "CU", "M", "SR", "SC", "SI", "T"})
        EXPECT_TRUE(codes.count(known)) << known;
}

// A fee of the account's kind is taken as it is; the other kind is converted at the price.
TEST(ContractTable, FeesInTheAccountsKind) {
    const ContractEntry& rb = *FindContract("RB2405"); // 1 ‱ of turnover, 10 t a lot
    const ContractEntry& m = *FindContract("m2409");   // 1.5 yuan a lot, 10 t a lot
    struct Case {
        const ContractEntry& entry;
        FeeModel mode;
        double price, fee;
    } cases[] = {
        {rb, pze, 3600, 0.0001},
        {rb, phd, 3600, 3.6 / 10000}, // 1 ‱ of 36000 yuan is 3.6 yuan a lot
        {m, phd, 3000, 1.5 / 10000},
        {m, pze, 3000, 1.5 / 30000},
        {m, pze, 0, 1.5 / (m.referencePrice * 10)},
    };
    for (const Case& c : cases) {
        const Rsxf p = ContractParameters(c.entry, c.mode, c.price);
        EXPECT_DOUBLE_EQ(p.fmrf, c.fee) << c.entry.code << c.mode;
        EXPECT_DOUBLE_EQ(p.fMcf, c.fee) << c.entry.code << c.mode;
        EXPECT_DOUBLE_EQ(p.nhycs, 10);
    }
    EXPECT_DOUBLE_EQ(ContractParameters(*FindContract("ICL8"), pze, 0).fBzjbl, 0.14);
}

struct Messages {
    std::vector<std::string> shown;
    Host host() {
        Host h;
        h.message = [this](const std::string& t) { shown.push_back(t); };
        return h;
    }
};

// Without a row the table's values, silently; a stored row wins; a code the table does not
// know keeps the defaults and the message.
TEST(ContractTable, LookUpFallsBackToTheTable) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(EnsureSxfDatabase(dir.path(), error)) << error;
    {
        SqlDatabase db;
        ASSERT_TRUE(db.Open(dir.path() + "/sxf.db", SqlDatabase::Mode::Existing));
        ASSERT_TRUE(db.Exec("INSERT INTO tblsxf VALUES ('IFL8','100','50','1','1','X')"));
    }
    Messages rec;
    TSxf sxf(dir.path());
    sxf.host = rec.host();
    sxf.UsePracticeDefaults();
    ASSERT_TRUE(sxf.getSxf("ICL8"));
    EXPECT_TRUE(sxf.fromTable);
    EXPECT_EQ(sxf.cursxf.sCode, "ICL8");
    EXPECT_DOUBLE_EQ(sxf.cursxf.nhycs, 200);
    EXPECT_DOUBLE_EQ(sxf.cursxf.fBzjbl, 0.14);
    EXPECT_DOUBLE_EQ(sxf.cursxf.fmrf, 0.000023);
    ASSERT_TRUE(sxf.getSxf("IFL8"));
    EXPECT_FALSE(sxf.fromTable);
    EXPECT_DOUBLE_EQ(sxf.cursxf.nhycs, 100);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_FALSE(sxf.getSxf("SH000001"));
    EXPECT_EQ(sxf.cursxf.nhycs, 10);
    EXPECT_EQ(rec.shown.size(), 1u);

    // 费率设置 offers the table's values for codes without a row.
    TSxfEditor ed(dir.path());
    ed.host = rec.host();
    ASSERT_TRUE(ed.LoadCodes({"RB2405", "IFL8"}, {"SH000001"}));
    EXPECT_EQ(ed.RowTexts(0),
              (std::array<std::string, 5>{"RB2405（参考）", "10", "10.00", "1.00", "1.00"}));
    EXPECT_EQ(ed.RowTexts(1),
              (std::array<std::string, 5>{"IFL8", "100.00", "50.00", "1.00", "1.00"}));
    EXPECT_EQ(ed.RowTexts(2), (std::array<std::string, 5>{"SH000001", "0", "0", "0", "0"}));
    ed.feeModel = phd; // per lot at the loaded price: 1 ‱ of 4000 × 10
    ed.quotedCode = "RB2405";
    ed.quote = 4000;
    SxfBoxes boxes;
    ASSERT_TRUE(ed.Query("RB2405", boxes));
    EXPECT_EQ(boxes, (SxfBoxes{"10", "10.00", "4.00", "4.00"}));
    EXPECT_EQ(rec.shown.size(), 1u);
}

} // namespace
} // namespace vantor
