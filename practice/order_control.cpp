// The working orders of the practice controller: placing, setting a side's exits, moving and
// cancelling, each saved at once; the fills of the bars a step reveals, each made as a trade
// of its own with the order kept beside its row; the orders of a restored session.

#include <algorithm>

#include "base/numbers.h"
#include "practice/practice.h"

namespace vantor {

// Makes an order's fill a trade through the same path as the buttons' (row, picture, mark,
// equity point), at the fill's price with its slippage.
class TForm1::FillDesk : public OrderDesk {
public:
    explicit FillDesk(TForm1& form) : f_(form) {}

    Holdings Held() const override { return HoldingsOf(f_.account_); }

    bool Execute(const OrderFill& fill, const OrderBook&) override {
        const bool buys = fill.open == (fill.side == Side::Long);
        const char* direction =
            fill.open ? (buys ? kOpenLong : kOpenShort) : (buys ? kCloseShort : kCloseLong);
        // The row keeps where the market met the order, as the stop close does.
        f_.account_.setJsj(fill.price);
        f_.tradeFill_ = &fill;
        const bool ok = f_.Trade(direction, fill.lots, ShortestDecimal(fill.lots));
        f_.tradeFill_ = nullptr;
        if (ok)
            f_.orderFills_.push_back(fill);
        else
            f_.Fail(f_.account_.sError); // the order is cancelled
        return ok;
    }

private:
    TForm1& f_;
};

void TForm1::FillWorkingOrders() {
    if (orders_.Orders().empty() || sessionHeld_) return;
    const int end = std::min(revealed_.last, static_cast<int>(store_.Fp.size()) - 1);
    const int first = std::max(revealed_.first, 0);
    if (first > end) return;
    // 滑点 is kept in ten-thousandths of a point.
    const double slippage = account_.huaPoint / 10000.0;
    FillDesk desk(*this);
    if (revealed_.openOnly) {
        FillOrders(orders_, BaseOrderBar(store_.Fp, first), BarPart::OpenOnly, slippage, desk);
        return;
    }
    // The whole step walks its first bar again from the open: what the open-only step filled
    // is gone from the book, and a bar a load showed by its open is covered.
    for (int k = first; k <= end && !orders_.Orders().empty(); ++k)
        FillOrders(orders_, BaseOrderBar(store_.Fp, k), BarPart::Whole, slippage, desk);
}

void TForm1::RestoreWorkingOrders() {
    std::vector<OrderRecord> records;
    if (!journal_.ReadOrders(accountName_, records)) {
        Fail(journal_.sError);
        return;
    }
    if (!orders_.Restore(records)) Fail(orders_.sError);
    savedOrders_ = orders_.Revision();
}

bool TForm1::OrdersReady() {
    if (!sessionHeld_ && store_.fcount > 0) return true;
    Fail("尚未载入！");
    return false;
}

bool TForm1::OrdersChanged(bool ok) {
    if (!ok) {
        Fail(orders_.sError);
        return false;
    }
    if (!accountName_.empty() && orders_.Revision() != savedOrders_) {
        if (journal_.SaveOrders(accountName_, orders_.Records()))
            savedOrders_ = orders_.Revision();
        else
            Fail(journal_.sError);
    }
    Notify();
    return true;
}

bool TForm1::PlaceOrder(const EntryTexts& texts, int* id) {
    if (!OrdersReady()) return false;
    EntryRequest request;
    std::string error;
    if (!ParseEntry(texts, request, error)) {
        Fail(error);
        return false;
    }
    return OrdersChanged(orders_.PlaceEntry(request, MarketOf(account_), id));
}

namespace {

// The side named ("" for the side held) and the lots ("" for all); false with the message.
bool SideAndLots(const std::string& sideText, const std::string& lotsText,
                 std::optional<Side>& side, double& lots, std::string& error) {
    side.reset();
    lots = 0;
    if (!TrimBlanks(sideText).empty()) {
        Side s;
        if (!ParseSide(sideText, s, error)) return false;
        side = s;
    }
    return TrimBlanks(lotsText).empty() || ParseLots(lotsText, lots, error);
}

} // namespace

bool TForm1::SetSideStopLoss(const std::string& price, const std::string& side,
                             const std::string& lots) {
    return SetSideExit(price, side, lots, ParseStopLoss, &OrderBook::SetStopLoss);
}

bool TForm1::SetSideTakeProfit(const std::string& price, const std::string& side,
                               const std::string& lots) {
    return SetSideExit(price, side, lots, ParseTakeProfit, &OrderBook::SetTakeProfit);
}

bool TForm1::SetSideExit(const std::string& price, const std::string& side, const std::string& lots,
                         ExitParser parse, ExitSetter set) {
    if (!OrdersReady()) return false;
    std::optional<Side> s;
    double n = 0;
    ExitRule rule;
    std::string error;
    if (!SideAndLots(side, lots, s, n, error) || !parse(price, rule, error)) {
        Fail(error);
        return false;
    }
    return OrdersChanged((orders_.*set)(s, rule, n, MarketOf(account_)));
}

bool TForm1::SetSideTrailing(const std::string& points, const std::string& side,
                             const std::string& lots) {
    if (!OrdersReady()) return false;
    std::optional<Side> s;
    double n = 0, distance = 0;
    std::string error;
    if (!SideAndLots(side, lots, s, n, error) || !ParseTrail(points, distance, error)) {
        Fail(error);
        return false;
    }
    return OrdersChanged(orders_.SetTrailing(s, distance, n, MarketOf(account_)));
}

bool TForm1::SetSideBreakeven(const std::string& points, const std::string& side) {
    if (!OrdersReady()) return false;
    std::optional<Side> s;
    double n = 0, gain = 0;
    std::string error;
    if (!SideAndLots(side, {}, s, n, error) || !ParseBreakeven(points, gain, error)) {
        Fail(error);
        return false;
    }
    return OrdersChanged(orders_.SetBreakeven(s, gain, MarketOf(account_)));
}

bool TForm1::MoveOrder(int id, double price) {
    if (!OrdersReady()) return false;
    return OrdersChanged(orders_.Move(id, price, MarketOf(account_)));
}

bool TForm1::CancelOrder(int id) {
    if (!OrdersReady()) return false;
    return OrdersChanged(orders_.Cancel(id));
}

bool TForm1::CancelAllOrders() {
    if (!OrdersReady()) return false;
    orders_.CancelAll();
    return OrdersChanged(true);
}

std::vector<OrderFill> TForm1::TakeOrderFills() {
    std::vector<OrderFill> fills;
    fills.swap(orderFills_);
    return fills;
}

} // namespace vantor
