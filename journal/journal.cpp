/*
 * Implements TJournal over a SQLite file, where each public method clears sError, works on its own
 * local SqlDatabase and reports failure through Fail, leaving false as the result and the
 * database's text in sError. A write of several statements shares one Begin/Commit, and any failed
 * step rolls back the whole transaction. Helpers such as CountIn, WriteSession and WriteOrders run
 * inside the caller's transaction and do not open their own. Trade, equity-point and
 * initialisation writes raise the counter through Wrote. Numbers read back go through NumberOr and
 * TruncatedRow, so unreadable text becomes 0 and the read does not fail.
 */
#include "journal/journal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "base/numbers.h"
#include "base/paths.h"
#include "base/row_id.h"
#include "base/sqlite_db.h"

namespace vantor {

namespace {

// These statements lack IF NOT EXISTS, so EnsureDatabase runs each one only after it finds the
// table missing from sqlite_master; each entry's index must match kTableNames.
const char* const kCreateTables[] = {
    "CREATE TABLE \"property\" (\"SNo\" TEXT,\"sProperty\" TEXT,\"sUserName\" TEXT,\"sTime\" "
    "TEXT,\"SGuid\" TEXT,PRIMARY KEY (\"SGuid\"));",
    "CREATE TABLE \"Tradelog\" (\"SNo\" TEXT,\"sStockName\" TEXT,\"sStockCode\" TEXT,"
    "\"sUserName\" TEXT,\"sfrequency\" TEXT,\"sTradeDirect\" TEXT,\"sDate\" TEXT,\"sQuantity\" "
    "TEXT,\"sPrice\" TEXT,\"sCommission\" NUMERIC,\"sTradeTurnover\" TEXT,\"sRemain\" "
    "NUMERIC,\"sProfit\" NUMERIC,\"sProfitRatio\" TEXT,\"sInterval\" TEXT,\"sTime\" TEXT,"
    "\"sReason\" TEXT,\"sPicPath\" TEXT,\"sGuid\" TEXT,\"sOther\" TEXT,PRIMARY KEY "
    "(\"sGuid\"));",
    "CREATE TABLE \"TUser\" (\"sUserName\" TEXT,\"sPassWord\" TEXT,\"Zzc\" TEXT,\"ddcc\" "
    "TEXT,\"kdcc\" TEXT,\"ddccj\" TEXT,\"kdccj\" TEXT,\"kyzj\" TEXT,\"dqh\" TEXT,\"ksh\" TEXT,"
    "\"gpdm\" TEXT,\"sGuid\" TEXT,PRIMARY KEY (\"sGuid\")); ",
    "CREATE TABLE \"TBankStock\" (\"sUserName\" TEXT,\"sMoneyAccount\" TEXT,\"Sjyfx\" "
    "TEXT,\"syhye\" TEXT,\"sTime\" TEXT,\"sGuid\" TEXT,PRIMARY KEY (\"sGuid\")); ",
};

// The session row of each account (where the practice stands); added beside the four tables
// by EnsureDatabase, so journals of older versions gain it at the next start.
const char kCreateSession[] =
    "CREATE TABLE IF NOT EXISTS \"Session\" (\"sUserName\" TEXT PRIMARY KEY,\"sCode\" TEXT,"
    "\"sFile\" TEXT,\"nBase\" TEXT,\"nZhouQi\" TEXT,\"nPeriod\" TEXT,\"nStartRow\" TEXT,"
    "\"nLastRow\" TEXT,\"nFullBar\" TEXT,\"nPrice\" TEXT);";

// The working orders of each account, and the order behind each trade an order made. Added
// the same way as the session row.
const char kCreateOrders[] =
    "CREATE TABLE IF NOT EXISTS \"Orders\" (\"sUserName\" TEXT,\"nSeq\" TEXT,\"nId\" TEXT,"
    "\"sKind\" TEXT,\"sSide\" TEXT,\"nPrice\" TEXT,\"nLots\" TEXT,\"sExpiry\" TEXT,"
    "\"sSL\" TEXT,\"sTP\" TEXT,\"nTrail\" TEXT,\"nBreakeven\" TEXT,\"nExtreme\" TEXT,"
    "\"nGroup\" TEXT,PRIMARY KEY (\"sUserName\",\"nId\"));";
// One row per filled trade, keyed by the trade row's sGuid, which ReadOrderFills joins back to
// Tradelog.
const char kCreateOrderFills[] =
    "CREATE TABLE IF NOT EXISTS \"OrderFills\" (\"sGuid\" TEXT PRIMARY KEY,\"sUserName\" TEXT,"
    "\"nOrderId\" TEXT,\"sKind\" TEXT,\"nLevel\" TEXT,\"nPrice\" TEXT,\"nTradePrice\" TEXT);";

// SaveAccount and WriteSession both bind the placeholders in this order: the five figures Fkyzj,
// ddcc, kdcc, ddccj, kdccj, then the last row into dqh, the data file into gpdm, the start row
// into ksh, and the name. The where clause matches every TUser row of that name.
const char kUpdateUser[] =
    "update Tuser set kyzj=?,ddcc=?,kdcc=?,ddccj=?,kdccj=?,dqh=?,gpdm=?,ksh=? "
    "where susername=?;";

// The tables kCreateTables creates, in the same order.
const char* const kTableNames[] = {"property", "Tradelog", "TUser", "TBankStock"};

// Twenty placeholders, one per Tradelog column, bound by position from TradeLogRow::Values.
const char kInsertTrade[] = "INSERT INTO \"Tradelog\" VALUES "
                            "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char kInsertPoint[] = "INSERT INTO \"property\" VALUES (?,?,?,?,?)";

// The starting values of a new TUser row, as the texts a literal "10000, 0.00, 0.00, 0.00,
// 0.00, 10000, 0, 0, 000001" leaves in its TEXT columns.
const char* const kNewUserValues[] = {"10000", "0.0", "0.0", "0.0", "0.0", "10000", "0", "0", "1"};

// The table name is spliced into the statement text rather than bound, so only the journal's four
// table names are let through. Any other name sets an error on db and fails with count 0. The
// count comes back as text and is parsed with strtoll.
bool CountIn(SqlDatabase& db, const std::string& table, long long& count) {
    count = 0;
    for (const char* known : {"property", "Tradelog", "TUser", "TBankStock"}) {
        if (table != known) continue;
        return db.Query("select count(*) from \"" + table + "\"", {}, [&](const SqlStatement& r) {
            count = std::strtoll(r.Text(0).c_str(), nullptr, 10);
        });
    }
    db.SetError("unknown table: " + table);
    return false;
}

// Reads a stored number as an int. Text that is not a number gives 0, as does a value outside
// int's range or NaN, because the negated comparison catches NaN. Fractions truncate toward zero,
// so "12.00" written by Fixed2 reads as 12 and "-3.7" reads as -3.
int TruncatedRow(const std::string& text) {
    double v = NumberOr(text, 0);
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}

} // namespace

// Same order as the Tradelog columns, which kInsertTrade binds by position; reordering either one
// shifts every inserted value into the wrong column.
std::vector<std::string> TradeLogRow::Values() const {
    return {SNo,     sStockName,   sStockCode, sUserName,   sfrequency,     sTradeDirect,
            sDate,   sQuantity,    sPrice,     sCommission, sTradeTurnover, sRemain,
            sProfit, sProfitRatio, sInterval,  sTime,       sReason,        sPicPath,
            sGuid,   sOther};
}

TJournal::TJournal(std::string programDir)
    : clock([] { return std::chrono::system_clock::now(); }), programDir_(std::move(programDir)) {}

std::string TJournal::path() const {
    return FindPathNoCase(programDir_, kJournalFileName);
}

// Always returns false so that callers can write return Fail(...). An empty error text is replaced
// by a fixed default message, so sError is never empty after a failure.
bool TJournal::Fail(const std::string& text) {
    sError = text.empty() ? std::string("数据库操作失败！") : text;
    return false;
}

// Uses the injected clock when one is set and the system clock otherwise, and formats the time in
// local time. With millis, the milliseconds of the same instant are appended as three digits, so
// an instant 7 ms past a second adds "007". If strftime's output does not fit the 64-byte buffer
// it returns 0 and leaves an empty text.
std::string TJournal::Stamp(const char* format, bool millis) const {
    auto now = clock ? clock() : std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    std::string s(buf, n);
    if (millis) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
        char msBuf[8];
        std::snprintf(msBuf, sizeof msBuf, "%03d", static_cast<int>(ms.count() % 1000));
        s += msBuf;
    }
    return s;
}

