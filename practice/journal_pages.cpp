/*
 * Computes the round axes of the equity curve and reads the journal pages for the controller.
 * NiceScale picks a 1-2-5 step and widens the range to multiples of it, and EquityCurveOf applies
 * it to the point numbers and the equity values. Each TForm1 reader opens its own TJournal on
 * programDir_, reports the journal's sError through Fail, and leaves its output untouched when it
 * fails.
 */
#include "practice/journal_pages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "practice/practice.h"

namespace vantor {

AxisScale NiceScale(double lo, double hi, int ticks, bool whole) {
    if (hi < lo) std::swap(lo, hi);
    const double first = lo, last = hi;
    // A single value gets a band of ±1 for whole numbers, otherwise ±1% of it and at least ±1.
    // 50000 becomes 49500 … 50500.
    if (hi - lo < 1e-9) { // one value: a band around it
        const double half = whole ? 1 : std::max(1.0, std::abs(lo) * 0.01);
        lo -= half;
        hi += half;
    }
    // For example lo 100000, hi 123000 and 8 ticks give rough 2875 and power 1000. m = 5 is the
    // first factor whose step reaches 2875, so the step is 5000.
    const double rough = (hi - lo) / std::max(1, ticks);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // rough/power lies in [1, 10), so this factor of 10 is used only when rough exceeds 5 × power.
    double step = power * 10;
    for (double m : {1.0, 2.0, 5.0})
        if (power * m >= rough) {
            step = power * m;
            break;
        }
    if (whole) step = std::max(1.0, std::round(step));
    // In the example the axis runs 100000 … 125000. Since 100000 sits on the frame, it grows below
    // to 95000, while 125000 is 2000 above the highest value and stays.
    AxisScale s{std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
    if (!whole) { // the highest and lowest equity never sit on the frame
        if (first - s.min < step * 0.05) s.min -= step;
        if (s.max - last < step * 0.05) s.max += step;
    }
    return s;
}

EquityCurve EquityCurveOf(std::vector<std::pair<double, double>> points) {
    EquityCurve c;
    c.points = std::move(points);
    if (c.points.empty()) return c;
    const auto [y0, y1] =
        std::minmax_element(c.points.begin(), c.points.end(),
                            [](const std::pair<double, double>& a,
                               const std::pair<double, double>& b) { return a.second < b.second; });
    // The x range uses the first and last points, so the points must already be in order of their
    // numbers.
    c.x = NiceScale(c.points.front().first, c.points.back().first, 10, true);
    c.y = NiceScale(y0->second, y1->second, 8, false);
    c.yDecimals = c.y.step >= 1 ? 0 : 2;
    return c;
}

bool TForm1::ReadJournalPage(JournalPageData& page) {
    TJournal journal(programDir_);
    JournalPageData read;
    JournalStats figures;
    if (!journal.RefreshJournal(accountName_, read.rows, read.memo) ||
        !journal.ReadStats(accountName_, read.rows, figures)) {
        Fail(journal.sError);
        return false;
    }
    // `page` is assigned only after both reads succeed.
    read.stats = StatsText(figures);
    page = std::move(read);
    return true;
}

bool TForm1::ReadEquityCurve(EquityCurve& curve) {
    TJournal journal(programDir_);
    std::vector<std::pair<double, double>> points;
    if (!journal.EquityPoints(accountName_, points)) {
        Fail(journal.sError);
        return false;
    }
    std::vector<TradeRecord> trades;
    if (!journal.ReadTradeRecords(accountName_, trades)) {
        Fail(journal.sError);
        return false;
    }
    // The first equity point is taken as the balance before the first trade, or 0 when there are
    // no points.
    const double startFunds = points.empty() ? 0 : points.front().second;
    curve = EquityCurveOf(std::move(points));
    curve.atBars = EquityCurvePoints(trades, startFunds);
    return true;
}

void TForm1::ExportJournal(const std::vector<JournalEntry>& rows) {
    TJournal journal(programDir_);
    // The journal's messages during the export go to the host.
    journal.host.message = [this](const std::string& t) { host_.Message(t); };
    std::string written;
    if (!journal.ExportJournal(accountName_, rows, written)) Fail(journal.sError);
}

void TForm1::OpenExportFolder() {
    const std::string folder = TJournal(programDir_).ExportFolder();
    std::error_code ec;
    // The error_code overload does not throw, and a folder that already exists is no error. The
    // folder is opened afterwards in any case.
    std::filesystem::create_directories(folder, ec);
    host_.OpenPath(folder);
}

std::string TForm1::ScreenshotFile(const std::string& picPath) const {
    return TJournal(programDir_).ScreenshotFile(picPath);
}

} // namespace vantor
