// The review of one journal trade in a chart of its own.

#include "practice/trade_review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "base/numbers.h"
#include "market/data_files.h"
#include "practice/trade_context.h"
#include "practice/trade_marks.h"

namespace vantor {

namespace {

constexpr TColor kWorstColour = 0x00A000; // green: against the trade
constexpr TColor kBestColour = 0x0000FF;  // red: for it

std::string Figure(double v) {
    if (std::isnan(v)) return "—";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string BarText(const BarTime& b) {
    if (b.date == 0) return "—";
    char text[32];
    if (b.time >= 0)
        std::snprintf(text, sizeof text, "%d %02d:%02d", b.date, b.time / 100, b.time % 100);
    else
        std::snprintf(text, sizeof text, "%d", b.date);
    return text;
}

XXLine Level(double price, TColor colour, const std::string& label) {
    XXLine l;
    l.FType = kPositionLine;
    l.FColor = colour;
    l.FString = label;
    l.FPointCount = 1;
    l.FLineType = psDot;
    l.FLineWidth = 1;
    l.FFontSize = 8;
    l.FXX[0] = 3;
    l.FYY[0] = static_cast<float>(price);
    l.Bedit = false;
    return l;
}

} // namespace

TradeReview::TradeReview(std::string programDir, std::string accountName)
    : programDir_(std::move(programDir)), accountName_(std::move(accountName)),
      journal_(programDir_) {
    chart_.UseMainWindowSettings();
}

bool TradeReview::Open(int no) {
    message_.clear();
    hasTrip_ = hasChart_ = false;
    if (!journal_.ReadTradeRecords(accountName_, rows_)) {
        message_ = journal_.sError;
        return false;
    }
    auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const TradeRecord& r) { return r.no == no; });
    if (it == rows_.end()) {
        message_ = "交易记录不存在：" + std::to_string(no);
        return false;
    }
    row_ = *it;
    const int index = static_cast<int>(it - rows_.begin());
    const RoundTripBook book = BuildRoundTrips(rows_);
    for (const RoundTrip& t : book.trips)
        if (std::find(t.rows.begin(), t.rows.end(), index) != t.rows.end()) {
            trip_ = t;
            hasTrip_ = true;
        }
    hasChart_ = LoadChart();
    return true;
}

bool TradeReview::LoadChart() {
    const BarTime at = TradeBarTime(row_);
    if (!at.exact) {
        message_ = "交易没有记录K线时间，只能显示图片";
        return false;
    }
    const int base = at.time >= 0 ? 0 : 1;
    const std::string file = InstrumentFile(programDir_, row_.code, base);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        message_ = "文件：" + file + "不存在";
        return false;
    }
    store_.fileName = file;
    store_.period = 1;
    if (!store_.sjload() || store_.fcount == 0) {
        message_ = "文件：" + file + "不存在";
        return false;
    }
    // The bars through the round trip's exit (the trade's own bar for one still open).
    const BarTime last = hasTrip_ && trip_.closed && trip_.exit.exact ? trip_.exit : at;
    int k = BaseBarIndex(store_, last.date, last.time);
    if (k < 0) k = BaseBarIndex(store_, at.date, at.time);
    if (k < 0) {
        message_ = "数据文件中没有交易的K线：" + BarText(at);
        return false;
    }
    const TWeekStyle period = base == 0 ? wsmin1 : wsDay;
    TGP::UpdateGuard guard(chart_);
    store_.speriod = period;
    store_.nIndex = k;
    store_.startrow = 0;
    store_.setLastrow(k);
    store_.ReCal(period);
    chart_.ClearData();
    chart_.SetZhouQi(period);
    chart_.SetStkName(row_.code);
    ShowPeriodBars(chart_, store_, false);

    std::vector<TradeMark> marks;
    const std::vector<int> own = hasTrip_ ? trip_.rows : std::vector<int>{};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool mine = hasTrip_
                              ? std::find(own.begin(), own.end(), static_cast<int>(i)) != own.end()
                              : rows_[i].guid == row_.guid;
        TradeMark m;
        if (!mine || !ParseTradeBar(rows_[i].bar, m.date, m.time)) continue;
        m.price = NumberOr(rows_[i].price, 0);
        m.direction = rows_[i].direction;
        marks.push_back(m);
    }
    Price current;
    store_.CurValue(current);
    for (const XXLine& m :
         TradeMarkers(marks, store_.Cache(period), period, chart_.BarCount(), current))
        chart_.AddObject(0, m);
    if (!std::isnan(WorstPrice()))
        chart_.AddObject(0, Level(WorstPrice(), kWorstColour, "MAE " + Figure(trip_.maePoints)));
    if (!std::isnan(BestPrice()))
        chart_.AddObject(0, Level(BestPrice(), kBestColour, "MFE " + Figure(trip_.mfePoints)));
    return true;
}

double TradeReview::WorstPrice() const {
    if (!hasTrip_ || std::isnan(trip_.maePoints)) return NAN;
    return trip_.side == TradeSide::Long ? trip_.entryPrice - trip_.maePoints
                                         : trip_.entryPrice + trip_.maePoints;
}

double TradeReview::BestPrice() const {
    if (!hasTrip_ || std::isnan(trip_.mfePoints)) return NAN;
    return trip_.side == TradeSide::Long ? trip_.entryPrice + trip_.mfePoints
                                         : trip_.entryPrice - trip_.mfePoints;
}

std::string TradeReview::PictureFile() const {
    return row_.picPath.empty() ? std::string() : journal_.ScreenshotFile(row_.picPath);
}

std::string TradeReview::SummaryText() const {
    std::string text =
        row_.code + "  " + row_.direction + "  " + row_.price + " × " + row_.quantity;
    if (!hasTrip_) return text;
    const RoundTrip& t = trip_;
    text += "\n入场 " + BarText(t.entry) + " @ " + Figure(t.entryPrice);
    text += "\n出场 " +
            (t.closed ? BarText(t.exit) + " @ " + Figure(t.exitPrice) : std::string("持仓中"));
    text += "\n持有 " + (t.bars >= 0 ? std::to_string(t.bars) + " 根" : std::string("—")) + "  " +
            (t.minutes >= 0 ? std::to_string(t.minutes) + " 分钟" : std::string("—"));
    text += "\nMAE " + Figure(t.maePoints) + " 点 / " + Figure(t.maeMoney) + "  MFE " +
            Figure(t.mfePoints) + " 点 / " + Figure(t.mfeMoney);
    text += "\n盈亏 " + Figure(t.points) + " 点 / " + Figure(t.result) + "  R " + Figure(t.r);
    return text;
}

bool TradeReview::Save(const std::string& reason, const std::string& tags) {
    if (!journal_.SetTradeNote(accountName_, row_.guid, reason, NormalizeTags({tags}))) {
        message_ = journal_.sError;
        return false;
    }
    row_.note.reason = NormalizeReason(reason);
    row_.note.tags = NormalizeTags({tags});
    return true;
}

} // namespace vantor
