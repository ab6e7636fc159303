/*
 * Parses the order texts the user types into kinds, prices, lots and exit rules, and keeps the
 * book of working orders: entries waiting for a level, and stop-loss and take-profit exits that
 * belong either to a held side or to a filled entry. Each change is checked against a Market (the
 * price and the holdings) first. A refusal sets sError through Refuse and leaves the book as it
 * was, while a change calls Changed. Ids come from nextId_, which Restore lifts past every
 * restored id and group. Records and Restore turn the book into text-keyed rows and back, using
 * the same words the parsers accept.
 */
#include "practice/orders/order_book.h"
#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/numbers.h"

namespace vantor {

namespace {

// Lots below this are none: the account's lots are doubles and a close may leave dust.
constexpr double kNoLots = 1e-9;

// Rejects NaN, infinities, zero and negative values.
bool Positive(double v) {
    return std::isfinite(v) && v > 0;
}

// A command word as typed: blanks around it dropped, letters in lower case.
std::string Lower(std::string_view t) {
    // Lets " Buy-Limit " match "buy-limit".
    return LowerAscii(TrimView(t));
}

bool PositiveNumber(std::string_view text, double& v) {
    double d = 0;
    // `v` is left untouched when the text is not a positive number.
    if (!ParseNumber(text, d) || !Positive(d)) return false;
    v = d;
    return true;
}

// Always returns false, so a parser can end with `ok || Fail(error, …)`.
bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
}

// "" none, "5200" a level, "+20" points, and with `multiple` "2R".
bool ParseExit(std::string_view text, bool multiple, ExitRule& rule, std::string& error,
               const char* message) {
    // "+20" becomes Points 20, "5200" becomes Price 5200, and "2R" or "2r" becomes Multiple 2 only
    // for a take-profit. For a stop-loss "2R" falls through to the price branch and is parsed as a
    // number. A bare "+" fails.
    const std::string_view t = TrimView(text);
    ExitRule s;
    if (t.empty()) {
        rule = s;
        return true;
    }
    if (t.front() == '+') {
        s.mode = ExitRule::Mode::Points;
        if (!PositiveNumber(t.substr(1), s.value)) return Fail(error, message);
    } else if (multiple && (t.back() == 'R' || t.back() == 'r')) {
        s.mode = ExitRule::Mode::Multiple;
        if (!PositiveNumber(t.substr(0, t.size() - 1), s.value)) return Fail(error, message);
    } else {
        s.mode = ExitRule::Mode::Price;
        if (!PositiveNumber(t, s.value)) return Fail(error, message);
    }
    // `rule` is written only after the text has parsed.
    rule = s;
    return true;
}

// These words are the kinds as typed and as Records stores them. Restore matches against the same
// words.
const char* KindWord(OrderKind k) {
    switch (k) {
    case OrderKind::BuyLimit:
        return "buy-limit";
    case OrderKind::BuyStop:
        return "buy-stop";
    case OrderKind::SellLimit:
        return "sell-limit";
    case OrderKind::SellStop:
        return "sell-stop";
    case OrderKind::StopLoss:
        return "sl";
    case OrderKind::TakeProfit:
        return "tp";
    }
    return "";
}

const char* SideWord(Side s) {
    return s == Side::Long ? "long" : "short";
}

bool IsBuyEntry(OrderKind k) {
    return k == OrderKind::BuyLimit || k == OrderKind::BuyStop;
}

// +1 for a long (prices above are gains), -1 for a short.
double Sign(Side s) {
    return s == Side::Long ? 1.0 : -1.0;
}

} // namespace

// Only the four entry kinds are accepted here, so "sl" and "tp" are refused.
bool ParseEntryKind(std::string_view text, OrderKind& kind, std::string& error) {
    const std::string t = Lower(text);
    for (OrderKind k :
         {OrderKind::BuyLimit, OrderKind::BuyStop, OrderKind::SellLimit, OrderKind::SellStop}) {
        if (t == KindWord(k)) {
            kind = k;
            return true;
        }
    }
    return Fail(error, "挂单类型不对！");
}

