#include "practice/orders/order_fills.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numbers.h"

namespace vantor {

namespace {

constexpr double kNoLots = 1e-9; // as the book: lots below this are none

// A point of the path: segment 0 is the open itself, segment k (1..3) runs from point k-1 to
// point k, `dist` is how far along it the price has travelled.
struct PathPos {
    int seg = 0;
    double dist = 0;
    bool operator<(const PathPos& o) const { return seg != o.seg ? seg < o.seg : dist < o.dist; }
};

// Where an order starts to work on this bar and the price there.
struct Activation {
    int id = 0;
    PathPos at;
    double price = 0;
};

// Where the path first reaches an order's level.
struct Hit {
    PathPos at;
    double price = 0;    // the market there
    bool beyond = false; // already at or past the level where the order started to work
};

// The order waits for the price to come down to its level (a buy limit, a sell stop, a long's
// stop-loss, a short's take-profit) rather than up.
bool WaitsForFall(const WorkingOrder& o) {
    return o.Buys() != o.IsStop();
}

std::optional<Hit> FirstHit(const WorkingOrder& o, const BarPath& path, const Activation& from) {
    const double level = o.price;
    if (!(level > 0)) return std::nullopt; // a stop waiting for its breakeven
    const bool fall = WaitsForFall(o);
    if (fall ? from.price <= level : from.price >= level) return Hit{from.at, from.price, true};
    for (int k = std::max(from.at.seg, 1); k < path.points; ++k) {
        // The segment the order started on counts from that point on.
        const bool partial = k == from.at.seg;
        const double a = partial ? from.price : path.p[static_cast<std::size_t>(k - 1)];
        const double b = path.p[static_cast<std::size_t>(k)];
        if (fall ? (a > level && b <= level) : (a < level && b >= level))
            return Hit{{k, (partial ? from.at.dist : 0) + std::fabs(a - level)}, level, false};
    }
    return std::nullopt;
}

// A date or time of digits as a number; 0 when it is none.
int DigitsOr0(std::string_view text) {
    double v = 0;
    return ParseNumber(text, v) && v >= 0 && v < 1e9 ? static_cast<int>(v) : 0;
}

} // namespace

OrderBar BaseOrderBar(const std::vector<Price>& base, int row) {
    OrderBar b;
    if (row < 0 || row >= static_cast<int>(base.size())) return b;
    const Price& p = base[static_cast<std::size_t>(row)];
    b.index = row;
    b.date = DigitsOr0(p.Srq.view());
    b.time = DigitsOr0(p.Ssj.view());
    b.open = p.Spk;
    b.high = p.Spg;
    b.low = p.Spd;
    b.close = p.Sps;
    if (row + 1 < static_cast<int>(base.size()))
        b.nextDate = DigitsOr0(base[static_cast<std::size_t>(row) + 1].Srq.view());
    return b;
}

OrderFillRecord FillRecordOf(const OrderFill& f) {
    WorkingOrder o;
    o.kind = f.kind;
    o.trail = f.trailing ? 1 : 0;
    OrderFillRecord r;
    r.orderId = f.id;
    r.kind = OrderKindName(o);
    r.level = f.level;
    r.price = f.price;
    r.tradePrice = f.tradePrice;
    return r;
}

BarPath PathThrough(const OrderBar& bar, BarPart part) {
    BarPath path;
    path.p[0] = bar.open;
    if (part == BarPart::OpenOnly) {
        path.points = 1;
        return path;
    }
    const bool highFirst = bar.high - bar.open <= bar.open - bar.low;
    path.p[1] = highFirst ? bar.high : bar.low;
    path.p[2] = highFirst ? bar.low : bar.high;
    path.p[3] = bar.close;
    path.points = 4;
    return path;
}

// The walk of one bar, with access to the book's list.
struct OrderFillWalk {
    OrderBook& book;
    const OrderBar& bar;
    const BarPath path;
    const double slippage;
    OrderDesk& desk;
    std::vector<OrderEvent> events;
    // Orders made during the walk (an entry's exits); every other order works from the open.
    std::vector<Activation> made;

    Activation ActivationOf(int id) const {
        for (const Activation& a : made)
            if (a.id == id) return a;
        return {id, {}, path.p[0]};
    }

    void Emit(OrderEvent::Type type, const WorkingOrder& o, const OrderFill* fill = nullptr) {
        OrderEvent e;
        e.type = type;
        e.order = o;
        if (fill) e.fill = *fill;
        events.push_back(std::move(e));
    }

    void CancelFlatSides() {
        for (const WorkingOrder& o : book.Reconcile(desk.Held()))
            Emit(OrderEvent::Type::Cancelled, o);
    }

