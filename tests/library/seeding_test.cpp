// What a new library shows a trader: the categories in their order, and the formulas a trader
// looks for under the category where they belong.

#include <gtest/gtest.h>

#include "library/formula_library.h"
#include "library/library_seed.h"
#include "temp_dir.h"

namespace vantor::test {
namespace {

TEST(LibrarySeeding, CategoriesInOrderAndFormulasWhereATraderLooks) {
    TempDir dir;
    TFormulaLibrary lib;
    ASSERT_EQ(lib.Open(dir.file(kLibraryFile)), TFormulaLibrary::OpenResult::Created)
        << lib.error();
    EXPECT_EQ(lib.Categories(), (std::vector<std::string>{"趋势", "均线", "摆动", "量能", "通道",
                                                          "形态", "交易系统", "分时", "其他"}));
    // Built-ins and shipped formulas of every category; the prefixes COLOR_ and TRADE_ name
    // K-line patterns and trading systems.
    struct Case {
        const char* name;
        const char* category;
    };
    const Case cases[] = {
        {"MACD", "趋势"}, {"DMI", "趋势"},       {"SAR", "趋势"},        {"ADX", "趋势"},
        {"MA", "均线"},   {"EXPMA", "均线"},     {"BBI", "均线"},        {"RSI", "摆动"},
        {"KDJ", "摆动"},  {"CCI", "摆动"},       {"ATR", "摆动"},        {"SKDJ", "摆动"},
        {"VOL", "量能"},  {"OBV", "量能"},       {"VMACD", "量能"},      {"BOLL", "通道"},
        {"ENE", "通道"},  {"NINETURNS", "形态"}, {"COLOR_CHSY", "形态"}, {"TRADE_BOLL", "交易系统"},
        {"FS", "分时"},   {"LB", "分时"},        {"TEST", "其他"},
    };
    for (const Case& c : cases) {
        LibraryFormula f;
        ASSERT_TRUE(lib.Find(c.name, f)) << c.name;
        EXPECT_EQ(f.category, c.category) << c.name;
    }
    for (const std::string& category : lib.Categories())
        EXPECT_FALSE(lib.FormulasOf(category).empty()) << category;
}

} // namespace
} // namespace vantor::test