bool ParsePrice(std::string_view text, double& price, std::string& error) {
    return PositiveNumber(text, price) || Fail(error, "价格不对！");
}

bool ParseLots(std::string_view text, double& lots, std::string& error) {
    return PositiveNumber(text, lots) || Fail(error, "买卖数量不对！");
}

bool ParseStopLoss(std::string_view text, ExitRule& rule, std::string& error) {
    return ParseExit(text, false, rule, error, "止损价不对！");
}

bool ParseTakeProfit(std::string_view text, ExitRule& rule, std::string& error) {
    return ParseExit(text, true, rule, error, "止盈价不对！");
}

bool ParseTrail(std::string_view text, double& points, std::string& error) {
    return PositiveNumber(text, points) || Fail(error, "跟踪止损的距离不对！");
}

bool ParseBreakeven(std::string_view text, double& points, std::string& error) {
    return PositiveNumber(text, points) || Fail(error, "保本点数不对！");
}

// The checks run in order, and the first failure's message is what `error` holds. The trail and
// the breakeven are optional, so a blank text keeps their default. `r` changes only when every
// field parses.
bool ParseEntry(const EntryTexts& t, EntryRequest& r, std::string& error) {
    EntryRequest q;
    if (!ParseEntryKind(t.kind, q.kind, error) || !ParsePrice(t.price, q.price, error) ||
        !ParseLots(t.lots, q.lots, error) || !ParseStopLoss(t.sl, q.sl, error) ||
        !ParseTakeProfit(t.tp, q.tp, error) || !ParseExpiry(t.expiry, q.expiry, error))
        return false;
    if (!TrimView(t.trail).empty() && !ParseTrail(t.trail, q.trail, error)) return false;
    if (!TrimView(t.breakeven).empty() && !ParseBreakeven(t.breakeven, q.breakeven, error))
        return false;
    r = q;
    return true;
}

bool ParseExpiry(std::string_view text, Expiry& expiry, std::string& error) {
    const std::string t = Lower(text);
    // A blank expiry means good till cancelled.
    if (t.empty() || t == "gtc") {
        expiry = Expiry::GoodTillCancelled;
        return true;
    }
    if (t == "day") {
        expiry = Expiry::Day;
        return true;
    }
    return Fail(error, "有效期不对！");
}

bool ParseSide(std::string_view text, Side& side, std::string& error) {
    const std::string t = Lower(text);
    // Lower changes only ASCII letters, so the Chinese words are compared as typed.
    if (t == "long" || t == "多" || t == "多单") {
        side = Side::Long;
        return true;
    }
    if (t == "short" || t == "空" || t == "空单") {
        side = Side::Short;
        return true;
    }
    return Fail(error, "请指明多单或空单！");
}

std::string OrderKindName(const WorkingOrder& o) {
    // A trailing stop is a StopLoss with trail > 0. "trail" is only a display name and never a
    // stored kind, since Records writes KindWord.
    if (o.kind == OrderKind::StopLoss && o.trail > 0) return "trail";
    return KindWord(o.kind);
}

std::string OrderCaption(const WorkingOrder& o) {
    switch (o.kind) {
    case OrderKind::BuyLimit:
        return "限价买入";
    case OrderKind::BuyStop:
        return "突破买入";
    case OrderKind::SellLimit:
        return "限价卖出";
    case OrderKind::SellStop:
        return "跌破卖出";
    case OrderKind::StopLoss:
        return o.trail > 0 ? "跟踪止损" : "止损";
    case OrderKind::TakeProfit:
        return "止盈";
    }
    return "";
}

std::string ExitRuleText(const ExitRule& s) {
    switch (s.mode) {
    case ExitRule::Mode::None:
        return "";
    case ExitRule::Mode::Price:
        return ShortestDecimal(s.value);
    case ExitRule::Mode::Points:
        return "+" + ShortestDecimal(s.value);
    case ExitRule::Mode::Multiple:
        return ShortestDecimal(s.value) + "R";
    }
    return "";
}

