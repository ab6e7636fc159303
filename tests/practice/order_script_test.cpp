// The working-order commands of a practice script: each answer lists the working orders and
// the fills the command made; bad words are refused and leave the orders as they were.

#include "practice/practice_script.h"
#include "practice_fixture.h"

namespace vantor::test {
namespace {

// The raw text of a field of an answer ("" when missing); arrays whole.
std::string Field(const std::string& json, const std::string& name) {
    // Matches the first "name": anywhere in the answer, including inside arrays, and returns the
    // raw text with no parsing.
    const std::string key = "\"" + name + "\":";
    const std::size_t at = json.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    std::size_t to = from;
    // Counts brackets until the depth is back to zero, so nested arrays are returned whole,
    // brackets included.
    if (json[from] == '[') {
        int depth = 0;
        do {
            depth += json[to] == '[' ? 1 : json[to] == ']' ? -1 : 0;
            ++to;
        } while (depth > 0);
    } else if (json[from] == '"') {
        // String values are returned with their quotes.
        to = json.find('"', from + 1) + 1;
    } else {
        // Numbers and literals end at the next comma or closing brace.
        to = json.find_first_of(",}", from);
    }
    return json.substr(from, to - from);
}

struct ScriptEnv {
    TempDir dir;
    PracticeScriptHost host;
    std::unique_ptr<TForm1> form;