// A missing or empty file is opened in Create mode and any other file as an existing one. The four
// original tables are created only where absent, and the session, note, order and fill tables are
// added with IF NOT EXISTS, all in one transaction.
bool TJournal::EnsureDatabase() {
    sError.clear();
    const std::string file = path();
    const bool fresh = MissingOrEmpty(file);
    std::error_code ec;
    SqlDatabase db;
    if (!db.Open(file, fresh ? SqlDatabase::Mode::Create : SqlDatabase::Mode::Existing))
        return Fail(db.error());
    // A file whose creation was cut (a crash between creating the file and committing its
    // tables) gets the tables it lacks; a complete journal is left as it is.
    bool ok = db.UseWriteAheadLog() && db.Begin();
    for (std::size_t i = 0; ok && i < std::size(kCreateTables); ++i) {
        bool have = false;
        ok = db.Query("select 1 from sqlite_master where type='table' and name=?", {kTableNames[i]},
                      [&](const SqlStatement&) { have = true; });
        if (ok && !have) ok = db.Exec(kCreateTables[i]);
    }
    ok = ok && db.Exec(kCreateSession) && EnsureNoteTables(db) && db.Exec(kCreateOrders) &&
         db.Exec(kCreateOrderFills);
    if (ok && db.Commit()) return true;
    // The error is recorded before closing. A file this call created is closed and then removed,
    // so the next start finds it missing instead of holding partial tables; an existing journal is
    // never removed here, and ec keeps a failed removal from throwing.
    db.Rollback();
    Fail(db.error());
    db.Close();
    if (fresh) std::filesystem::remove(file, ec);
    return false;
}