// The long side is built from ddcc and ddccj, and the short side from kdcc and kdccj, in
// SideHolding's member order.
Holdings HoldingsOf(const TqhAcount& a) {
    return {{a.ddcc, a.ddccj}, {a.kdcc, a.kdccj}};
}

// The market's price is the account's jsj(), the value the fill path sets to the fill price.
Market MarketOf(const TqhAcount& a) {
    return {a.jsj(), HoldingsOf(a)};
}

// --- the book ---

const WorkingOrder* OrderBook::Find(int id) const {
    // A linear search. The returned pointer is invalidated by the next push_back or erase on
    // `orders_`.
    for (const WorkingOrder& o : orders_)
        if (o.id == id) return &o;
    return nullptr;
}

// With the price at 5000, a BuyLimit must lie below it (4950 passes) and a BuyStop above it. A
// stop loss may be a price or points but never a multiple. The `!(a < b)` comparisons also refuse
// NaN.
bool OrderBook::CheckEntry(OrderKind kind, double level, const ExitRule& sl, const ExitRule& tp,
                           double price) {
    if (!Positive(price)) return Refuse("尚未载入！");
    if (!Positive(level)) return Refuse("价格不对！");
    WorkingOrder probe;
    probe.kind = kind;
    const bool buy = IsBuyEntry(kind);
    // A limit waits for a better price, a stop for the market to break through its level.
    const bool below = kind == OrderKind::BuyLimit || kind == OrderKind::SellStop;
    if (below && !(level < price)) return Refuse(OrderCaption(probe) + "的价格须低于现价！");
    if (!below && !(level > price)) return Refuse(OrderCaption(probe) + "的价格须高于现价！");

    if (sl.mode == ExitRule::Mode::Multiple ||
        (sl.mode != ExitRule::Mode::None && !Positive(sl.value)))
        return Refuse("止损价不对！");
    if (tp.mode != ExitRule::Mode::None && !Positive(tp.value)) return Refuse("止盈价不对！");
    // For a buy at 4950 a priced stop must be below 4950, and a priced take-profit must be above
    // both 4950 and the stop. For a sell every comparison is reversed.
    if (sl.mode == ExitRule::Mode::Price && (buy ? !(sl.value < level) : !(sl.value > level)))
        return Refuse(buy ? "止损价须低于开仓价！" : "止损价须高于开仓价！");
    if (tp.mode == ExitRule::Mode::Price) {
        if (sl.mode == ExitRule::Mode::Price &&
            (buy ? !(tp.value > sl.value) : !(tp.value < sl.value)))
            return Refuse(buy ? "止盈价须高于止损价！" : "止盈价须低于止损价！");
        if (buy ? !(tp.value > level) : !(tp.value < level))
            return Refuse(buy ? "止盈价须高于开仓价！" : "止盈价须低于开仓价！");
    }
    return true;
}

bool OrderBook::PlaceEntry(const EntryRequest& r, const Market& market, int* id) {
    sError.clear();
    if (!Positive(market.price)) return Refuse("尚未载入！");
    // Exits are not placed as entries; they come from the side setters or from MakeAttached.
    if (r.kind == OrderKind::StopLoss || r.kind == OrderKind::TakeProfit)
        return Refuse("挂单类型不对！");
    if (!Positive(r.lots)) return Refuse("买卖数量不对！");
    if (!CheckEntry(r.kind, r.price, r.sl, r.tp, market.price)) return false;
    // A multiple needs a stop distance, from a stop loss or a trail. A breakeven alone leaves no
    // stop level at the fill, so it does not count.
    if (r.tp.mode == ExitRule::Mode::Multiple && r.sl.mode == ExitRule::Mode::None &&
        !(r.trail > 0))
        return Refuse("按倍数止盈须先设止损！");
    // Zero means no trailing stop and no breakeven. Negative, NaN and infinite values are refused.
    if (!(r.trail >= 0) || !std::isfinite(r.trail)) return Refuse("跟踪止损的距离不对！");
    if (!(r.breakeven >= 0) || !std::isfinite(r.breakeven)) return Refuse("保本点数不对！");

    WorkingOrder o;
    // An id is used up only by an order that is actually placed.
    o.id = nextId_++;
    o.kind = r.kind;
    o.side = IsBuyEntry(r.kind) ? Side::Long : Side::Short;
    o.price = r.price;
    o.lots = r.lots;
    o.expiry = r.expiry;
    o.sl = r.sl;
    o.tp = r.tp;
    o.trail = r.trail;
    o.breakeven = r.breakeven;
    orders_.push_back(o);
    if (id) *id = o.id;
    Changed();
    return true;
}

