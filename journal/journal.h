#pragma once
// The trade journal "log.mt3" of the program folder: per account name the saved account
// state and replay position (TUser), one row per trade (Tradelog) and the points of the
// equity curve (property). Every operation opens the file, works in one transaction where it
// writes more than one statement, and closes it again. Every value is a bound parameter.

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/host.h"
#include "account/qh_account.h"
#include "base/sqlite_db.h"

namespace vantor {

inline constexpr const char* kJournalFileName = "log.mt3";

// One Tradelog row, its twenty columns in table order, all as text.
struct TradeLogRow {
    std::string SNo;            // rows in the whole table before the insert
    std::string sStockName;     // instrument code
    std::string sStockCode;     // instrument code
    std::string sUserName;      // account name
    std::string sfrequency;     // empty
    std::string sTradeDirect;   // "多开", "多平", "空开" or "空平"
    std::string sDate;          // date of the chart's last bar, yyyymmdd
    std::string sQuantity;      // lots as typed
    std::string sPrice;         // the account's current price
    std::string sCommission;    // fee of the trade
    std::string sTradeTurnover; // cash moved by the trade
    std::string sRemain;        // funds after the trade
    std::string sProfit;        // realised result of a close, "0" for an opening
    std::string sProfitRatio = "0";
    std::string sInterval = "0";
    std::string sTime; // wall-clock time, "YYYYMMDD HHNNSS"
    std::string sReason = "理由";
    std::string sPicPath; // "log\" + screenshot file name
    std::string sGuid;    // identifier
    // The practice writes the revealed base bar of the trade here, "yyyymmdd hhmm" (the
    // date alone for day bars); rows written without it hold "备用".
    std::string sOther = "备用";

    std::vector<std::string> Values() const;
};

// A trade as the chart marks it: its direction, its price and the bar text kept in sOther.
struct TradeBarRow {
    std::string direction, price, bar;
};

// One point of the equity curve, the five columns of `property` in order.
struct EquityPointRow {
    std::string SNo;       // rows in the whole table before the insert
    std::string sProperty; // equity, two decimals
    std::string sUserName;
    std::string sTime;
    std::string SGuid;
};

// One row of the journal list: 序号 and then 代码, 成交日期, 交易方向, 价格, 成交数量, 金额,
// 手续费, 获利金额, 剩余资金, 时间, the trade's bar (sOther), 图片路径 and the reason, as
// stored. JournalCell gives the text shown of each.
struct JournalEntry {
    static constexpr std::size_t kValues = 13;
    int no = 0;
    std::array<std::string, kValues> values;
    const std::string& direction() const { return values[2]; }
    const std::string& bar() const { return values[10]; }
    const std::string& picPath() const { return values[11]; }
};

// The aggregates of an account's trades, as the texts SQLite returns for them.
struct JournalSummary {
    std::string sump, sumcom, jyl, maxp, minp; // sums, net, largest win and loss
    std::string wins, losses;                  // trades with profit above / below 0
};

struct JournalStats;
struct TradeNote;
struct TradeRecord;

// Where the practice stands: the instrument on the chart and the replay position. Kept in
// the table `Session`, one row per account, written in the same transaction as the account
// row and every trade row, so a restart always finds the position and the account of one
// moment of the session.
struct SessionRecord {
    std::string code;    // the instrument's code
    std::string file;    // its data file
    int basePeriod = 1;  // 0 one-minute bars, 1 day bars
    int zhouQi = 7;      // the period on screen (TWeekStyle ordinal)
    int period = 1;      // the store's period value
    int startRow = 0;    // the store's start row
    int lastRow = 0;     // the store's last shown row
    bool fullBar = true; // the newest bar is shown whole (not by its open alone)
    double price = 0;    // the price the account was last valued at (0: none)
};

// A working order as the session record keeps it (table `Orders`, one row per order and
// account, in the order of the list). The practice's order book makes and reads these.
struct OrderRecord {
    int id = 0;
    std::string kind;   // "buy-limit", "buy-stop", "sell-limit", "sell-stop", "sl" or "tp"
    std::string side;   // "long" or "short"
    double price = 0;   // the level
    double lots = 0;    // 0 for an exit: all lots of the side
    std::string expiry; // "gtc" or "day"
    std::string sl, tp; // exits an entry attaches: "", "5200", "+20", "2R"
    double trail = 0, breakeven = 0, extreme = 0;
    int group = 0;

    bool operator==(const OrderRecord&) const = default;
};

// What made a trade that an order filled (table `OrderFills`, keyed by the trade row's
// sGuid): the order, its kind, its level, the price the market met it at and the price
// traded (with the slippage a stop pays).
struct OrderFillRecord {
    std::string tradeGuid;
    int orderId = 0;
    std::string kind;
    double level = 0, price = 0, tradePrice = 0;

