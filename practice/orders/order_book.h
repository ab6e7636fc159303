#pragma once
// The working orders of a practice session: pending entries (buy or sell, at a limit or on a
// stop) with the exits they carry, and the exits on a position side (stop-loss, take-profit,
// trailing stop, breakeven). The book reads what the trainee typed, refuses what cannot work
// with the system's message (nothing is placed then), and keeps the list. FillOrders
// (order_fills.h) walks every revealed base bar through it; the journal keeps it as records.
//
// Prices are price units ("points"); lots are doubles like the account's. An exit's lots of 0
// mean every lot the side holds when it fills.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/qh_account.h"
#include "journal/journal.h"

namespace vantor {

enum class OrderKind {
    BuyLimit,   // opens long when the price falls to the level (placed below the price)
    BuyStop,    // opens long when the price rises to the level (placed above)
    SellLimit,  // opens short when the price rises to the level (placed above)
    SellStop,   // opens short when the price falls to the level (placed below)
    StopLoss,   // closes a side at a loss (below the price for a long); may trail
    TakeProfit, // closes a side at a gain (above the price for a long)
};

// The position side an order opens (entries) or closes (exits).
enum class Side { Long, Short };

enum class Expiry {
    GoodTillCancelled,
    Day, // cancelled at the end of the trading day (the last base bar of its date)
};

// An exit attached to an entry or set on a side, as the trainee gave it.
struct ExitRule {
    enum class Mode {
        None,
        Price,    // a level
        Points,   // a distance from the fill (attached) or the average price (side)
        Multiple, // take-profit only: a multiple of the stop's distance ("2R")
    };
    Mode mode = Mode::None;
    double value = 0;

    bool operator==(const ExitRule&) const = default;
};

struct WorkingOrder {
    int id = 0;
    OrderKind kind = OrderKind::BuyLimit;
    Side side = Side::Long;
    // The level; 0 for a stop-loss that waits for its breakeven to set it.
    double price = 0;
    // Entries: the lots to open. Exits: the lots to close, 0 for all the side holds.
    double lots = 0;
    Expiry expiry = Expiry::GoodTillCancelled; // entries only
    // Entries: the exits made when the entry fills, for the lots it filled.
    ExitRule sl, tp;
    // Entries: the trailing distance of the attached stop. A stop-loss: its trailing distance
    // (0: a fixed stop).
    double trail = 0;
    // Entries: the breakeven of the attached stop. A stop-loss: the floating gain in points
    // that moves it to the average price (0: none, or done).
    double breakeven = 0;
    // A trailing stop-loss: the best price since it was set (highest for a long's stop).
    double extreme = 0;
    // Exits: orders of one group cancel each other when one fills. A side's own stop-loss and
    // take-profit form group kLongGroup or kShortGroup; the exits an entry attaches, a group
    // numbered by the entry's id.
    int group = 0;

    bool IsEntry() const { return kind != OrderKind::StopLoss && kind != OrderKind::TakeProfit; }
    // A stop fills at its level with slippage; a limit at its level or better, without it.
    bool IsStop() const {
        return kind == OrderKind::BuyStop || kind == OrderKind::SellStop ||
               kind == OrderKind::StopLoss;
    }
    // Buys: entries that open long and exits of a short side.
    bool Buys() const { return IsEntry() == (side == Side::Long); }
    bool operator==(const WorkingOrder&) const = default;
};

inline constexpr int kLongGroup = -1, kShortGroup = -2;

// Lots and average price of each position side, as the account holds them.
struct SideHolding {
    double lots = 0, avg = 0;
};
struct Holdings {
    SideHolding longSide, shortSide;
    const SideHolding& of(Side s) const { return s == Side::Long ? longSide : shortSide; }
    SideHolding& of(Side s) { return s == Side::Long ? longSide : shortSide; }
};

// What an order is judged against when it is placed or moved: the account's current price
// (0: no instrument shown) and the positions.
struct Market {
    double price = 0;
    Holdings held;
};

// The account's positions and its current price, as the book judges orders against them.
Holdings HoldingsOf(const TqhAcount& account);
Market MarketOf(const TqhAcount& account);

// A pending entry as the trainee asks for it.
struct EntryRequest {
    OrderKind kind = OrderKind::BuyLimit;
    double price = 0;
    double lots = 0;
    ExitRule sl, tp;
    double trail = 0;     // attached trailing stop distance (0: none)
    double breakeven = 0; // attached breakeven gain in points (0: none)
    Expiry expiry = Expiry::GoodTillCancelled;
};

// --- reading what the trainee typed (the panel's boxes and the command words) ---
// Each returns false with the message in `error`.

// A pending entry as typed into the panel's boxes or a command's words; empty boxes are the
// optional parts left out.
struct EntryTexts {
    std::string kind{}, price{}, lots{}, sl{}, tp{}, trail{}, breakeven{}, expiry{};
};
// All of an entry's texts read with the functions below; false with the first message.
bool ParseEntry(const EntryTexts& texts, EntryRequest& request, std::string& error);

// "buy-limit", "buy-stop", "sell-limit", "sell-stop".
bool ParseEntryKind(std::string_view text, OrderKind& kind, std::string& error);
// A level above 0: "价格不对！".
bool ParsePrice(std::string_view text, double& price, std::string& error);
// Lots above 0: "买卖数量不对！".
bool ParseLots(std::string_view text, double& lots, std::string& error);
// A stop-loss: "" none, "5200" a level, "+20" points. Else "止损价不对！".
bool ParseStopLoss(std::string_view text, ExitRule& rule, std::string& error);
// A take-profit: as a stop-loss, and "2R" (or "2r") a multiple of the stop's distance. Else
// "止盈价不对！".
bool ParseTakeProfit(std::string_view text, ExitRule& rule, std::string& error);
// A trailing distance in points above 0: "跟踪止损的距离不对！".
bool ParseTrail(std::string_view text, double& points, std::string& error);
// A breakeven gain in points above 0: "保本点数不对！".
bool ParseBreakeven(std::string_view text, double& points, std::string& error);
// "" or "gtc" good till cancelled, "day" the trading day. Else "有效期不对！".
bool ParseExpiry(std::string_view text, Expiry& expiry, std::string& error);
// "long" / "short" (or 多 / 空). Else "请指明多单或空单！".
bool ParseSide(std::string_view text, Side& side, std::string& error);

// The word of an order's kind in commands, records and answers: "buy-limit", "buy-stop",
// "sell-limit", "sell-stop", "sl", "tp", and "trail" for a stop-loss that trails.
std::string OrderKindName(const WorkingOrder& order);
// Its caption on the panel and the chart: 限价买入, 突破买入, 限价卖出, 跌破卖出, 止损, 止盈,
// 跟踪止损.
std::string OrderCaption(const WorkingOrder& order);
// An exit rule as the parse functions read it ("", "5200", "+20", "2R").
std::string ExitRuleText(const ExitRule& rule);

class OrderBook {
public:
    std::string sError; // the message of the last refusal