// A named side must be held. With no side named, the single held side is chosen, and holding both
// sides or neither is refused.
bool OrderBook::ResolveSide(std::optional<Side> side, const Market& market, Side& out) {
    if (!Positive(market.price)) return Refuse("尚未载入！");
    const bool hasLong = market.held.longSide.lots > kNoLots;
    const bool hasShort = market.held.shortSide.lots > kNoLots;
    if (side) {
        if (market.held.of(*side).lots <= kNoLots)
            return Refuse(*side == Side::Long ? "没有多单持仓！" : "没有空单持仓！");
        out = *side;
        return true;
    }
    if (hasLong && hasShort) return Refuse("请指明多单或空单！");
    if (!hasLong && !hasShort) return Refuse("没有持仓！");
    out = hasLong ? Side::Long : Side::Short;
    return true;
}

// Zero lots pass this check. Up to kNoLots above the holding is allowed for dust, so holding 2
// lots allows 2.000000001.
bool OrderBook::CheckExitLots(Side side, double lots, const Market& market) {
    if (!std::isfinite(lots) || lots < 0 || lots > market.held.of(side).lots + kNoLots)
        return Refuse("买卖数量不对！");
    return true;
}

// Finds the side-level exit of a kind. There is at most one per kind and side, because its setter
// reuses it. Exits attached to an entry carry the entry's id as their group, so this search never
// finds them.
WorkingOrder* OrderBook::SideExit(Side side, OrderKind kind) {
    const int group = side == Side::Long ? kLongGroup : kShortGroup;
    for (WorkingOrder& o : orders_)
        if (o.kind == kind && o.group == group) return &o;
    return nullptr;
}

// The returned reference lives only until the next push_back, and callers use it at once.
WorkingOrder& OrderBook::AddSideExit(Side side, OrderKind kind) {
    WorkingOrder o;
    o.id = nextId_++;
    o.kind = kind;
    o.side = side;
    o.group = side == Side::Long ? kLongGroup : kShortGroup;
    orders_.push_back(o);
    return orders_.back();
}

// A stop must lie on the losing side of the price. A take-profit must lie beyond the price and
// beyond every priced stop of its own group: for a long at 5000 with a stop at 4900, 4950 is
// refused and 5100 passes.
bool OrderBook::CheckExitLevel(const WorkingOrder& order, double level, double price) {
    if (!Positive(level))
        return Refuse(order.kind == OrderKind::StopLoss ? "止损价不对！" : "止盈价不对！");
    const bool isLong = order.side == Side::Long;
    if (order.kind == OrderKind::StopLoss) {
        if (isLong ? !(level < price) : !(level > price))
            return Refuse(isLong ? "多单止损价须低于现价！" : "空单止损价须高于现价！");
        return true;
    }
    for (const WorkingOrder& o : orders_) {
        // A stop without a level yet (price 0, waiting for its breakeven) sets no bound.
        if (o.kind != OrderKind::StopLoss || o.group != order.group || !(o.price > 0)) continue;
        if (isLong ? !(level > o.price) : !(level < o.price))
            return Refuse(isLong ? "止盈价须高于止损价！" : "止盈价须低于止损价！");
    }
    if (isLong ? !(level > price) : !(level < price))
        return Refuse(isLong ? "多单止盈价须高于现价！" : "空单止盈价须低于现价！");
    return true;
}