bool TJournal::CountRows(const std::string& table, long long& count) {
    sError.clear();
    SqlDatabase db;
    if (!OpenDb(db) || !CountIn(db, table, count)) return Fail(db.error());
    return true;
}

bool TJournal::InsertTrade(const TradeLogRow& row) {
    sError.clear();
    SqlDatabase db;
    // Inserts the row as given, including its SNo; AppendTrade is the variant that numbers the row
    // itself.
    if (!OpenDb(db) || !db.Run(kInsertTrade, row.Values())) return Fail(db.error());
    return Wrote();
}

bool TJournal::AppendTrade(TradeLogRow row) {
    sError.clear();
    SqlDatabase db;
    long long count = 0;
    // Counting inside the transaction makes SNo the number of rows already stored for all
    // accounts: an empty table gives 0, and a table of 5 rows gives 5.
    bool ok = OpenDb(db) && db.Begin() && CountIn(db, "Tradelog", count);
    if (ok) {
        row.SNo = std::to_string(count);
        ok = db.Run(kInsertTrade, row.Values());
    }
    if (ok && db.Commit()) return Wrote();
    db.Rollback();
    return Fail(db.error());
}

// Opens in Existing mode rather than Create, so every operation other than EnsureDatabase relies
// on the file already having been made.
bool TJournal::OpenDb(SqlDatabase& db) const {
    return db.Open(path(), SqlDatabase::Mode::Existing) && db.UseWriteAheadLog();
}

bool TJournal::InsertEquityPoint(const EquityPointRow& row) {
    sError.clear();
    SqlDatabase db;
    if (!OpenDb(db) ||
        !db.Run(kInsertPoint, {row.SNo, row.sProperty, row.sUserName, row.sTime, row.SGuid}))
        return Fail(db.error());
    return Wrote();
}

double InitialFunds(const std::string& text) {
    return NumberOr(text, 10000);
}

