// The parameter-adjustment rows: INPUT lines rewritten on every change, values kept in
// their ranges, defaults restored, and the window rerun with the new value.

#include <gtest/gtest.h>

#include "chart/document/param_adjust.h"
#include "chart/tgp.h"

namespace vantor {
namespace {

// Two INPUT parameters whose arguments are min, max, default and current value: N runs 1..100 with
// default and value 20, P runs 1..10 with default 2 and value 3. A averages close over N bars; B
// is constantly P, so the last value of B shows P directly.
const char kFormula[] = "TECHNAME:=T;\n"
                        "N:=INPUT(1,100,20,20);\n"
                        "P:=INPUT(1,10,2,3);\n"
                        "A:MA(CLOSE,N);\n"
                        "B:CLOSE*0+P;\n";

// Each test gets a chart whose 60 bars all take i (0..59) as open, high, low, close and volume,
// and whose dates count up from 20200101; window 1 runs kFormula.
class ParamAdjustTest : public ::testing::Test {
protected:
    TGP chart;
    void SetUp() override {
        chart.SetSize(600, 400);
        chart.UseMainWindowSettings();
        chart.ClearData();
        std::vector<double> c, d;
        for (int i = 0; i < 60; ++i) {
            c.push_back(i);
            d.push_back(20200101 + i);
        }
        chart.AddALL("date", d.data(), 60, false);
        for (const char* s : {"open", "high", "low", "close"}) chart.AddALL(s, c.data(), 60, false);
        chart.AddALL("vol", c.data(), 60, true);
        // The ASSERT ends SetUp, and with it the test, when the formula fails to compile into
        // window 1.
        ASSERT_TRUE(chart.SetWFCString(1, kFormula));
    }
    ChartWindow& Window() { return *chart.GS()[1]; }
    // Finds the first line that follows a newline and starts with `start`. Because it searches for
    // "\n" + start, the text's very first line is never matched.
    std::string LineOf(const std::string& text, const std::string& start) {
        size_t p = text.find("\n" + start);
        std::string line = text.substr(p + 1, text.find('\n', p + 1) - p - 1);
        // Dropping a trailing '\r' lets texts with CRLF line ends compare equal to the expected
        // lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
};

TEST_F(ParamAdjustTest, RowsShowNameValueAndRange) {
    ParamAdjust adj(chart, Window());
    ASSERT_EQ(adj.Rows().size(), 2u);
    EXPECT_EQ(adj.Rows()[0].label, "N:");
    EXPECT_EQ(adj.Rows()[1].label, "P:");
    const Param& p = adj.Rows()[1].param;
    EXPECT_EQ(std::vector<int>({p.min1, p.max1, p.def1, p.val1}), std::vector<int>({1, 10, 2, 3}));
}

TEST_F(ParamAdjustTest, TypedValueRewritesItsLineAndRerunsTheWindow) {
    ParamAdjust adj(chart, Window());
    EXPECT_EQ(adj.SetTyped(0, "30"), 30);
    EXPECT_EQ(LineOf(adj.Text(), "N:"), "N:=INPUT(1,100,20,30);");
    // With N = 30 the average on the last bar covers closes 30..59, so it is (30 + 59) / 2 = 44.5.
    EXPECT_EQ(Window().prog()->GetLast("a"), (59 + 30) / 2.0); // MA of 30 consecutive numbers
    EXPECT_EQ(chart.FormulaText(1), adj.Text());
}

TEST_F(ParamAdjustTest, OutOfRangeIsClampedAndNonNumbersKeepTheValue) {
    struct Case {
        size_t row;
        const char* typed;
        int used;
        const char* line;
    };
    // 500 clamps to the maximum 100, while 0 and a huge negative clamp to the minimum 1. Empty
    // text, letters or trailing letters keep P at 3. Spaces around a number are accepted, as " 8 "
    // shows.
    const Case cases[] = {
        {0, "500", 100, "N:=INPUT(1,100,20,100);"},
        {0, "0", 1, "N:=INPUT(1,100,20,1);"},
        {0, "-99999999999999", 1, "N:=INPUT(1,100,20,1);"},
        {1, "abc", 3, "P:=INPUT(1,10,2,3);"},
        {1, "", 3, "P:=INPUT(1,10,2,3);"},
        {1, "7x", 3, "P:=INPUT(1,10,2,3);"},
        {1, " 8 ", 8, "P:=INPUT(1,10,2,8);"},
    };
    for (const Case& c : cases) {
        ParamAdjust adj(chart, Window());
        EXPECT_EQ(adj.SetTyped(c.row, c.typed), c.used) << c.typed;
        EXPECT_EQ(LineOf(chart.FormulaText(1), c.line[0] == 'N' ? "N:" : "P:"), c.line) << c.typed;
        EXPECT_EQ(adj.Rows()[c.row].param.val1, c.used);
        // Reloading kFormula puts both values back, so the next case starts from N = 20 and P = 3.
        chart.SetWFCString(1, kFormula);
    }
}

TEST_F(ParamAdjustTest, RestoreDefaultsRewritesEveryRow) {
    ParamAdjust adj(chart, Window());
    adj.SetValue(0, 30);
    adj.RestoreDefaults();
    EXPECT_EQ(LineOf(adj.Text(), "N:"), "N:=INPUT(1,100,20,20);");
    EXPECT_EQ(LineOf(adj.Text(), "P:"), "P:=INPUT(1,10,2,2);");
    // B is CLOSE*0+P, so after the defaults are restored its last value is P's default, 2.
    EXPECT_EQ(Window().prog()->GetLast("b"), 2);
}

// Only the four numbers of the INPUT call change; its description, the ";" and whatever
// follows stay, so the rewritten text still compiles.
TEST(RewriteInputLine, OnlyALineStartingWithTheUpperCaseLabel) {
    // The fields follow the order of the INPUT arguments: min 1, max 100, default 20, value 25.
    // The lower-case "n:" line stays untouched, because the label matched is "N:".
    Param p{"n", 1, 100, 20, 25};
    const std::pair<const char*, const char*> cases[] = {
        {"n:=input(1,100,20,20);\r\nX:N;", "n:=input(1,100,20,20);\r\nX:N;"},
        {"A:1;\r\nN:=INPUT(1,100,20,20,'x');\r\nX:N;",
         "A:1;\r\nN:=INPUT(1,100,20,25,'x');\r\nX:N;"},
        {"N:=INPUT(2,200,12,12,'Param日快线(短)');{短期}\n",
         "N:=INPUT(1,100,20,25,'Param日快线(短)');{短期}\n"},
        {"N:=input(1,100,20,20);", "N:=input(1,100,20,25);"},
        {"N:=5;\nX:N;", "N:=INPUT(1,100,20,25)\nX:N;"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(RewriteInputLine(in, "N:", p), out) << in;
}

} // namespace
} // namespace vantor