bool OrderBook::SetStopLoss(std::optional<Side> which, const ExitRule& rule, double lots,
                            const Market& market) {
    sError.clear();
    Side side;
    if (!ResolveSide(which, market, side) || !CheckExitLots(side, lots, market)) return false;
    const SideHolding& h = market.held.of(side);
    double level = 0;
    // Points count from the side's average price: a long averaged at 5000 with 30 points stops at
    // 4970, and a short stops at 5030. Multiples and None are refused.
    if (rule.mode == ExitRule::Mode::Price && Positive(rule.value))
        level = rule.value;
    else if (rule.mode == ExitRule::Mode::Points && Positive(rule.value))
        level = h.avg - Sign(side) * rule.value;
    else
        return Refuse("止损价不对！");
    WorkingOrder probe;
    probe.kind = OrderKind::StopLoss;
    probe.side = side;
    if (!CheckExitLevel(probe, level, market.price)) return false;
    WorkingOrder* o = SideExit(side, OrderKind::StopLoss);
    if (!o) o = &AddSideExit(side, OrderKind::StopLoss);
    o->price = level;
    o->lots = lots;
    // A fixed level turns a trailing stop back into a plain one. Its breakeven setting is kept.
    o->trail = 0;
    o->extreme = 0;
    Changed();
    return true;
}

bool OrderBook::SetTakeProfit(std::optional<Side> which, const ExitRule& rule, double lots,
                              const Market& market) {
    sError.clear();
    Side side;
    if (!ResolveSide(which, market, side) || !CheckExitLots(side, lots, market)) return false;
    const SideHolding& h = market.held.of(side);
    if (!Positive(rule.value) || rule.mode == ExitRule::Mode::None) return Refuse("止盈价不对！");
    double level = rule.value;
    // Points count from the average. For a multiple the risk is the distance from the average to
    // the side's stop: with an average of 5000, a stop at 4950 and 2R, the level is 5100.
    if (rule.mode == ExitRule::Mode::Points) level = h.avg + Sign(side) * rule.value;
    if (rule.mode == ExitRule::Mode::Multiple) {
        const WorkingOrder* stop = SideExit(side, OrderKind::StopLoss);
        const double risk = stop && stop->price > 0 ? std::fabs(h.avg - stop->price) : 0;
        if (!(risk > 0)) return Refuse("按倍数止盈须先设止损！");
        level = h.avg + Sign(side) * rule.value * risk;
    }
    WorkingOrder probe;
    probe.kind = OrderKind::TakeProfit;
    probe.side = side;
    // The group lets CheckExitLevel compare against this side's stop.
    probe.group = side == Side::Long ? kLongGroup : kShortGroup;
    if (!CheckExitLevel(probe, level, market.price)) return false;
    WorkingOrder* o = SideExit(side, OrderKind::TakeProfit);
    if (!o) o = &AddSideExit(side, OrderKind::TakeProfit);
    o->price = level;
    o->lots = lots;
    Changed();
    return true;
}

bool OrderBook::SetTrailing(std::optional<Side> which, double points, double lots,
                            const Market& market) {
    sError.clear();
    Side side;
    if (!ResolveSide(which, market, side) || !CheckExitLots(side, lots, market)) return false;
    if (!Positive(points)) return Refuse("跟踪止损的距离不对！");
    WorkingOrder* o = SideExit(side, OrderKind::StopLoss);
    if (!o) o = &AddSideExit(side, OrderKind::StopLoss);
    // For a long at 5000 with 40 points the trailed level is 4960, but an existing stop at 4970
    // stays where it is.
    const double trailed = market.price - Sign(side) * points;
    // The stop never moves away from the price: a stop already closer stays.
    if (!(o->price > 0) || (side == Side::Long ? trailed > o->price : trailed < o->price))
        o->price = trailed;
    // `extreme` starts at the current price.
    o->trail = points;
    o->extreme = market.price;
    o->lots = lots;
    Changed();
    return true;
}

