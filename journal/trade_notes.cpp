// Reasons, tags and the bar context of trades: the tables TradeNote and TradeTags beside
// Tradelog, their writing with the trade, their editing later, and reading the trades back
// with their notes.

#include "journal/trade_notes.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/sqlite_db.h"
#include "journal/journal.h"

namespace vantor {

namespace {

// Every note column is TEXT: figures are stored as decimal strings, and an unknown figure as an
// empty string that FigureOf reads back as NaN. With sGuid as the primary key, each trade has at
// most one note.
const char kCreateNote[] =
    "CREATE TABLE IF NOT EXISTS \"TradeNote\" (\"sGuid\" TEXT PRIMARY KEY,\"sUserName\" TEXT,"
    "\"sReason\" TEXT,\"sTags\" TEXT,\"nWorst\" TEXT,\"nBest\" TEXT,\"nStop\" TEXT,\"nBars\" "
    "TEXT,\"nMultiplier\" TEXT);";
// The list is keyed by sUserName, so there is one tag list per account.
const char kCreateTags[] =
    "CREATE TABLE IF NOT EXISTS \"TradeTags\" (\"sUserName\" TEXT PRIMARY KEY,\"sTags\" TEXT);";

// The reason older versions write into every row when nothing was typed.
const char kPlaceholderReason[] = "理由";

// A text made only of blanks gives an empty string; otherwise blanks are cut from both ends, for
// example "  a b \n" gives "a b".
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A figure as stored: empty when the practice did not know it.
std::string FigureText(double v) {
    return std::isfinite(v) ? ShortestDecimal(v) : std::string();
}

double FigureOf(const std::string& text) {
    double v = 0;
    return ParseNumber(text, v) ? v : NAN;
}

// Returns false only when the query fails; `have` says whether the table exists.
bool HasTable(SqlDatabase& db, const char* table, bool& have) {
    have = false;
    return db.Query("select 1 from sqlite_master where type='table' and name=?", {table},
                    [&](const SqlStatement&) { have = true; });
}

} // namespace

std::vector<std::string> NormalizeTags(const std::vector<std::string>& tags) {
    std::vector<std::string> out;
    for (const std::string& text : tags) {
        // The full-width comma of a Chinese keyboard separates tags as well.
        static const std::string kWideComma = "，";
        std::string unified;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, kWideComma.size(), kWideComma) == 0) {
                unified += ',';
                i += kWideComma.size() - 1;
            } else {
                unified += text[i];
            }
        }
        std::size_t pos = 0;
        // The `<=` lets the piece after the last comma be read; empty pieces trim to empty and are
        // dropped. Example: " a，b ,a," gives {"a","b"}. Duplicates are removed across all the
        // inputs.
        while (pos <= unified.size()) {
            std::size_t end = unified.find(',', pos);
            if (end == std::string::npos) end = unified.size();
            const std::string tag = Trimmed(unified.substr(pos, end - pos));
            if (!tag.empty() && std::find(out.begin(), out.end(), tag) == out.end())
                out.push_back(tag);
            pos = end + 1;
        }
    }
    return out;
}

// There is no escaping; normalized tags never contain a comma, so SplitTags recovers them.
std::string JoinTags(const std::vector<std::string>& tags) {
    std::string text;
    for (const std::string& t : tags) text += (text.empty() ? "" : ",") + t;
    return text;
}

std::vector<std::string> SplitTags(const std::string& text) {
    return NormalizeTags({text});
}