// Every table's rows of the account are deleted first, except its TUser rows. Then property is
// counted so that the new equity point's SNo continues the numbering across all accounts. This
// first point is stamped without milliseconds.
bool TJournal::InitAccount(const std::string& name, const std::string& funds) {
    sError.clear();
    const double amount = InitialFunds(funds);
    SqlDatabase db;
    long long count = 0;
    bool ok =
        OpenDb(db) && db.Begin() && db.Run("delete from property where sUsername=?", {name}) &&
        db.Run("delete from Tradelog where sUsername=?", {name}) &&
        db.Run("delete from TBankStock where sUsername=?", {name}) &&
        db.Run("delete from \"Session\" where sUserName=?", {name}) && DeleteTradeNotes(db, name) &&
        db.Run("delete from \"Orders\" where sUserName=?", {name}) &&
        db.Run("delete from \"OrderFills\" where sUserName=?", {name}) &&
        CountIn(db, "property", count) &&
        db.Run(kInsertPoint, {std::to_string(count), Fixed2(amount), name,
                              Stamp("%Y%m%d%H%M%S", false), NewRowId()});
    if (ok) {
        // Builds the TUser row in column order: the name, a fresh row id in sPassWord, the nine
        // starting texts from Zzc to gpdm, and a second fresh id as sGuid, making twelve values
        // for twelve placeholders. Index 7 is kyzj: funds of 2500 put Fixed2's text there, while
        // Zzc keeps "10000".
        std::vector<std::string> user{name, NewRowId()};
        user.insert(user.end(), std::begin(kNewUserValues), std::end(kNewUserValues));
        // The row holds the account's real funds from its first moment: a crash before the
        // first save never brings an account back with other funds than it was given. Funds
        // of 10000 keep the starting row's usual text.
        if (amount != 10000) user[7] = Fixed2(amount);
        user.push_back(NewRowId());
        ok = db.Run("INSERT INTO \"TUser\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", user);
    }
    if (ok && db.Commit()) return Wrote();
    db.Rollback();
    return Fail(db.error());
}

// An account counts as existing when it has any equity point in property; its TUser row is not
// checked. The lookup's connection lives in its own block so that it is released before
// InitAccount opens another. created is set before InitAccount runs, so it reads true even if that
// initialisation then fails.
bool TJournal::EnsureAccount(const std::string& name, const std::string& funds, bool* created) {
    sError.clear();
    bool found = false;
    {
        SqlDatabase db;
        if (!OpenDb(db) || !db.Query("select 1 from property where sUsername=? limit 1", {name},
                                     [&](const SqlStatement&) { found = true; }))
            return Fail(db.error());
    }
    if (created) *created = !found;
    return found || InitAccount(name, funds);
}

// TUser is read with limit 1, so when the name has several rows only the first one found is used.
// The selected columns are kyzj, ddcc, kdcc, ddccj, kdccj, ksh, dqh, gpdm, and the indexes of v
// below follow that order.
bool TJournal::RestoreAccount(const std::string& name, TqhAcount& acc, int& startrow,
                              int& lastrow) {
    sError.clear();
    bool found = false;
    std::array<std::string, 8> v;
    {
        SqlDatabase db;
        if (!OpenDb(db) ||
            !db.Query("select kyzj, ddcc, kdcc, ddccj, kdccj, ksh, dqh, gpdm from TUser "
                      "where sUsername=? limit 1",
                      {name}, [&](const SqlStatement& r) {
                          found = true;
                          for (int i = 0; i < 8; ++i) v[i] = r.Text(i);
                      }))
            return Fail(db.error());
    }
    // With no TUser row the account is initialised with 10000 and acc is reset through csh.
    // startrow and lastrow keep the caller's values. The read's connection has already been
    // released with its block.
    if (!found) {
        if (!InitAccount(name, "10000")) return false;
        acc.csh(10000);
        return true;
    }
    acc.Fkyzj = NumberOr(v[0], 0);
    acc.ddcc = NumberOr(v[1], 0);
    acc.kdcc = NumberOr(v[2], 0);
    acc.ddccj = NumberOr(v[3], 0);
    acc.kdccj = NumberOr(v[4], 0);
    // ksh holds the start row and dqh the last row, as kUpdateUser writes them. Text such as
    // "37.00" reads back as 37.
    startrow = TruncatedRow(v[5]);
    lastrow = TruncatedRow(v[6]);
    acc.scode = v[7];
    return true;
}