    // With data false no TST file is written, so commands that need loaded bars are refused with
    // "尚未载入！".
    explicit ScriptEnv(bool data = true) {
        std::filesystem::create_directories(dir.path() + "/mindata");
        if (data) {
            std::ofstream(dir.path() + "/mindata/TST.txt")
                << MinuteLines({{20240102, 930, 100, 100, 100, 100},
                                {20240102, 931, 101, 106, 100, 105},
                                {20240102, 932, 105, 105, 96, 97},
                                {20240102, 933, 97, 98, 92, 93},
                                {20240103, 930, 93, 93, 93, 93}});
        }
        std::ofstream(dir.path() + "/config.ini")
            << "[系统设置]\n账户名称=trainee\n[trainee]\n股票代码=TST\n周期=0\n步长=0\n"
               "tips=1\n计费方式=0\netj=1\n";
        form = std::make_unique<TForm1>(dir.path(), "trainee", host);
        form->SetTradePictures(false);
        form->Startup();
    }
    std::vector<ScriptAnswer> Run(const std::string& script) {
        std::vector<ScriptAnswer> answers;
        // One answer is collected per script line, in order; the tests compare the answer count
        // with the line count.
        RunScript(*form, host, script, [&](const ScriptAnswer& a) { answers.push_back(a); });
        return answers;
    }
};

// The answers are, in order: load, the two orders, orders, cancel 2, and the two steps.
TEST(OrderScript, OrdersAndTheirFillsInEveryAnswer) {
    ScriptEnv e;
    const auto a = e.Run("load TST min row=1\n"
                         "order buy-stop 103 1 sl=+4 tp=2R\n"
                         "order sell-limit 120 2 expiry=day\n"
                         "orders\n"
                         "cancel 2\n"
                         "step\n"
                         "step\n");
    ASSERT_EQ(a.size(), 7u);
    for (const ScriptAnswer& x : a) EXPECT_TRUE(x.ok) << x.json;
    EXPECT_EQ(
        Field(a[1].json, "orders"),
        R"([{"id":1,"kind":"buy-stop","side":"long","price":103,"lots":1,"sl":"+4","tp":"2R"}])");
    EXPECT_EQ(Field(a[1].json, "fills"), "[]");
    EXPECT_NE(Field(a[3].json, "orders").find(R"("id":2,"kind":"sell-limit")"), std::string::npos);
    // Cancelling order 2 leaves the list exactly as it was before the sell limit was placed.
    EXPECT_EQ(Field(a[4].json, "orders"), Field(a[1].json, "orders"));
    // The stop is met inside the first bar; its stop-loss (99) and 2R target (111) are set.
    EXPECT_EQ(
        Field(a[5].json, "fills"),
        R"([{"kind":"buy-stop","side":"long","price":103,"lots":1,"date":"20240102","time":"0931"}])");
    // The stop-loss "+4" from the fill at 103 gives 103 − 4 = 99. Its risk of 4 makes the 2R
    // target 103 + 2·4 = 111.
    const std::string working = Field(a[5].json, "orders");
    EXPECT_NE(working.find(R"("kind":"sl","side":"long","price":99)"), std::string::npos);
    EXPECT_NE(working.find(R"("kind":"tp","side":"long","price":111)"), std::string::npos);
    EXPECT_EQ(Field(a[5].json, "long"), "1");
    // The next bar falls through the stop: it closes the side, the target goes with it.
    EXPECT_EQ(
        Field(a[6].json, "fills"),
        R"([{"kind":"sl","side":"long","price":99,"lots":1,"date":"20240102","time":"0932"}])");
    EXPECT_EQ(Field(a[6].json, "orders"), "[]");
    EXPECT_EQ(Field(a[6].json, "long"), "0");
}

TEST(OrderScript, SideExitsAndMoves) {
    ScriptEnv e;
    const auto a = e.Run("load TST min row=1\n"
                         "lots 2\n"
                         "buy\n"
                         "sl +3\n"
                         "tp 104 long\n"
                         "move 2 106\n"
                         "trail 5\n"
                         "breakeven 2 long\n"
                         "step\n");
    ASSERT_EQ(a.size(), 9u);
    for (const ScriptAnswer& x : a) EXPECT_TRUE(x.ok) << x.json;
    // The buy fills at the last shown close of 100, so "+3" puts the stop at 97. lots 0 means it
    // guards every lot of the side.
    EXPECT_NE(Field(a[3].json, "orders").find(R"("kind":"sl","side":"long","price":97,"lots":0)"),
              std::string::npos);
    EXPECT_NE(Field(a[5].json, "orders").find(R"("id":2,"kind":"tp","side":"long","price":106)"),
              std::string::npos);
    EXPECT_NE(Field(a[6].json, "orders").find(R"("kind":"trail")"), std::string::npos);
    // The bar reaches the target at 106 on its way up (the high nearer the open).
    EXPECT_EQ(
        Field(a[8].json, "fills"),
        R"([{"kind":"tp","side":"long","price":106,"lots":2,"date":"20240102","time":"0931"}])");
    EXPECT_EQ(Field(a[8].json, "orders"), "[]");
}

TEST(OrderScript, BadOrderCommandsAreRefusedWithTheirMessage) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"order buy-limit abc 1", "价格不对！"},
        {"order buy-limit 98 0", "买卖数量不对！"},
        {"order buy-limit 98 -1", "买卖数量不对！"},
        {"order buy-limit 98 1 sl=95 tp=94", "止盈价须高于止损价！"},
        {"order buy-up 98 1", nullptr},
        {"order buy-limit 98 1 sl=95 when=now", "order 不认识：when=now"},
        {"order buy-limit 98", "缺少数值：order"},
        {"trail 0", "跟踪止损的距离不对！"},
        {"sl 95 sideways", "请指明多单或空单！"},
        {"cancel 7", "没有这个挂单！"},
        {"cancel x", "数值不对：x"},
        {"move 1", "缺少数值：move"},
    };
    ScriptEnv e;
    // Leaves a long position and one working buy limit with id 1; every refused line below must
    // leave exactly that order list.
    ASSERT_TRUE(e.Run("load TST min row=1\nlots 1\nbuy\norder buy-limit 97 1\n").back().ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto a = e.Run(c.line);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_FALSE(a[0].ok);
        // A null message means only the refusal and the unchanged orders are checked.
        if (c.message) {
            EXPECT_EQ(Field(a[0].json, "messages"), std::string("[\"") + c.message + "\"]");
        }
        EXPECT_EQ(
            Field(a[0].json, "orders"),
            R"([{"id":1,"kind":"buy-limit","side":"long","price":97,"lots":1,"sl":"","tp":""}])");
    }
    // Without data the controller says so.
    ScriptEnv none(false);
    // With no data loaded, both the order and the cancel are refused with the same message.
    const auto a = none.Run("order buy-limit 98 1\ncancel all\n");
    ASSERT_EQ(a.size(), 2u);
    for (const ScriptAnswer& x : a) {
        EXPECT_FALSE(x.ok);
        EXPECT_EQ(Field(x.json, "messages"), "[\"尚未载入！\"]");
    }
}

} // namespace
} // namespace vantor::test