// Example: "buy\tnow\n" gives "buy now".
std::string NormalizeReason(const std::string& text) {
    std::string r = text;
    std::replace_if(
        r.begin(), r.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return Trimmed(r);
}

// IF NOT EXISTS makes this repeatable, and every write path calls it first.
bool TJournal::EnsureNoteTables(SqlDatabase& db) {
    return db.Exec(kCreateNote) && db.Exec(kCreateTags);
}

// The values must follow kCreateNote's column order. "insert or replace" overwrites every column
// of an existing note; a stop is stored only when positive and a bar count only when it is 0 or
// more.
bool TJournal::WriteTradeNote(SqlDatabase& db, const TradeLogRow& row, const TradeNote& note) {
    return EnsureNoteTables(db) &&
           db.Run("insert or replace into \"TradeNote\" values (?,?,?,?,?,?,?,?,?)",
                  {row.sGuid, row.sUserName, NormalizeReason(note.reason),
                   JoinTags(NormalizeTags(note.tags)), FigureText(note.worst),
                   FigureText(note.best), note.stop > 0 ? ShortestDecimal(note.stop) : "",
                   note.bars >= 0 ? std::to_string(note.bars) : "", FigureText(note.multiplier)});
}

bool TJournal::DeleteTradeNotes(SqlDatabase& db, const std::string& name) {
    return EnsureNoteTables(db) && db.Run("delete from \"TradeNote\" where sUserName=?", {name});
}

// Runs in one transaction. It checks that the Tradelog row exists, then upserts only sReason and
// sTags, so the figures written with the trade survive an edit; a new note leaves those columns
// NULL.
bool TJournal::SetTradeNote(const std::string& name, const std::string& guid,
                            const std::string& reason, const std::vector<std::string>& tags) {
    sError.clear();
    SqlDatabase db;
    bool found = false;
    bool ok = OpenDb(db) && db.Begin() && EnsureNoteTables(db) &&
              db.Query("select 1 from Tradelog where sUsername=? and sGuid=?", {name, guid},
                       [&](const SqlStatement&) { found = true; });
    // The transaction is rolled back before Fail so that it does not stay open.
    if (ok && !found) {
        db.Rollback();
        return Fail("交易记录不存在：" + guid);
    }
    ok = ok && db.Run("insert into \"TradeNote\" (sGuid, sUserName, sReason, sTags) values "
                      "(?,?,?,?) on conflict(sGuid) do update set sReason=excluded.sReason, "
                      "sTags=excluded.sTags",
                      {guid, name, NormalizeReason(reason), JoinTags(NormalizeTags(tags))});
    if (ok && db.Commit()) return Wrote();
    db.Rollback();
    return Fail(db.error());
}

bool TJournal::ReadTradeRecords(const std::string& name, std::vector<TradeRecord>& rows) {
    sError.clear();
    rows.clear();
    SqlDatabase db;
    bool notes = false;
    // Whether the note table exists decides the shape of the query.
    if (!OpenDb(db) || !HasTable(db, "TradeNote", notes)) return ReadFailed(db);
    // Without the note table (a journal of an older version, only read) the same columns
    // come back empty.
    const std::string noteColumns =
        notes ? "n.sGuid, n.sReason, n.sTags, n.nWorst, n.nBest, n.nStop, n.nBars, n.nMultiplier"
              : "NULL, '', '', '', '', '', '', ''";
    // The left join keeps trades that have no note; ordering by rowid gives stored order, and `no`
    // numbers rows 1, 2, … in that order.
    const std::string join = notes ? " left join \"TradeNote\" n on n.sGuid = t.sGuid" : "";
    const bool ok = db.Query(
        "select t.sGuid, t.sStockCode, t.sTradeDirect, t.sDate, t.sQuantity, t.sPrice, "
        "t.sCommission, t.sProfit, t.sOther, t.sPicPath, t.sReason, t.sTradeTurnover, "
        "t.sRemain, t.sTime, " +
            noteColumns + " from Tradelog t" + join + " where t.sUsername=? order by t.rowid",
        {name}, [&](const SqlStatement& r) {
            TradeRecord e;
            e.no = static_cast<int>(rows.size()) + 1;
            e.guid = r.Text(0);
            e.code = r.Text(1);
            e.direction = r.Text(2);
            e.date = r.Text(3);
            e.quantity = r.Text(4);
            e.price = r.Text(5);
            e.commission = r.Text(6);
            e.profit = r.Text(7);
            e.bar = r.Text(8);
            e.picPath = r.Text(9);
            e.turnover = r.Text(11);
            e.remain = r.Text(12);
            e.time = r.Text(13);
            e.hasNote = !r.IsNull(14);
            e.note.reason = r.Text(15);
            e.note.tags = SplitTags(r.Text(16));
            e.note.worst = FigureOf(r.Text(17));
            e.note.best = FigureOf(r.Text(18));
            // A negative or unreadable stop becomes 0 (none), and an unreadable bar count becomes
            // -1.
            e.note.stop = std::max(0.0, NumberOr(r.Text(19), 0));
            e.note.bars = static_cast<int>(NumberOr(r.Text(20), -1));
            e.note.multiplier = FigureOf(r.Text(21));
            const std::string old = Trimmed(r.Text(10));
            e.reason = !e.note.reason.empty()      ? e.note.reason
                       : old != kPlaceholderReason ? old
                                                   : std::string();
            rows.push_back(std::move(e));
        });
    // On failure the list is cleared so the caller never sees part of it.
    if (!ok) {
        rows.clear();
        return ReadFailed(db);
    }
    return true;
}

// Starts from ShippedTags, which are kept when the table or the account's row is missing; a saved
// row replaces them, even an empty one.
bool TJournal::ReadTagList(const std::string& name, std::vector<std::string>& tags) {
    sError.clear();
    tags = ShippedTags();
    SqlDatabase db;
    bool have = false;
    if (!OpenDb(db) || !HasTable(db, "TradeTags", have)) return ReadFailed(db);
    if (have && !db.Query("select sTags from \"TradeTags\" where sUserName=?", {name},
                          [&](const SqlStatement& r) { tags = SplitTags(r.Text(0)); }))
        return ReadFailed(db);
    return true;
}

// Every step runs inside one transaction, and a failure at any step rolls it back.
bool TJournal::SaveTagList(const std::string& name, const std::vector<std::string>& tags) {
    sError.clear();
    SqlDatabase db;
    if (OpenDb(db) && db.Begin() && EnsureNoteTables(db) &&
        db.Run("insert or replace into \"TradeTags\" values (?,?)",
               {name, JoinTags(NormalizeTags(tags))}) &&
        db.Commit())
        return true;
    db.Rollback();
    return Fail(db.error());
}

} // namespace vantor
