#pragma once
// How the working orders fill on a revealed base bar, one rule for every order.
//
// The price is taken to travel through the bar along a fixed path: the open, then the extreme
// nearer the open, then the other extreme, then the close (the high first when both extremes
// are equally far). An order fills at the first point of the path where the price reaches its
// level:
// - when the price already stands at or beyond the level where the order starts to work on the
//   bar (the open, for every order working before the bar: a gap), it fills at that price;
// - otherwise at the level itself.
// A stop (buy stop, sell stop, stop-loss, trailing stop) pays the slippage against the trader
// on top of that price; a limit (buy limit, sell limit, take-profit) fills at its level, or the
// better price it met, without slippage. Orders met at the same point fill in list order.
//
// An entry's exits are made when it fills, for the lots it filled, and work from that point of
// the path on: an entry and its exit can both fill in one bar. Exits of one group cancel each
// other: a fill takes the lots it closed from the others of its group, and one left with none
// is cancelled (one for all lots keeps guarding what the side still holds). The exits of a
// side that holds nothing are cancelled. After the whole bar, trailing
// stops follow the best price of the path since they were set and breakeven stops move to the
// average price; when the next base bar has another date, the trading day has ended and the
// entries good for the day are cancelled.

#include <array>
#include <vector>

#include "market/price.h"
#include "practice/orders/order_book.h"

namespace vantor {

// One base bar as the replay reveals it.
struct OrderBar {
    int index = 0; // the base bar's row in the store
    int date = 0;  // yyyymmdd: the trading day
    int time = 0;  // hhmm (0 for day bars)
    double open = 0, high = 0, low = 0, close = 0;
    int nextDate = 0; // the date of the base bar after it (0: none); another date ends the day
};

// Base bar `row` of `base` (the store's Fp), its trading day ended when the bar after it has
// another date (the day the overnight warning and 跳到下一交易日 know).
OrderBar BaseOrderBar(const std::vector<Price>& base, int row);

// How much of the bar a step checks: in 二踢脚 mode the open-only step checks the open, the
// step that shows the bar whole the rest of its path.
enum class BarPart { Whole, OpenOnly };

struct OrderFill {
    int id = 0;
    OrderKind kind = OrderKind::BuyLimit;
    bool trailing = false;  // a trailing stop-loss
    Side side = Side::Long; // the side the trade opens (entries) or closes (exits)
    bool open = true;       // an entry's opening; false: an exit's closing
    double level = 0;       // the order's level
    // Where the market met the order: the level, or the price already beyond it (the open of a
    // gap, or the entry's fill for an attached exit that was beyond from the start).
    double price = 0;
    double tradePrice = 0; // the price traded: `price`, with the slippage for a stop
    bool gap = false;      // filled at a price beyond its level
    double lots = 0;
    int bar = 0, date = 0, time = 0;
};

struct OrderEvent {
    enum class Type {
        Filled,    // the desk made the trade
        Refused,   // the desk refused the trade (funds): the order is cancelled
        Cancelled, // the other exit of its group filled, or its side holds nothing
        Expired,   // a day order at the end of its trading day
        Moved,     // a trailing or breakeven stop moved (`order` as it is now)
    };
    Type type = Type::Filled;
    WorkingOrder order;
    OrderFill fill; // Filled and Refused
};

// The account side of the fills, implemented by the controller (and by tests).
class OrderDesk {
public:
    virtual ~OrderDesk() = default;
    // The lots and average prices held now.
    virtual Holdings Held() const = 0;
    // Makes the trade of `fill`; `book` already shows the orders as they are after it (the
    // order gone, the exits it made added, the exits it cancelled removed), so the trade's
    // record can keep them. False when the trade is refused: the book is put back as before
    // the fill, without the order.
    virtual bool Execute(const OrderFill& fill, const OrderBook& book) = 0;
};

// What the journal keeps of a fill beside its trade row (the row's sGuid is added there).
OrderFillRecord FillRecordOf(const OrderFill& fill);

// The path through a bar: its points in order (the open alone for an open-only step).
struct BarPath {
    std::array<double, 4> p{};
    int points = 0;
};
BarPath PathThrough(const OrderBar& bar, BarPart part);

// Checks every working order of `book` against `bar` along its path, hands each fill to `desk`
// in path order and returns what happened, in order. `slippage` is the price offset a stop
// pays (the account's 滑点 as a price).
std::vector<OrderEvent> FillOrders(OrderBook& book, const OrderBar& bar, BarPart part,
                                   double slippage, OrderDesk& desk);

} // namespace vantor
