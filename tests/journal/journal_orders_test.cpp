// Working orders in the session record and the orders behind trades: written in the same
// transaction as the account and the session (all of it or none), read back exactly, kept per
// account, and absent without harm from a journal of an older version.

#include <gtest/gtest.h>

#include "journal_fixture.h"

namespace vantor::test {
namespace {

std::vector<OrderRecord> SomeOrders() {
    return {
        {3, "buy-limit", "long", 0.1 + 0.2 + 4000, 1.5, "day", "+12.5", "2R", 3, 0, 0, 0},
        {7, "sl", "short", 4100.2, 0, "gtc", "", "", 2.25, 8, 4098.4, -2},
        {8, "tp", "long", 1e5 / 3, 1, "gtc", "", "", 0, 0, 0, 3},
    };
}

SessionRecord Where(int lastRow) {
    SessionRecord s;
    s.code = "IFL8";
    s.file = "mindata/IFL8.txt";
    s.basePeriod = 0;
    s.lastRow = lastRow;
    return s;
}

TEST_F(JournalTest, WorkingOrdersRoundTripPerAccount) {
    ASSERT_TRUE(journal.EnsureAccount("a") && journal.EnsureAccount("b")) << journal.sError;
    const TqhAcount acc(5000);
    ASSERT_TRUE(journal.SaveSession("a", acc, Where(10), SomeOrders())) << journal.sError;
    ASSERT_TRUE(journal.SaveOrders("b", {SomeOrders()[1]})) << journal.sError;

    std::vector<OrderRecord> back;
    ASSERT_TRUE(journal.ReadOrders("a", back)) << journal.sError;
    EXPECT_EQ(back, SomeOrders()); // list order and every number exactly
    SessionRecord s;
    bool found = false;
    ASSERT_TRUE(journal.ReadSession("a", s, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(s.lastRow, 10);

    // A save without orders leaves them; a moved stop and a new order are written.
    ASSERT_TRUE(journal.SaveSession("a", acc, Where(11)));
    ASSERT_TRUE(journal.ReadOrders("a", back));
    EXPECT_EQ(back.size(), 3u);
    std::vector<OrderRecord> moved = SomeOrders();
    moved[1].price = 4099.8;
    moved[1].extreme = 4097.6;
    moved.insert(moved.begin(), {9, "sell-stop", "short", 3990, 1, "gtc", "", "", 0, 0, 0, 0});
    ASSERT_TRUE(journal.SaveSession("a", acc, Where(11), moved));
    ASSERT_TRUE(journal.ReadOrders("a", back));
    EXPECT_EQ(back, moved);
    // A save with fewer replaces them.
    ASSERT_TRUE(journal.SaveSession("a", acc, Where(12), {SomeOrders()[2]}));
    ASSERT_TRUE(journal.ReadOrders("a", back));
    EXPECT_EQ(back, std::vector<OrderRecord>{SomeOrders()[2]});
    ASSERT_TRUE(journal.ReadOrders("b", back));
    EXPECT_EQ(back, std::vector<OrderRecord>{SomeOrders()[1]});

    // Re-initialising an account drops its orders only.
    ASSERT_TRUE(journal.InitAccount("a", "10000"));
    ASSERT_TRUE(journal.ReadOrders("a", back));
    EXPECT_TRUE(back.empty());
    ASSERT_TRUE(journal.ReadOrders("b", back));
    EXPECT_EQ(back.size(), 1u);
}

TEST_F(JournalTest, OrderFillIsRecordedWithItsTrade) {
    ASSERT_TRUE(journal.EnsureAccount("a"));
    const TqhAcount acc(5000);
    TradeLogRow manual = Trade("a", "多开", "0");
    ASSERT_TRUE(journal.RecordTrade(manual, acc, Where(5), nullptr));
    TradeLogRow row = Trade("a", "多平", "120.00");
    const OrderFillRecord fill{"ignored", 7, "trail", 4098.4, 4096, 4095.8};
    const std::vector<OrderRecord> after{SomeOrders()[0]};
    ASSERT_TRUE(journal.RecordTrade(row, acc, Where(6), nullptr, nullptr, &after, &fill))
        << journal.sError;

    std::vector<OrderFillRecord> fills;
    ASSERT_TRUE(journal.ReadOrderFills("a", fills)) << journal.sError;
    ASSERT_EQ(fills.size(), 1u);
    OrderFillRecord expected = fill;
    expected.tradeGuid = row.sGuid;
    EXPECT_EQ(fills[0], expected);
    std::vector<OrderRecord> back;
    ASSERT_TRUE(journal.ReadOrders("a", back));
    EXPECT_EQ(back, after);
    // The trade rows keep their meaning: the order's row is an ordinary close.
    std::vector<JournalEntry> rows;
    ASSERT_TRUE(journal.ReadJournal("a", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].direction(), "多平");
}

TEST_F(JournalTest, FailedTradeRecordKeepsTheOrdersOfBefore) {
    ASSERT_TRUE(journal.EnsureAccount("a"));
    const TqhAcount acc(5000);
    ASSERT_TRUE(journal.SaveSession("a", acc, Where(1), SomeOrders()));
    // The fill's row cannot be written (its key is taken), after the trade row and the orders
    // were: none of it stays.
    TradeLogRow row = Trade("a", "多开", "0");
    {
        SqlDatabase db;
        ASSERT_TRUE(db.Open(file(), SqlDatabase::Mode::Existing));
        ASSERT_TRUE(db.Run("insert into OrderFills (sGuid) values (?)", {row.sGuid}));
    }
    const OrderFillRecord fill{"", 3, "buy-limit", 4000.3, 4000.3, 4000.3};
    const std::vector<OrderRecord> none;
    EXPECT_FALSE(journal.RecordTrade(row, acc, Where(2), nullptr, nullptr, &none, &fill));
    EXPECT_FALSE(journal.sError.empty());
    std::vector<OrderRecord> back;
    ASSERT_TRUE(journal.ReadOrders("a", back));
    EXPECT_EQ(back, SomeOrders());
    EXPECT_EQ(Count(file(), "Tradelog", "a"), 0);
    SessionRecord s;
    bool found = false;
    ASSERT_TRUE(journal.ReadSession("a", s, found));
    EXPECT_EQ(s.lastRow, 1);
}

TEST_F(JournalTest, OlderJournalWithoutOrderTables) {
    ASSERT_TRUE(journal.EnsureAccount("a"));
    ASSERT_TRUE(journal.AppendTrade(Trade("a", "多开", "0")));
    {
        SqlDatabase db;
        ASSERT_TRUE(db.Open(file(), SqlDatabase::Mode::Existing));
        ASSERT_TRUE(db.Exec("drop table Orders; drop table OrderFills; drop table Session;"));
    }
    std::vector<OrderRecord> orders{SomeOrders()[0]};
    std::vector<OrderFillRecord> fills{{}};
    ASSERT_TRUE(journal.ReadOrders("a", orders)) << journal.sError;
    EXPECT_TRUE(orders.empty());
    ASSERT_TRUE(journal.ReadOrderFills("a", fills)) << journal.sError;
    EXPECT_TRUE(fills.empty());

    // The next start adds the tables; the trades stay as they were.
    ASSERT_TRUE(journal.EnsureDatabase()) << journal.sError;
    ASSERT_TRUE(journal.SaveOrders("a", SomeOrders())) << journal.sError;
    ASSERT_TRUE(journal.ReadOrders("a", orders));
    EXPECT_EQ(orders, SomeOrders());
    std::vector<JournalEntry> rows;
    ASSERT_TRUE(journal.ReadJournal("a", rows));
    EXPECT_EQ(rows.size(), 1u);
}

} // namespace
} // namespace vantor::test