// A single statement, so it runs without a transaction. It does not raise the write counter.
bool TJournal::SaveAccount(const std::string& name, const TqhAcount& acc, int lastrow, int startrow,
                           const std::string& fileName) {
    sError.clear();
    SqlDatabase db;
    if (!OpenDb(db) || !db.Run(kUpdateUser, {Fixed2(acc.Fkyzj), Fixed2(acc.ddcc), Fixed2(acc.kdcc),
                                             Fixed2(acc.ddccj), Fixed2(acc.kdccj), Fixed2(lastrow),
                                             fileName, Fixed2(startrow), name}))
        return Fail(db.error());
    return true;
}

// Runs inside the caller's transaction. The TUser update binds the session's rows and file, and
// the Session row, keyed by account name, is replaced whole. Integers are stored with to_string
// and the price as its shortest decimal text. fullBar becomes "1" or "0".
bool TJournal::WriteSession(SqlDatabase& db, const std::string& name, const TqhAcount& acc,
                            const SessionRecord& s) {
    return db.Run(kUpdateUser,
                  {Fixed2(acc.Fkyzj), Fixed2(acc.ddcc), Fixed2(acc.kdcc), Fixed2(acc.ddccj),
                   Fixed2(acc.kdccj), Fixed2(s.lastRow), s.file, Fixed2(s.startRow), name}) &&
           db.Run("insert or replace into \"Session\" values (?,?,?,?,?,?,?,?,?,?)",
                  {name, s.code, s.file, std::to_string(s.basePeriod), std::to_string(s.zhouQi),
                   std::to_string(s.period), std::to_string(s.startRow), std::to_string(s.lastRow),
                   s.fullBar ? "1" : "0", ShortestDecimal(s.price)});
}

bool TJournal::SaveSession(const std::string& name, const TqhAcount& acc,
                           const SessionRecord& session) {
    sError.clear();
    SqlDatabase db;
    if (OpenDb(db) && db.Begin() && WriteSession(db, name, acc, session) && db.Commit())
        return true;
    db.Rollback();
    return Fail(db.error());
}

bool TJournal::WriteOrders(SqlDatabase& db, const std::string& name,
                           const std::vector<OrderRecord>& orders) {
    // The rows as they should be, against the rows there are: only what differs is written,
    // so the step's save of a book that did not change writes nothing.
    std::vector<std::vector<std::string>> want;
    want.reserve(orders.size());
    int seq = 0;
    // Each row is built in the column order of Orders. nSeq is the position in the list, so moving
    // an order changes its row and rewrites it. Numbers use the same ShortestDecimal text that was
    // stored, which lets an unchanged row compare equal below.
    for (const OrderRecord& o : orders)
        want.push_back({name, std::to_string(seq++), std::to_string(o.id), o.kind, o.side,
                        ShortestDecimal(o.price), ShortestDecimal(o.lots), o.expiry, o.sl, o.tp,
                        ShortestDecimal(o.trail), ShortestDecimal(o.breakeven),
                        ShortestDecimal(o.extreme), std::to_string(o.group)});
    std::vector<std::vector<std::string>> have;
    // select * returns the columns in creation order, the same order as want's rows, so whole rows
    // can be compared directly.
    if (!db.Query("select * from \"Orders\" where sUserName=?", {name}, [&](const SqlStatement& r) {
            std::vector<std::string> row;
            for (int i = 0; i < r.ColumnCount(); ++i) row.push_back(r.Text(i));
            have.push_back(std::move(row));
        }))
        return false;
    constexpr std::size_t kIdColumn = 2;
    // Rows whose nId is no longer wanted are deleted. For example, with stored ids 4 and 9 and
    // wanted ids 4 and 7, row 9 is deleted, row 7 is inserted, and row 4 is left alone when all
    // its texts match.
    for (const auto& row : have) {
        const bool kept = std::any_of(want.begin(), want.end(), [&](const auto& w) {
            return w[kIdColumn] == row[kIdColumn];
        });
        if (!kept &&
            !db.Run("delete from \"Orders\" where sUserName=? and nId=?", {name, row[kIdColumn]}))
            return false;
    }
    // insert or replace on the key (sUserName, nId) updates a changed order in place and adds a
    // new one.
    for (const auto& row : want) {
        if (std::find(have.begin(), have.end(), row) != have.end()) continue;
        if (!db.Run("insert or replace into \"Orders\" values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", row))
            return false;
    }
    return true;
}