bool OrderBook::SetBreakeven(std::optional<Side> which, double points, const Market& market) {
    sError.clear();
    Side side;
    if (!ResolveSide(which, market, side)) return false;
    if (!Positive(points)) return Refuse("保本点数不对！");
    const SideHolding& h = market.held.of(side);
    WorkingOrder* o = SideExit(side, OrderKind::StopLoss);
    if (!o) o = &AddSideExit(side, OrderKind::StopLoss);
    o->breakeven = points;
    // When the profit already reaches the points, the stop moves to the average and the breakeven
    // is cleared. For a long averaged at 5000, at 5025 with 20 points, the stop moves to 5000.
    // Otherwise the stop waits, and a new stop keeps price 0.
    if (Sign(side) * (market.price - h.avg) >= points) {
        // A stop already closer than the average stays.
        if (!(o->price > 0) || (side == Side::Long ? h.avg > o->price : h.avg < o->price))
            o->price = h.avg;
        o->breakeven = 0;
    }
    Changed();
    return true;
}

bool OrderBook::Move(int id, double price, const Market& market) {
    sError.clear();
    auto it = std::find_if(orders_.begin(), orders_.end(), [&](auto& o) { return o.id == id; });
    if (it == orders_.end()) return Refuse("没有这个挂单！");
    if (!Positive(market.price)) return Refuse("尚未载入！");
    if (!Positive(price)) return Refuse("价格不对！");
    // An entry is checked again at the new level against its own stop and take-profit.
    if (it->IsEntry()) {
        if (!CheckEntry(it->kind, price, it->sl, it->tp, market.price)) return false;
    } else if (!CheckExitLevel(*it, price, market.price)) {
        return false;
    }
    it->price = price;
    // A dragged trailing stop trails at its new distance from the price.
    if (it->kind == OrderKind::StopLoss && it->trail > 0) {
        // Dragged from any level to 4950 with the price at 5000, the stop trails at 50 points from
        // then on.
        it->trail = std::fabs(market.price - price);
        it->extreme = market.price;
    }
    Changed();
    return true;
}

bool OrderBook::Cancel(int id) {
    sError.clear();
    auto it = std::find_if(orders_.begin(), orders_.end(), [&](auto& o) { return o.id == id; });
    if (it == orders_.end()) return Refuse("没有这个挂单！");
    // Only the order with this id leaves; exits whose group is this id stay.
    orders_.erase(it);
    Changed();
    return true;
}

void OrderBook::CancelAll() {
    // An empty book calls no Changed.
    if (orders_.empty()) return;
    orders_.clear();
    Changed();
}

std::vector<WorkingOrder> OrderBook::Reconcile(const Holdings& held) {
    std::vector<WorkingOrder> gone;
    std::erase_if(orders_, [&](const WorkingOrder& o) {
        // Entries always stay. Exits of a side that holds no more than kNoLots are removed and
        // returned to the caller.
        if (o.IsEntry() || held.of(o.side).lots > kNoLots) return false;
        gone.push_back(o);
        return true;
    });
    if (!gone.empty()) Changed();
    return gone;
}

// Builds the exits of entry `e` filled at `fill`, with `market` as the current price. They share
// the group e.id but are not added to the book. Ids are given at the end, so a take-profit that is
// skipped uses none.
std::vector<WorkingOrder> OrderBook::MakeAttached(const WorkingOrder& e, double fill, double market,
                                                  double lots) {
    std::vector<WorkingOrder> made;
    const double s = Sign(e.side);
    const bool hasStop = e.sl.mode != ExitRule::Mode::None || e.trail > 0 || e.breakeven > 0;
    double stopLevel = 0;
    if (hasStop) {
        WorkingOrder o;
        o.kind = OrderKind::StopLoss;
        o.side = e.side;
        o.lots = lots;
        o.group = e.id;
        if (e.sl.mode == ExitRule::Mode::Price) o.price = e.sl.value;
        // A long filled at 5000 with "+30" stops at 4970.
        if (e.sl.mode == ExitRule::Mode::Points) o.price = fill - s * e.sl.value;
        if (e.trail > 0) {
            const double trailed = market - s * e.trail;
            // The trailed level replaces a fixed one only when it is closer to the market.
            if (!(o.price > 0) || s * (trailed - o.price) > 0) o.price = trailed;
            o.trail = e.trail;
            o.extreme = market;
        }
        o.breakeven = e.breakeven;
        // Stays 0 when the stop holds only a breakeven.
        stopLevel = o.price;
        made.push_back(o);
    }
    if (e.tp.mode != ExitRule::Mode::None) {
        WorkingOrder o;
        o.kind = OrderKind::TakeProfit;
        o.side = e.side;
        o.lots = lots;
        o.group = e.id;
        o.price = e.tp.value;
        if (e.tp.mode == ExitRule::Mode::Points) o.price = fill + s * e.tp.value;
        if (e.tp.mode == ExitRule::Mode::Multiple)
            o.price = fill + s * e.tp.value * std::fabs(fill - stopLevel);
        // A multiple of a stop that waits for its breakeven has no distance to multiply.
        if (e.tp.mode != ExitRule::Mode::Multiple || stopLevel > 0) made.push_back(o);
    }
    for (WorkingOrder& o : made) o.id = nextId_++;
    return made;
}