    bool operator==(const OrderFillRecord&) const = default;
};

class TJournal {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit TJournal(std::string programDir);

    std::string sError; // text of the last failure
    Host host;          // receives the export message
    Clock clock;        // wall clock of the time stamps (the system clock by default)

    // The path of "log.mt3" (found without regard to letter case).
    std::string path() const;
    // The folder "Export" of the program folder, where ExportJournal writes.
    std::string ExportFolder() const;
    // Trades, equity points and account initialisations written through this object: a view
    // of the journal compares it with the count it last showed to know when to read again.
    long long Writes() const { return writes_; }

    // Creates "log.mt3" with its four tables when the file does not exist (or is empty), and
    // adds the tables of the session record (Session, Orders, OrderFills) a journal lacks.
    bool EnsureDatabase();

    // Rows of `table` (all accounts). Only the journal's four tables can be counted.
    bool CountRows(const std::string& table, long long& count);
    bool InsertTrade(const TradeLogRow& row);
    // Inserts `row` numbered by the rows of the table before it (its SNo is replaced): the
    // count and the insert are one transaction, so two writers never share a number.
    bool AppendTrade(TradeLogRow row);
    bool InsertEquityPoint(const EquityPointRow& row);

    // Deletes the account's equity points, trades, bank rows, session row, working orders and
    // order fills, writes its first equity
    // point with `funds` (text that is not a number gives 10000) and adds a TUser row holding
    // the starting values. One transaction: all of it happens or none.
    bool InitAccount(const std::string& name, const std::string& funds);
    // InitAccount(name, funds) when the account has no equity point yet: a new account starts
    // with `funds` (the initial funds of its settings; 10000 when it has none).
    // `created` (when given) tells whether the account was new.
    bool EnsureAccount(const std::string& name, const std::string& funds = "10000",
                       bool* created = nullptr);
    // Reads the account's saved state into `acc` (funds, lots, average prices, data file)
    // and the replay rows into `startrow` and `lastrow`. An account without a TUser row is
    // initialised with 10000 and `acc` reset to 10000; the rows are left alone then.
    bool RestoreAccount(const std::string& name, TqhAcount& acc, int& startrow, int& lastrow);
    // Writes the account state, the replay rows and the data file path into every TUser row
    // of the account, numbers with two decimals.
    bool SaveAccount(const std::string& name, const TqhAcount& acc, int lastrow, int startrow,
                     const std::string& fileName);
    // Writes the account row and the session row together, in one transaction.
    bool SaveSession(const std::string& name, const TqhAcount& acc, const SessionRecord& session);
    // The same with the working orders, which replace the account's rows of `Orders`.
    bool SaveSession(const std::string& name, const TqhAcount& acc, const SessionRecord& session,
                     const std::vector<OrderRecord>& orders);
    // Replaces the account's working orders alone (an order placed, moved or cancelled).
    bool SaveOrders(const std::string& name, const std::vector<OrderRecord>& orders);
    // The account's working orders in list order; none from a journal without the table.
    bool ReadOrders(const std::string& name, std::vector<OrderRecord>& orders);
    // The account's order fills in the order of its trades.
    bool ReadOrderFills(const std::string& name, std::vector<OrderFillRecord>& fills);
    // Reads the account's session row; `found` is false for a journal that has none (an
    // account not yet used, or one kept by an older version).
    bool ReadSession(const std::string& name, SessionRecord& session, bool& found);
    // A trade as one moment of the session: the trade row (numbered as AppendTrade does),
    // the account row, the session row and, when `equity` is given, the equity point of a
    // close that left the account flat, and `note` (when given) as the trade's TradeNote
    // row; all of it or none.
    bool RecordTrade(TradeLogRow row, const TqhAcount& acc, const SessionRecord& session,
                     const double* equity, const TradeNote* note = nullptr,
                     const std::vector<OrderRecord>* orders = nullptr,
                     const OrderFillRecord* fill = nullptr);
    // Adds a point of `equity` after a close left the account flat, numbered by the rows of
    // the table and stamped to the millisecond.
    bool AddEquityPoint(const std::string& name, double equity);

    // --- reading the journal of one account ---