bool TJournal::SaveSession(const std::string& name, const TqhAcount& acc,
                           const SessionRecord& session, const std::vector<OrderRecord>& orders) {
    sError.clear();
    SqlDatabase db;
    if (OpenDb(db) && db.Begin() && WriteSession(db, name, acc, session) &&
        WriteOrders(db, name, orders) && db.Commit())
        return true;
    db.Rollback();
    return Fail(db.error());
}

bool TJournal::SaveOrders(const std::string& name, const std::vector<OrderRecord>& orders) {
    sError.clear();
    SqlDatabase db;
    if (OpenDb(db) && db.Begin() && WriteOrders(db, name, orders) && db.Commit()) return true;
    db.Rollback();
    return Fail(db.error());
}

namespace {

// Whether the journal has `table` (one of an older version may lack the newer tables).
bool HasTable(SqlDatabase& db, const char* table, bool& have) {
    have = false;
    return db.Query("select 1 from sqlite_master where type='table' and name=?", {table},
                    [&](const SqlStatement&) { have = true; });
}

} // namespace

bool TJournal::ReadOrders(const std::string& name, std::vector<OrderRecord>& orders) {
    sError.clear();
    orders.clear();
    SqlDatabase db;
    bool have = false;
    if (!OpenDb(db) || !HasTable(db, "Orders", have)) return ReadFailed(db);
    if (!have) return true;
    // nSeq is stored as text, so it is cast to an integer for sorting; as text, "10" would sort
    // before "2".
    if (!db.Query("select nId, sKind, sSide, nPrice, nLots, sExpiry, sSL, sTP, nTrail, "
                  "nBreakeven, nExtreme, nGroup from \"Orders\" where sUserName=? "
                  "order by cast(nSeq as integer)",
                  {name}, [&](const SqlStatement& r) {
                      OrderRecord o;
                      // Stored text is turned back into numbers leniently, so an unreadable field
                      // gives 0 and does not fail the read.
                      o.id = TruncatedRow(r.Text(0));
                      o.kind = r.Text(1);
                      o.side = r.Text(2);
                      o.price = NumberOr(r.Text(3), 0);
                      o.lots = NumberOr(r.Text(4), 0);
                      o.expiry = r.Text(5);
                      o.sl = r.Text(6);
                      o.tp = r.Text(7);
                      o.trail = NumberOr(r.Text(8), 0);
                      o.breakeven = NumberOr(r.Text(9), 0);
                      o.extreme = NumberOr(r.Text(10), 0);
                      o.group = TruncatedRow(r.Text(11));
                      orders.push_back(std::move(o));
                  }))
        return ReadFailed(db);
    return true;
}

bool TJournal::ReadOrderFills(const std::string& name, std::vector<OrderFillRecord>& fills) {
    sError.clear();
    fills.clear();
    SqlDatabase db;
    bool have = false;
    // A missing table, as in an older journal, gives an empty list and success. Fills are joined
    // to Tradelog on the trade guid, so a fill whose trade row is gone is not returned.
    if (!OpenDb(db) || !HasTable(db, "OrderFills", have)) return ReadFailed(db);
    if (!have) return true;
    // In the order of the trades (Tradelog's rowid), as the journal list shows them.
    if (!db.Query("select f.sGuid, f.nOrderId, f.sKind, f.nLevel, f.nPrice, f.nTradePrice "
                  "from \"OrderFills\" f join Tradelog t on t.sGuid = f.sGuid "
                  "where f.sUserName=? order by t.rowid",
                  {name}, [&](const SqlStatement& r) {
                      OrderFillRecord f;
                      f.tradeGuid = r.Text(0);
                      f.orderId = TruncatedRow(r.Text(1));
                      f.kind = r.Text(2);
                      f.level = NumberOr(r.Text(3), 0);
                      f.price = NumberOr(r.Text(4), 0);
                      f.tradePrice = NumberOr(r.Text(5), 0);
                      fills.push_back(std::move(f));
                  }))
        return ReadFailed(db);
    return true;
}