    // Fills the order met first along the path; false when no order is met.
    bool FillNext() {
        std::size_t best = book.orders_.size();
        Hit bestHit;
        for (std::size_t i = 0; i < book.orders_.size(); ++i) {
            const WorkingOrder& o = book.orders_[i];
            const std::optional<Hit> h = FirstHit(o, path, ActivationOf(o.id));
            if (h && (best == book.orders_.size() || h->at < bestHit.at)) {
                best = i;
                bestHit = *h;
            }
        }
        if (best == book.orders_.size()) return false;
        const WorkingOrder o = book.orders_[best];
        const Holdings held = desk.Held();
        const double sideLots = held.of(o.side).lots;
        if (!o.IsEntry() && sideLots <= kNoLots) { // nothing left to close
            book.orders_.erase(book.orders_.begin() + static_cast<std::ptrdiff_t>(best));
            book.Changed();
            Emit(OrderEvent::Type::Cancelled, o);
            return true;
        }

        OrderFill f;
        f.id = o.id;
        f.kind = o.kind;
        f.trailing = o.kind == OrderKind::StopLoss && o.trail > 0;
        f.side = o.side;
        f.open = o.IsEntry();
        f.level = o.price;
        f.price = bestHit.price;
        f.gap = bestHit.beyond && bestHit.price != o.price;
        f.tradePrice = o.IsStop() ? f.price + (o.Buys() ? slippage : -slippage) : f.price;
        f.lots = o.IsEntry() ? o.lots : (o.lots > 0 ? std::min(o.lots, sideLots) : sideLots);
        f.bar = bar.index;
        f.date = bar.date;
        f.time = bar.time;

        // The book as it is after the fill, so the trade's record can keep it.
        const std::vector<WorkingOrder> before = book.orders_;
        const int nextIdBefore = book.nextId_;
        std::vector<WorkingOrder> cancelled;
        book.orders_.erase(book.orders_.begin() + static_cast<std::ptrdiff_t>(best));
        if (o.IsEntry()) {
            for (WorkingOrder& x : book.MakeAttached(o, f.tradePrice, f.price, f.lots)) {
                made.push_back({x.id, bestHit.at, f.price});
                book.orders_.push_back(x);
            }
        } else {
            // The other exits of its group give up the lots it closed (one that was for all
            // lots keeps guarding what is left); every exit of the side goes with the last lot.
            const bool flat = sideLots - f.lots <= kNoLots;
            std::erase_if(book.orders_, [&](WorkingOrder& x) {
                if (x.IsEntry() || x.side != o.side) return false;
                bool gone = flat;
                if (!gone && o.group != 0 && x.group == o.group && x.lots > 0) {
                    x.lots -= f.lots;
                    gone = x.lots <= kNoLots;
                }
                if (gone) cancelled.push_back(x);
                return gone;
            });
        }
        book.Changed();
        if (!desk.Execute(f, book)) {
            book.orders_ = before;
            book.nextId_ = nextIdBefore;
            std::erase_if(book.orders_, [&](const WorkingOrder& x) { return x.id == o.id; });
            book.Changed();
            Emit(OrderEvent::Type::Refused, o, &f);
            return true;
        }
        Emit(OrderEvent::Type::Filled, o, &f);
        for (const WorkingOrder& x : cancelled) Emit(OrderEvent::Type::Cancelled, x);
        CancelFlatSides();
        return true;
    }

    // The best price since the order started to work: the highest for a long's stop.
    double BestSince(const WorkingOrder& o) const {
        const Activation a = ActivationOf(o.id);
        double best = a.price;
        for (int k = std::max(a.at.seg, 1); k < path.points; ++k) {
            const double v = path.p[static_cast<std::size_t>(k)];
            best = o.side == Side::Long ? std::max(best, v) : std::min(best, v);
        }
        return best;
    }

    // Trailing and breakeven stops after the whole bar.
    void FollowStops() {
        const Holdings held = desk.Held();
        for (WorkingOrder& o : book.orders_) {
            if (o.kind != OrderKind::StopLoss || (!(o.trail > 0) && !(o.breakeven > 0))) continue;
            const double s = o.side == Side::Long ? 1.0 : -1.0;
            const double best = BestSince(o);
            const WorkingOrder was = o;
            // Closer to the price: higher for a long's stop, lower for a short's.
            auto tighten = [&](double level) {
                if (!(o.price > 0) || s * (level - o.price) > 0) o.price = level;
            };
            if (o.trail > 0) {
                if (!(o.extreme > 0) || s * (best - o.extreme) > 0) o.extreme = best;
                tighten(o.extreme - s * o.trail);
            }
            const double avg = held.of(o.side).avg;
            if (o.breakeven > 0 && avg > 0 && s * (best - avg) >= o.breakeven) {
                tighten(avg);
                o.breakeven = 0;
            }
            if (!(o == was)) {
                book.Changed();
                if (o.price != was.price) Emit(OrderEvent::Type::Moved, o);
            }
        }
    }

    void ExpireDayOrders() {
        if (bar.nextDate == 0 || bar.nextDate == bar.date) return;
        const auto gone = std::erase_if(book.orders_, [&](const WorkingOrder& o) {
            if (!o.IsEntry() || o.expiry != Expiry::Day) return false;
            Emit(OrderEvent::Type::Expired, o);
            return true;
        });
        if (gone) book.Changed();
    }
};

std::vector<OrderEvent> FillOrders(OrderBook& book, const OrderBar& bar, BarPart part,
                                   double slippage, OrderDesk& desk) {
    OrderFillWalk walk{book, bar, PathThrough(bar, part), slippage, desk, {}, {}};
    if (book.Orders().empty()) return {};
    walk.CancelFlatSides();
    while (walk.FillNext()) {
    }
    if (part == BarPart::Whole) {
        walk.FollowStops();
        walk.ExpireDayOrders();
    }
    return std::move(walk.events);
}

} // namespace vantor
