#include "base/text.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Letter case changes ASCII letters only: UTF-8 Chinese, digits and signs pass unchanged.
TEST(Text, CaseAndBlanks) {
    struct Case {
        const char* in;
        const char* trimmed;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {" \t\r\n", "", " \t\r\n", " \t\r\n"},
        {"  rb2405\r\n", "rb2405", "  RB2405\r\n", "  rb2405\r\n"},
        {"\tIfL8 ", "IfL8", "\tIFL8 ", "\tifl8 "},
        {" 螺纹钢 Rb ", "螺纹钢 Rb", " 螺纹钢 RB ", " 螺纹钢 rb "},
        {"a\vb", "a\vb", "A\vB", "a\vb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimBlanks(c.in), c.trimmed) << c.in;
        EXPECT_EQ(TrimView(c.in), c.trimmed) << c.in;
        EXPECT_EQ(UpperAscii(c.in), c.upper) << c.in;
        EXPECT_EQ(LowerAscii(c.in), c.lower) << c.in;
    }
}

TEST(Text, EqualNoCase) {
    EXPECT_TRUE(EqualNoCase("DayData", "daydata"));
    EXPECT_TRUE(EqualNoCase("螺纹Rb", "螺纹rB"));
    EXPECT_FALSE(EqualNoCase("daydata", "daydat"));
    EXPECT_FALSE(EqualNoCase("a[", "A{")); // '[' and '{' differ by the case bit but are no letters
    EXPECT_TRUE(EqualNoCase("", ""));
}

} // namespace
} // namespace vantor