// When no row exists, found stays false and s keeps the caller's values.
bool TJournal::ReadSession(const std::string& name, SessionRecord& s, bool& found) {
    sError.clear();
    found = false;
    SqlDatabase db;
    std::array<std::string, 9> v;
    if (!OpenDb(db) ||
        !db.Query("select sCode, sFile, nBase, nZhouQi, nPeriod, nStartRow, nLastRow, nFullBar, "
                  "nPrice from \"Session\" where sUserName=?",
                  {name}, [&](const SqlStatement& r) {
                      found = true;
                      for (int i = 0; i < 9; ++i) v[static_cast<std::size_t>(i)] = r.Text(i);
                  }))
        return Fail(db.error());
    if (!found) return true;
    s.code = v[0];
    s.file = v[1];
    // Any non-zero base period is read as 1, so only 0 and 1 come out. Likewise, fullBar is true
    // for any stored text other than "0".
    s.basePeriod = TruncatedRow(v[2]) == 0 ? 0 : 1;
    s.zhouQi = TruncatedRow(v[3]);
    s.period = TruncatedRow(v[4]);
    s.startRow = TruncatedRow(v[5]);
    s.lastRow = TruncatedRow(v[6]);
    s.fullBar = v[7] != "0";
    s.price = NumberOr(v[8], 0);
    return true;
}

// All parts share one transaction in a fixed order: the trade row numbered by Tradelog's count,
// the account and session rows, then the note, orders and fill when given, and last the equity
// point numbered by property's count. A null pointer skips its part.
bool TJournal::RecordTrade(TradeLogRow row, const TqhAcount& acc, const SessionRecord& session,
                           const double* equity, const TradeNote* note,
                           const std::vector<OrderRecord>* orders, const OrderFillRecord* fill) {
    sError.clear();
    SqlDatabase db;
    long long trades = 0, points = 0;
    bool ok = OpenDb(db) && db.Begin() && CountIn(db, "Tradelog", trades);
    if (ok) {
        row.SNo = std::to_string(trades);
        ok = db.Run(kInsertTrade, row.Values()) && WriteSession(db, row.sUserName, acc, session) &&
             (!note || WriteTradeNote(db, row, *note));
    }
    if (ok && orders) ok = WriteOrders(db, row.sUserName, *orders);
    // The fill is keyed by the sGuid of the trade row just inserted, which is the key
    // ReadOrderFills joins on.
    if (ok && fill)
        ok = db.Run("insert into \"OrderFills\" values (?,?,?,?,?,?,?)",
                    {row.sGuid, row.sUserName, std::to_string(fill->orderId), fill->kind,
                     ShortestDecimal(fill->level), ShortestDecimal(fill->price),
                     ShortestDecimal(fill->tradePrice)});
    if (ok && equity)
        ok = CountIn(db, "property", points) &&
             db.Run(kInsertPoint, {std::to_string(points), Fixed2(*equity), row.sUserName,
                                   Stamp("%Y%m%d%H%M%S", true), NewRowId()});
    if (ok && db.Commit()) {
        // The equity point counts as a write of its own, so a trade that adds one raises Writes by
        // two.
        if (equity) Wrote();
        return Wrote();
    }
    db.Rollback();
    return Fail(db.error());
}

// property is counted inside the transaction, so the new point's SNo is the number of points of
// all accounts before it.
bool TJournal::AddEquityPoint(const std::string& name, double equity) {
    sError.clear();
    SqlDatabase db;
    long long count = 0;
    bool ok = OpenDb(db) && db.Begin() && CountIn(db, "property", count) &&
              db.Run(kInsertPoint, {std::to_string(count), Fixed2(equity), name,
                                    Stamp("%Y%m%d%H%M%S", true), NewRowId()});
    if (ok && db.Commit()) return Wrote();
    db.Rollback();
    return Fail(db.error());
}

} // namespace vantor