// --- the session record ---

std::vector<OrderRecord> OrderBook::Records() const {
    std::vector<OrderRecord> out;
    out.reserve(orders_.size());
    for (const WorkingOrder& o : orders_) {
        OrderRecord r;
        r.id = o.id;
        r.kind = KindWord(o.kind);
        r.side = SideWord(o.side);
        r.price = o.price;
        r.lots = o.lots;
        // Written in the words ParseExpiry reads back.
        r.expiry = o.expiry == Expiry::Day ? "day" : "gtc";
        r.sl = ExitRuleText(o.sl);
        r.tp = ExitRuleText(o.tp);
        r.trail = o.trail;
        r.breakeven = o.breakeven;
        r.extreme = o.extreme;
        r.group = o.group;
        out.push_back(std::move(r));
    }
    return out;
}

bool OrderBook::Restore(const std::vector<OrderRecord>& records) {
    sError.clear();
    // The book is emptied and the ids restart before any row is read.
    orders_.clear();
    nextId_ = 1;
    bool ok = true;
    for (const OrderRecord& r : records) {
        WorkingOrder o;
        std::string error;
        // A repeated id is refused, because Find searches the rows already restored. A price of 0
        // is allowed for a stop that is still waiting for its breakeven.
        bool good = r.id > 0 && !Find(r.id) && std::isfinite(r.price) && r.price >= 0 &&
                    std::isfinite(r.lots) && r.lots >= 0;
        bool kindFound = false;
        for (OrderKind k : {OrderKind::BuyLimit, OrderKind::BuyStop, OrderKind::SellLimit,
                            OrderKind::SellStop, OrderKind::StopLoss, OrderKind::TakeProfit}) {
            if (r.kind == KindWord(k)) {
                o.kind = k;
                kindFound = true;
            }
        }
        // The side text must be valid for every row, entries included, even though an entry takes
        // its side from its kind.
        good = good && kindFound && (r.side == "long" || r.side == "short") &&
               ParseExpiry(r.expiry, o.expiry, error) && ParseStopLoss(r.sl, o.sl, error) &&
               ParseTakeProfit(r.tp, o.tp, error);
        // A bad row is skipped while the rest are still restored, and the result becomes false.
        if (!good) {
            ok = false;
            continue;
        }
        o.id = r.id;
        // An entry's side follows from its kind.
        o.side = o.IsEntry()        ? (IsBuyEntry(o.kind) ? Side::Long : Side::Short)
                 : r.side == "long" ? Side::Long
                                    : Side::Short;
        o.price = r.price;
        o.lots = r.lots;
        o.trail = r.trail;
        o.breakeven = r.breakeven;
        o.extreme = r.extreme;
        o.group = r.group;
        // Rows with ids 3 and 7 and group 12 leave nextId_ at 13, so no new id repeats one of
        // them.
        nextId_ = std::max({nextId_, o.id + 1, o.group + 1});
        orders_.push_back(o);
    }
    // Changed is called even when no row was restored.
    Changed();
    if (!ok) sError = "挂单记录有误，已略去无法读取的挂单！";
    return ok;
}

} // namespace vantor
