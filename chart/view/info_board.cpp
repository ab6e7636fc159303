// The information board: quote rows, the 分笔 / 分价 / 跟踪 panel and its tab row, painted
// at the right edge of the control.

#include "chart/view/info_board.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "chart/tgp.h"
#include "chart/view/window_frame.h"

namespace vantor {

std::string FormatValue(const char* fmt, double v) {
    char buf[64];
    // fmt must take exactly one double; anything longer than 63 characters is cut off by the
    // buffer.
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

namespace {
TColor AgainstClose(double v, double last) {
    // Only strictly above gives the up colour. A value equal to last, such as a price at the
    // previous close, gets the down colour.
    return v > last ? kBoardUp : kBoardDown;
}

BoardRow Pair(const char* l1, std::string v1, TColor c1, const char* l2, std::string v2,
              TColor c2) {
    return {false, l1, std::move(v1), l2, std::move(v2), c1, c2};
}

BoardRow Rule() {
    BoardRow r;
    r.rule = true;
    return r;
}
} // namespace

std::vector<BoardRow> QuoteRows(const TTDX_PKBASE& q, int type, const std::string& fmt) {
    std::vector<BoardRow> rows;
    const char* f = fmt.c_str();
    const double last = q.last;
    if (type != 7) {
        double bids = 0, asks = 0;
        for (int k = 0; k < 5; ++k) {
            bids += q.buyQTY[static_cast<size_t>(k)];
            asks += q.sellQTY[static_cast<size_t>(k)];
        }
        const double diff = bids - asks, sum = bids + asks;
        // With bids 300 and asks 100, diff is 200 and sum is 400, giving "50.00%" in the up
        // colour. With no quantities, sum is 0 and "0%" avoids a division by zero; a zero diff is
        // coloured down.
        rows.push_back(Pair("委比", sum > 0 ? FormatValue("%.2f%%", diff * 100 / sum) : "0%",
                            diff > 0 ? kBoardUp : kBoardDown, "委差", FormatValue("%6.0f", diff),
                            diff > 0 ? kBoardUp : kBoardDown));
        rows.push_back(Rule());
        static const char* const kSell[] = {"卖五", "卖四", "卖三", "卖二", "卖一"};
        static const char* const kBuy[] = {"买一", "买二", "买三", "买四", "买五"};
        // Running k from 4 to 0 with kSell[4 - k], the first row is 卖五 with sell[4] and the last
        // is 卖一 with sell[0], next to the rule. The buy rows then continue from 买一 (buy[0]) down
        // to 买五. Level rows leave label2 empty.
        for (int k = 4; k >= 0; --k) {
            const auto i = static_cast<size_t>(k);
            rows.push_back(Pair(kSell[4 - k], FormatValue(f, q.sell[i]),
                                AgainstClose(q.sell[i], last), "",
                                FormatValue("%.0f", q.sellQTY[i]), kBoardVolume));
        }
        rows.push_back(Rule());
        for (int k = 0; k < 5; ++k) {
            const auto i = static_cast<size_t>(k);
            rows.push_back(Pair(kBuy[k], FormatValue(f, q.buy[i]), AgainstClose(q.buy[i], last), "",
                                FormatValue("%.0f", q.buyQTY[i]), kBoardVolume));
        }
        rows.push_back(Rule());
    }
    // The fallback order is prize, then sell[0], then last. Only 涨跌 and 涨幅 use it; 现价 prints
    // q.prize. For example, prize 0, sell[0] 10.5 and last 10 give 涨跌 0.5 and 涨幅 5.00%.
    double price = q.prize;
    if (price == 0) price = q.sell[0];
    if (price == 0) price = last;
    const double change = price - last;
    rows.push_back(Pair("现价", FormatValue(f, q.prize), AgainstClose(q.prize, last), "今开",
                        FormatValue(f, q.open), AgainstClose(q.open, last)));
    rows.push_back(Pair("涨跌", FormatValue(f, change), AgainstClose(change, 0), "最高",
                        FormatValue(f, q.highest), AgainstClose(q.highest, last)));
    // When last is 0 the percentage is 0, avoiding a division by zero.
    rows.push_back(Pair("涨幅", FormatValue("%6.2f%%", last != 0 ? change * 100 / last : 0),
                        AgainstClose(change, 0), "最低", FormatValue(f, q.lowest),
                        AgainstClose(q.lowest, last)));
    // Dividing by 10000 gives units of 万: a volume of 123456 prints " 12.3万", and the painter
    // later trims the leading space.
    rows.push_back(Pair("总量", FormatValue("%5.1f万", q.volume / 10000.0), kBoardVolume, "总额",
                        FormatValue("%.0f万", q.amount / 10000.0), kBoardVolume));
    rows.push_back(Pair("外盘", FormatValue("%7.0f", q.s), kBoardUp, "内盘",
                        FormatValue("%7.0f", q.b), kBoardDown));
    rows.push_back(Rule());
    return rows;
}

TickTexts TickRow(const TTDX_DEALInfo& t, const std::string& fmt) {
    TickTexts r;
    char buf[32];
    // time holds hhmm as one integer, and a precision of 2 zero-pads each part, so 930 becomes
    // "09:30".
    std::snprintf(buf, sizeof buf, "%.02d:%.02d", t.time / 100, t.time % 100);
    r.time = buf;
    r.price = FormatValue(fmt.c_str(), t.price);
    r.volume = FormatValue("%.0f", t.volume);
    // direction 0 gives "B", 1 gives "S", and any other value a blank.
    r.mark = t.direction == 0 ? "B" : t.direction == 1 ? "S" : " ";
    std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(t.trades));
    r.count = buf;
    return r;
}

std::vector<PriceLevel> PriceTable(const std::vector<TTDX_DEALInfo>& ticks) {
    // std::map keeps prices ascending, so reading it in reverse below yields the highest price
    // first. Ticks merge only when their float prices are exactly equal.
    std::map<float, double> sums;
    for (const TTDX_DEALInfo& t : ticks) {
        auto it = sums.find(t.price);
        // Once 1001 distinct prices are held, ticks at new prices are dropped, while prices
        // already held keep accumulating.
        if (it == sums.end() && sums.size() >= 1001) continue;
        sums[t.price] += t.volume;
    }
    std::vector<PriceLevel> out;
    out.reserve(sums.size());
    for (auto it = sums.rbegin(); it != sums.rend(); ++it) out.push_back({it->first, it->second});
    return out;
}

// --- painting (TGP's board) ---

namespace {
void RightText(Canvas& c, int right, int y, const std::string& s) {
    // Right-aligns the text by starting it its own width left of right.
    c.TextOut(right - c.TextWidth(s), y, s);
}

std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    // Only leading spaces are removed; an all-blank text becomes empty.
    return b == std::string::npos ? std::string() : s.substr(b);
}
} // namespace

