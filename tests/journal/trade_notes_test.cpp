#include <gtest/gtest.h>

#include <cmath>

#include "journal/journal.h"
#include "journal/trade_notes.h"
#include "journal_fixture.h"

namespace vantor::test {
namespace {

TEST(TradeNotes, TagsAndReasonsAsTyped) {
    using Tags = std::vector<std::string>;
    const std::pair<Tags, Tags> cases[] = {
        {{"突破", "回调"}, {"突破", "回调"}},
        {{" 突破 ,回调，趋势", "突破"}, {"突破", "回调", "趋势"}}, // both commas, repeats
        {{"", " , ，"}, {}},
        {{"my setup"}, {"my setup"}},
    };
    for (const auto& [typed, stored] : cases) {
        EXPECT_EQ(NormalizeTags(typed), stored) << JoinTags(typed);
        EXPECT_EQ(SplitTags(JoinTags(NormalizeTags(typed))), stored);
    }
    EXPECT_EQ(NormalizeReason("  跌破\t均线\r\n就走 "), "跌破 均线  就走");
}

TradeLogRow Row(const std::string& guid, const std::string& direction) {
    TradeLogRow row = Trade("demo", direction, direction == "多开" ? "0" : "30.00");
    row.sGuid = guid;
    row.sOther = "20240105 0931";
    return row;
}

// The note is written with the trade, in its transaction; the Tradelog row keeps "理由".
TEST_F(JournalTest, TradeWrittenWithItsNote) {
    ASSERT_TRUE(journal.EnsureAccount("demo"));
    TqhAcount acc(10000);
    SessionRecord session;
    TradeNote open;
    open.reason = "放量\t突破";
    open.tags = {"突破", "趋势"};
    open.stop = 3490;
    open.multiplier = 300;
    ASSERT_TRUE(journal.RecordTrade(Row("G1", "多开"), acc, session, nullptr, &open))
        << journal.sError;
    TradeNote close;
    close.worst = 3495.2;
    close.best = 3525;
    close.stop = 3490;
    close.bars = 9;
    close.multiplier = 300;
    const double equity = 10025;
    ASSERT_TRUE(journal.RecordTrade(Row("G2", "多平"), acc, session, &equity, &close));
    // A row without a note, as a caller that passes none writes it.
    ASSERT_TRUE(journal.RecordTrade(Row("G3", "多开"), acc, session, nullptr));
    EXPECT_EQ(Select(file(), "select * from TradeNote order by sGuid"),
              (Table{{"G1", "demo", "放量 突破", "突破,趋势", "", "", "3490", "", "300"},
                     {"G2", "demo", "", "", "3495.2", "3525", "3490", "9", "300"}}));
    EXPECT_EQ(Select(file(), "select distinct sReason from Tradelog"), (Table{{"理由"}}));

    // A trade that cannot be written (its identifier taken) leaves the note as it was.
    TradeNote other;
    other.reason = "重复";
    EXPECT_FALSE(journal.RecordTrade(Row("G1", "多开"), acc, session, nullptr, &other));
    EXPECT_EQ(Select(file(), "select sReason from TradeNote where sGuid='G1'"),
              (Table{{"放量 突破"}}));

    std::vector<TradeRecord> rows;
    ASSERT_TRUE(journal.ReadTradeRecords("demo", rows)) << journal.sError;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].no, 1);
    EXPECT_EQ(rows[0].guid, "G1");
    // Every column the list shows, so a page can read the trades once (the NUMERIC columns as
    // SQLite keeps them: "5.00" became 5).
    EXPECT_EQ(
        std::vector<std::string>({rows[0].code, rows[0].date, rows[0].direction, rows[0].price,
                                  rows[0].quantity, rows[0].turnover, rows[0].commission,
                                  rows[0].profit, rows[0].remain, rows[0].time, rows[0].bar}),
        std::vector<std::string>({"IFL8", "20260310", "多开", "3500.00", "1", "1050.00", "5", "0",
                                  "8950", "20260310 143501", "20240105 0931"}));
    EXPECT_EQ(rows[0].picPath,
              Select(file(), "select sPicPath from Tradelog where sGuid='G1'")[0][0]);
    EXPECT_EQ(rows[0].reason, "放量 突破");
    EXPECT_EQ(rows[0].note.tags, (std::vector<std::string>{"突破", "趋势"}));
    EXPECT_TRUE(std::isnan(rows[0].note.worst));
    EXPECT_EQ(rows[1].note.worst, 3495.2);
    EXPECT_EQ(rows[1].note.bars, 9);
    EXPECT_FALSE(rows[2].hasNote);
    EXPECT_EQ(rows[2].reason, ""); // "理由" is the placeholder, not a reason
    EXPECT_TRUE(std::isnan(rows[2].note.multiplier));
}