    // The working orders in the order they were placed (the exits an entry makes when it fills
    // join at the end).
    const std::vector<WorkingOrder>& Orders() const { return orders_; }
    const WorkingOrder* Find(int id) const;
    // Goes up with every change of the list (placing, moving, cancelling, fills, a trailing
    // stop that moved): the session record writes the orders only when it changed.
    long long Revision() const { return revision_; }

    // A pending entry; `id` receives its number. Refused (nothing placed) when there is no
    // price, the lots are not above 0, the level is on the wrong side of the price, an
    // attached exit is on the wrong side of the level or the take-profit on the wrong side
    // of the stop.
    bool PlaceEntry(const EntryRequest& request, const Market& market, int* id = nullptr);

    // The exits of a position side: `side` empty takes the side held (refused when both or
    // none are held); `lots` 0 for all the side holds, else at most what it holds. They
    // replace the side's own stop-loss or take-profit (group kLongGroup / kShortGroup).
    // Distances count from the side's average price; "2R" from the distance of the side's
    // stop-loss. A level must lie on its side of the current price (a long's stop below it,
    // its take-profit above it).
    bool SetStopLoss(std::optional<Side> side, const ExitRule& rule, double lots,
                     const Market& market);
    bool SetTakeProfit(std::optional<Side> side, const ExitRule& rule, double lots,
                       const Market& market);
    // The side's stop trails `points` behind the best price since now (it starts at the
    // current price less the distance for a long, or stays where it is when already higher).
    bool SetTrailing(std::optional<Side> side, double points, double lots, const Market& market);
    // The side's stop moves to the average price once the floating gain reaches `points` (at
    // once when it already has). A side without a stop gets one that waits for it.
    bool SetBreakeven(std::optional<Side> side, double points, const Market& market);

    // Moves an order to `price` (a dragged line), judged as when it was placed. A trailing
    // stop keeps trailing from there.
    bool Move(int id, double price, const Market& market);
    // False with "没有这个挂单！" when there is no order `id`.
    bool Cancel(int id);
    void CancelAll();

    // Cancels the exits of a side that holds nothing (after a trade, a forced close or a
    // reverse made outside the book); returns the orders cancelled.
    std::vector<WorkingOrder> Reconcile(const Holdings& held);

    // --- the session record ---
    std::vector<OrderRecord> Records() const;
    // Replaces the list by `records` (as read from the journal). False with a message when a
    // record cannot be read; the readable ones are kept.
    bool Restore(const std::vector<OrderRecord>& records);

private:
    std::vector<WorkingOrder> orders_;
    int nextId_ = 1;
    long long revision_ = 0;

    bool Refuse(const std::string& text) {
        sError = text;
        return false;
    }
    void Changed() { ++revision_; }
    // The side an exit command acts on.
    bool ResolveSide(std::optional<Side> side, const Market& market, Side& out);
    bool CheckExitLots(Side side, double lots, const Market& market);
    // The side's own stop-loss / take-profit (group kLongGroup or kShortGroup), or nullptr.
    WorkingOrder* SideExit(Side side, OrderKind kind);
    WorkingOrder& AddSideExit(Side side, OrderKind kind);
    // The checks of an entry at `level` with its attached exits.
    bool CheckEntry(OrderKind kind, double level, const ExitRule& sl, const ExitRule& tp,
                    double price);
    // The checks of an exit level of `side` against the price and the other exit of its
    // group.
    bool CheckExitLevel(const WorkingOrder& order, double level, double price);
    // The exits `entry` attaches, for `lots` traded at `fill` where the market stood at
    // `market`: distances count from the fill, a trailing stop from the market.
    std::vector<WorkingOrder> MakeAttached(const WorkingOrder& entry, double fill, double market,
                                           double lots);

    friend struct OrderFillWalk;
};

} // namespace vantor