int TGP::BoardTabWidth() {
    // Measures the tab text with the board font on a canvas over FCache. The +6 matches FInfoWidth
    // in PaintBoard, so clicks map the same way before the first paint.
    Canvas c(view_.FCache);
    c.SetFont(view_.FBoardFont);
    return c.TextWidth("分笔") + 6;
}

void TGP::PaintBoard(int W) {
    // W is the x where the board starts in the control, and the board takes the rest of the width.
    // It is painted off-screen and copied into FCache at W at the end.
    const int bw = view_.width - W, H = view_.height;
    if (bw <= 0 || H <= 0) return;
    QImage board = MakeImage(DevicePixelsOf(bw), DevicePixelsOf(H), view_.FColor);
    // The image is sized in device pixels, and the ratio lets all drawing below use logical
    // coordinates.
    board.setDevicePixelRatio(view_.ratio);
    if (view_.FFillStyle == wNone)
        board.fill(ToQColor(view_.FColor));
    else
        FillGradient(board, view_.FFillColor, view_.FColor, view_.FFillStyle);
    Canvas c(board);
    c.SetPen(view_.FLineColor);
    c.Line(0, 0, 0, H);

    // Header: code and name centred, yellow (cyan for an instrument of the own list).
    FontStyle head = view_.FBoardFont;
    head.height = 16; // size 12
    head.color = doc_.FZiXuan ? kCyan : kYellow;
    c.SetFont(head);
    const std::string title = doc_.FSTKLABEL + " " + doc_.FSTKNAME;
    c.TextOut((bw - c.TextWidth(title)) / 2, 6, title);
    // After the centred title comes the next line, then a rule, then a 2-pixel gap.
    int y = 6 + c.TextHeight(title) + 3;
    c.SetPen(view_.FLineColor);
    c.Line(0, y, bw, y);
    y += 2;

    c.SetFont(view_.FBoardFont);
    // mid splits the two pairs. The left value is right-aligned at mid − 3 and the right value at
    // bw − 3; each row is the text height plus 2.
    const int rh = c.TextHeight("国") + 2, mid = bw / 2;
    for (const BoardRow& r : QuoteRows(doc_.StockInfo.INFO, doc_.StockInfo.FTYPE, doc_.FMT)) {
        if (r.rule) {
            c.SetPen(view_.FLineColor);
            // A rule row takes 3 pixels, with its line in the middle one.
            c.Line(0, y + 1, bw, y + 1);
            y += 3;
            continue;
        }
        c.SetFontColor(kBoardLabel);
        c.TextOut(1, y, r.label1);
        if (!r.label2.empty()) c.TextOut(mid, y, r.label2);
        c.SetFontColor(r.color1);
        RightText(c, mid - 3, y, Trimmed(r.value1));
        c.SetFontColor(r.color2);
        RightText(c, bw - 3, y, Trimmed(r.value2));
        y += rh;
    }
    // FJHeight marks the top of the panel below the quote rows; every row count in the panel is
    // measured from it.
    view_.FJHeight = y + 2;

    const int panelBottom = H - kBoardTabHeight;
    const double last = doc_.StockInfo.INFO.last;
    if (view_.FInfoType == 0) {
        // 分笔: the latest ticks that fit, oldest of them first.
        const int fit = std::max((panelBottom - view_.FJHeight) / rh, 0);
        const size_t n = doc_.Fenbi.size(), from = n > static_cast<size_t>(fit) ? n - fit : 0;
        int ty = view_.FJHeight;
        for (size_t i = from; i < n; ++i, ty += rh) {
            const TTDX_DEALInfo& t = doc_.Fenbi[i];
            const TickTexts r = TickRow(t, doc_.FMT);
            c.SetFontColor(kBoardLabel);
            c.TextOut(1, ty, r.time);
            c.SetFontColor(AgainstClose(t.price, last));
            RightText(c, bw * 9 / 20, ty, Trimmed(r.price));
            c.SetFontColor(kBoardVolume);
            RightText(c, bw * 3 / 4, ty, r.volume);
            // Every direction other than 0, including the blank mark, is painted in the down
            // colour.
            c.SetFontColor(t.direction == 0 ? kBoardUp : kBoardDown);
            c.TextOut(bw * 3 / 4 + 3, ty, r.mark);
            c.SetFontColor(kBoardLabel);
            RightText(c, bw - 3, ty, r.count);
        }
    } else if (view_.FInfoType == 1) {
        // 分价: volume per price, high to low; the last rows that fit.
        const auto table = PriceTable(doc_.Fenbi);
        double largest = 0;
        // The largest volume scales the bars so that its row fills the whole room. With a room of
        // 40, half the largest volume draws 20 pixels.
        for (const PriceLevel& p : table) largest = std::max(largest, p.volume);
        const int fit = std::max((panelBottom - view_.FJHeight) / rh, 0);
        // The table runs high to low, so when it does not fit, the lowest prices are the ones
        // shown.
        const size_t from = table.size() > static_cast<size_t>(fit) ? table.size() - fit : 0;
        const int volRight = bw * 2 / 3, barLeft = volRight + 7, room = bw - barLeft - 2;
        int ty = view_.FJHeight;
        for (size_t i = from; i < table.size(); ++i, ty += rh) {
            const PriceLevel& p = table[i];
            c.SetFontColor(AgainstClose(p.price, last));
            c.TextOut(1, ty, Trimmed(FormatValue(doc_.FMT.c_str(), p.price)));
            c.SetFontColor(kBoardVolume);
            RightText(c, volRight, ty,
                      doc_.StockInfo.FTYPE == 7 ? FormatValue("%.0f万", p.volume / 100)
                                                : FormatValue("%.0f", p.volume));
            const int len = largest > 0 ? static_cast<int>(p.volume / largest * room) : 0;
            if (len > 0) c.FillRect(barLeft, ty + 2, barLeft + len, ty + rh - 2, kBoardVolume);
        }
    } else {
        // 跟踪: the other view in small.
        const int top = view_.FJHeight, h = panelBottom - view_.FJHeight;
        // The miniature is drawn only when both the panel and the board exceed 20 pixels.
        if (h > 20 && bw > 20) {
            QPainter p(&board);
            if (view_.FShowFs) {
                QImage img = MakeImage(DevicePixelsOf(bw - 1), DevicePixelsOf(h), view_.FColor);
                img.setDevicePixelRatio(view_.ratio);
                // One bar fits per 6 pixels of width, and the last fit bars of K_Main are shown.
                // The start is clamped at 0, and the same 6 is passed to PaintSmall.
                const int fit = std::max((bw - 1) / 6, 1);
                PaintSmall(*doc_.K_Main, img, std::max(BarCount() - fit, 0), 6);
                p.drawImage(1, top, img);
            } else {
                // The price pane takes two thirds of the height and volume the rest. Both are
                // drawn at x 1 so the left border line stays visible.
                const int fh = h * 2 / 3;
                QImage price = MakeImage(DevicePixelsOf(bw - 1), DevicePixelsOf(fh), view_.FColor);
                QImage vol =
                    MakeImage(DevicePixelsOf(bw - 1), DevicePixelsOf(h - fh), view_.FColor);
                price.setDevicePixelRatio(view_.ratio);
                vol.setDevicePixelRatio(view_.ratio);
                PaintSmall(*doc_.FS_Main, price, 0, view_.range.scale);
                PaintSmall(*doc_.FS_VOL, vol, 0, view_.range.scale);
                p.drawImage(1, top, price);
                p.drawImage(1, top + fh, vol);
            }
        }
    }

    // Tab row: 分笔, 分价, 跟踪; the selected one in grey, the others cyan.
    c.SetPen(view_.FLineColor);
    c.Line(0, panelBottom, bw, panelBottom);
    // Recomputed on every paint, so ClickBoardTab divides by the current font's tab width.
    view_.FInfoWidth = c.TextWidth("分笔") + 6;
    static const char* const kTabs[] = {"分笔", "分价", "跟踪"};
    for (int k = 0; k < 3; ++k) {
        // Tab k starts at 1 + k × FInfoWidth, and its separator line is drawn at its right end.
        const int x = 1 + k * view_.FInfoWidth;
        c.SetFontColor(k == view_.FInfoType ? RGBColor(128, 128, 128) : kCyan);
        c.TextOut(x + 3, panelBottom + (kBoardTabHeight - c.TextHeight("分")) / 2, kTabs[k]);
        c.SetPen(view_.FLineColor);
        c.Line(x + view_.FInfoWidth, panelBottom, x + view_.FInfoWidth, H);
    }
    QPainter p(&view_.FCache);
    // Copies the finished board into the cache to the right of the chart area.
    p.drawImage(W, 0, board);
}

void TGP::ClickBoardTab(int x) {
    if (view_.FInfoWidth <= 0) view_.FInfoWidth = BoardTabWidth();
    // x is in control coordinates, and the board's left edge is at width − FBoardWidth. With width
    // 800, FBoardWidth 200, FInfoWidth 30 and x 650, (650 + 200 − 800) / 30 = 1, which selects 分价.
    const int k = (x + view_.FBoardWidth - view_.width) / view_.FInfoWidth;
    // A tab index out of range, or the tab already shown, leaves the board as it is and skips the
    // redraw.
    if (k < 0 || k >= 3 || k == view_.FInfoType) return;
    view_.FInfoType = k;
    ReDraw();
}

} // namespace vantor