TEST_F(JournalTest, ReasonAndTagsEditedLater) {
    ASSERT_TRUE(journal.EnsureAccount("demo"));
    TqhAcount acc(10000);
    TradeNote close;
    close.worst = 3480;
    close.best = 3530;
    close.bars = 4;
    ASSERT_TRUE(journal.RecordTrade(Row("G1", "多平"), acc, {}, nullptr, &close));
    TradeLogRow old = Row("G2", "多开");
    old.sReason = "前一版本写下的理由";
    ASSERT_TRUE(journal.InsertTrade(old));
    const long long writes = journal.Writes();

    ASSERT_TRUE(journal.SetTradeNote("demo", "G1", "止盈太早", {"止盈", "冲动，止盈"}))
        << journal.sError;
    ASSERT_TRUE(journal.SetTradeNote("demo", "G2", "", {"反转"})); // a trade without a note
    EXPECT_EQ(journal.Writes(), writes + 2);                       // the pages know to read again
    std::vector<TradeRecord> rows;
    ASSERT_TRUE(journal.ReadTradeRecords("demo", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].reason, "止盈太早");
    EXPECT_EQ(rows[0].note.tags, (std::vector<std::string>{"止盈", "冲动"}));
    EXPECT_EQ(rows[0].note.worst, 3480); // the bar context stays
    EXPECT_EQ(rows[0].note.bars, 4);
    EXPECT_TRUE(rows[1].hasNote);
    EXPECT_EQ(rows[1].reason, "前一版本写下的理由"); // nothing typed: the row's own text
    EXPECT_EQ(rows[1].note.tags, (std::vector<std::string>{"反转"}));

    // Only the account's own trades can be edited.
    EXPECT_FALSE(journal.SetTradeNote("demo", "NOPE", "x", {}));
    EXPECT_EQ(journal.sError, "交易记录不存在：NOPE");
    EXPECT_FALSE(journal.SetTradeNote("other", "G1", "x", {}));
    EXPECT_EQ(Select(file(), "select sReason from TradeNote where sGuid='G1'"),
              (Table{{"止盈太早"}}));

    // Re-initialising the account removes its notes with its trades.
    ASSERT_TRUE(journal.InitAccount("demo", "10000"));
    EXPECT_TRUE(Select(file(), "select * from TradeNote").empty());
}

TEST_F(JournalTest, TagListPerAccount) {
    std::vector<std::string> tags;
    ASSERT_TRUE(journal.ReadTagList("demo", tags));
    EXPECT_EQ(tags,
              (std::vector<std::string>{"突破", "回调", "反转", "趋势", "止损", "止盈", "冲动"}));
    ASSERT_TRUE(journal.SaveTagList("demo", {"突破", " 假突破 ", "突破", ""}));
    ASSERT_TRUE(journal.ReadTagList("demo", tags));
    EXPECT_EQ(tags, (std::vector<std::string>{"突破", "假突破"}));
    ASSERT_TRUE(journal.ReadTagList("other", tags));
    EXPECT_EQ(tags, ShippedTags());
    // A list emptied on purpose stays empty.
    ASSERT_TRUE(journal.SaveTagList("demo", {}));
    ASSERT_TRUE(journal.ReadTagList("demo", tags));
    EXPECT_TRUE(tags.empty());
}

} // namespace
} // namespace vantor::test