    // The account's trades in stored order, numbered from 1.
    bool ReadJournal(const std::string& name, std::vector<JournalEntry>& rows);
    bool ReadSummary(const std::string& name, JournalSummary& summary);
    // The account's trades of the instrument `code` in stored order, for the chart's marks.
    bool ReadTradeBars(const std::string& name, const std::string& code,
                       std::vector<TradeBarRow>& rows);
    // The journal list and the statistics memo (all counts and sums 0 when the account has
    // no trades, as after its initialisation).
    bool RefreshJournal(const std::string& name, std::vector<JournalEntry>& rows,
                        std::string& memo);
    // The figures of ComputeStats over `rows` (the account's list) and its equity points.
    bool ReadStats(const std::string& name, const std::vector<JournalEntry>& rows,
                   JournalStats& stats);
    // The equity points (x = sNo, y = equity) in ascending numeric order of x.
    bool EquityPoints(const std::string& name, std::vector<std::pair<double, double>>& points);
    // Writes `rows` as a tab-separated file "Export/<name> YYYYMMDD HHNNSS.xls" of the program
    // folder (UTF-8 with a byte-order mark; " (2)" … before ".xls" when that name is taken)
    // and tells the host where. `written` receives the full path.
    bool ExportJournal(const std::string& name, const std::vector<JournalEntry>& rows,
                       std::string& written);
    // The file of a row's screenshot path ("log\" + name) below the program folder.
    std::string ScreenshotFile(const std::string& picPath) const;

    // --- reasons, tags and bar context of trades (trade_notes.cpp) ---

    // Sets the reason and tags of the account's trade `guid` (normalised), keeping its bar
    // context; a trade without a note gets one. Fails for a guid the account has no trade of.
    bool SetTradeNote(const std::string& name, const std::string& guid, const std::string& reason,
                      const std::vector<std::string>& tags);
    // The account's trades in stored order (the order of ReadJournal) with their notes. A
    // journal without the note table reads as trades without notes.
    bool ReadTradeRecords(const std::string& name, std::vector<TradeRecord>& rows);
    // The tags offered to the account: its saved list, or ShippedTags() when it has none.
    bool ReadTagList(const std::string& name, std::vector<std::string>& tags);
    // Saves the account's tag list (normalised; an empty list stays empty).
    bool SaveTagList(const std::string& name, const std::vector<std::string>& tags);

private:
    std::string programDir_;
    long long writes_ = 0;

    bool Wrote() {
        ++writes_;
        return true;
    }
    // Opens the existing journal in write-ahead-log mode.
    bool OpenDb(SqlDatabase& db) const;
    // The statements of SaveSession inside a transaction of `db`.
    static bool WriteSession(SqlDatabase& db, const std::string& name, const TqhAcount& acc,
                             const SessionRecord& session);
    // The note tables, created when missing (trade_notes.cpp).
    static bool EnsureNoteTables(SqlDatabase& db);
    // Writes `note` as the TradeNote row of `row` inside a transaction of `db`.
    static bool WriteTradeNote(SqlDatabase& db, const TradeLogRow& row, const TradeNote& note);
    // Deletes the notes of the account's trades (its tag list stays).
    static bool DeleteTradeNotes(SqlDatabase& db, const std::string& name);
    // The statements replacing the account's working orders inside a transaction of `db`.
    static bool WriteOrders(SqlDatabase& db, const std::string& name,
                            const std::vector<OrderRecord>& orders);

    std::string Stamp(const char* format, bool millis) const;
    bool Fail(const std::string& text);
    // A read that failed: the reason with the journal's path, so the user knows which file.
    bool ReadFailed(const SqlDatabase& db);
};

// The initial funds of an account from the text of the settings: 10000 when the text is not
// a number. Re-initialisation resets the account (csh) and the journal with this value.
double InitialFunds(const std::string& text);

// The statistics memo of `rowCount` trades with the given aggregates.
std::string SummaryText(std::size_t rowCount, const JournalSummary& s);

// The column headers of the journal list, in order: 序号 and one per value of an entry but
// the reason, which has no column.
const std::array<const char*, JournalEntry::kValues>& JournalHeaders();

// The text shown for value `i` of an entry: the amounts (金额, 手续费, 获利金额, 剩余资金)
// with two decimals where they are numbers (the table keeps some of them as numbers, which
// lose their trailing zeros), no bar for rows written before the bar was kept, every other
// value as stored.
std::string JournalCell(const JournalEntry& e, std::size_t i);

// The list as the export writes it: the headers and 理由, then per row its number and the
// shown text of each value, tab-separated, so that every line has as many fields as the
// header; every line ends with `lineEnd`.
std::string JournalText(const std::vector<JournalEntry>& rows, const char* lineEnd);

// Row colour ($00BBGGRR) of a direction: red for openings, blue for everything else.
unsigned JournalRowColour(const std::string& direction);

} // namespace vantor
