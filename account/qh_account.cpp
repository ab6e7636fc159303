/*
 * Simulates a futures account that holds one long and one short position. Opening a trade takes
 * margin plus commission from the available funds; closing returns the margin at the closing price
 * minus commission. The four public trades go through Open or Close. Each first passes CheckTrade,
 * then works on the slippage-adjusted price and on references to the long or short lot and
 * average-price fields. setJsj marks the account to market at each new price, and GetQhPosition
 * reports from the state that setJsj leaves behind. Fzjfse, Ffsxf and, after a close, Ffdyk hold
 * the figures of the last trade.
 */
#include "account/qh_account.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace vantor {

namespace {

const char kBadQuantity[] = "买卖数量不对！";
const char kNoFunds[] = "资金不足！";
const char kBadPrice[] = "成交价格不对！";
const char kBadParameters[] = "交易参数设置有误，请重设交易参数！";
const char kNL[] = "\r\n";

// Lots are doubles typed by the trainee; a position built from fractional lots may differ
// from the typed total in the last bits. A close within this margin of the whole position
// closes all of it, so no residue such as 5.6e-17 lots is left behind.
double LotTolerance(double lots) {
    // With 1000 lots the margin is 1e-6 lots; below one lot it stays at 1e-9.
    return 1e-9 * std::max(1.0, lots);
}

bool ValidPrice(double p) {
    // isfinite rules out infinities; NaN fails both tests.
    return std::isfinite(p) && p > 0;
}

} // namespace

TqhAcount::TqhAcount(double nkyzj, double nddcc, double nkdcc, double nddccj, double nkdccj) {
    Fkyzj = nkyzj;
    ddcc = nddcc;
    kdcc = nkdcc;
    ddccj = nddccj;
    kdccj = nkdccj;
    // These values match the defaults of TSxf's constructor and stay in force until the caller
    // assigns sxf.
    sxf.nhycs = 10;
    sxf.fBzjbl = 0.2;
    sxf.fmrf = 0.003;
    sxf.fMcf = 0.003;
    nmode = phd;
}

double TqhAcount::Fee(double rate, double q, double p) const {
    // Under pze the fee is a fraction of turnover: 2 lots at 3500 with multiplier 10 and rate
    // 0.0001 cost 7. Under phd, rate × 10000 is money per lot, so 0.003 charges 30 per lot.
    if (nmode == pze) return q * p * sxf.nhycs * rate;
    return rate * 10000 * q;
}

// The order of the checks decides which message the trainee sees: quantity first, then parameters,
// then price.
bool TqhAcount::CheckTrade(double cjj, double mmsl, double p) {
    sError.clear();
    if (!std::isfinite(mmsl) || mmsl <= 0) {
        sError = kBadQuantity;
        return false;
    }
    if (!IsUsable(sxf)) {
        sError = kBadParameters;
        return false;
    }
    // Both prices are checked: `cjj` as typed and `p` after slippage, so slippage that pushes the
    // price to 0 or below is refused.
    if (!ValidPrice(cjj) || !ValidPrice(p)) {
        sError = kBadPrice;
        return false;
    }
    return true;
}

bool TqhAcount::Open(double cjj, double q, double p, double& lots, double& avg) {
    if (!CheckTrade(cjj, q, p)) return false;
    const double fee = Fee(sxf.fmrf, q, p);
    // One lot at 3500 with multiplier 10 and margin 0.2 needs 7000 of margin plus the fee.
    const double cost = q * p * sxf.nhycs * sxf.fBzjbl + fee;
    // The comparison is strict, so funds exactly equal to the cost are refused; a NaN cost is
    // refused as well.
    if (!(Fkyzj > cost)) {
        sError = kNoFunds;
        return false;
    }
    Fkyzj -= cost;
    // The average must be taken before `lots` grows, because it weights the old price by the old
    // lot count. Two lots at 3500 plus one at 3530 give (7000 + 3530) / 3 = 3510. On the first
    // open, with no lots held, it reduces to `p`.
    avg = (avg * lots + q * p) / (lots + q);
    lots += q;
    Fzjfse = cost;
    Ffsxf = fee;
    return true;
}

// side: +1 closes a long position (result p - avg), -1 a short one (result avg - p).
bool TqhAcount::Close(double cjj, double q, double p, double& lots, double& avg, int side) {
    if (!CheckTrade(cjj, q, p)) return false;
    // Nothing held: no quantity, however small, can be closed.
    if (!(lots > 0) || q > lots + LotTolerance(lots)) {
        sError = kBadQuantity;
        return false;
    }
    const double n = sxf.nhycs;
    const double fee = Fee(sxf.fMcf, q, p);
    // The result is recorded on the closed lots only: closing 2 long lots bought at 3500 at a
    // price of 3520, with multiplier 10, gives 400. Funds receive only `back`; price moves reach
    // the funds through setJsj.
    Ffdyk = side > 0 ? q * n * (p - avg) : q * n * (avg - p);
    const double back = q * p * n * sxf.fBzjbl - fee;
    Fkyzj += back;
    // A partial close keeps the average price. A close within tolerance of the whole position
    // zeroes both the lots and the average.
    if (q < lots - LotTolerance(lots)) {
        lots -= q;
    } else {
        lots = 0;
        avg = 0;
    }
    Fzjfse = back;
    Ffsxf = fee;
    return true;
}

bool TqhAcount::buyopen(double cjj, double mmsl) {
    return Open(cjj, mmsl, cjj, ddcc, ddccj);
}

bool TqhAcount::sellopen(double cjj, double mmsl) {
    // huaPoint is in ten-thousandths of a price unit, so a huaPoint of 20 lowers the price by
    // 0.002.
    return Open(cjj, mmsl, cjj - huaPoint / 10000.0, kdcc, kdccj);
}

bool TqhAcount::buyClose(double cjj, double mmsl) {
    // Closing a long sells at the lower, slipped price; side +1 measures the result as price minus
    // average.
    return Close(cjj, mmsl, cjj - huaPoint / 10000.0, ddcc, ddccj, +1);
}

bool TqhAcount::sellClose(double cjj, double mmsl) {
    // Closing a short buys back at the higher, slipped price; side -1 measures the result as
    // average minus price.
    return Close(cjj, mmsl, cjj + huaPoint / 10000.0, kdcc, kdccj, -1);
}

bool TqhAcount::setJsj(double x) {
    if (!ValidPrice(x)) return false;
    const double n = sxf.nhycs, r = sxf.fBzjbl, h = huaPoint / 10000.0;
    double marginChange = 0, move = 0;
    // The first revaluation, with no earlier price, moves no money; it only sets the base for
    // later moves.
    if (Fjsj > 0) {
        // Take 1 long lot, multiplier 10, margin 0.2, and a move from 3500 to 3510: the margin
        // rises by 20 and the move adds about 100, so the funds gain about 80.
        marginChange = (x - Fjsj) * (ddcc + kdcc) * n * r;
        // A long gains x − Fjsj and a short gains Fjsj − x, each less h per unit at every
        // revaluation.
        move = ((x - Fjsj - h) * ddcc + (Fjsj - x - h) * kdcc) * n;
    }
    Fkyzj = Fkyzj - marginChange + move;
    Fjsj = x;
    // The floating result is measured against the average prices, not against the previous price.
    Ffdyk = ((x - ddccj) * ddcc + (kdccj - x) * kdcc) * n;
    fbzjzy = (ddcc + kdcc) * x * n * r;
    Fdtqy = Fkyzj + fbzjzy;
    return true;
}

// The parameters, the current price and the last-trade figures are left as they are.
void TqhAcount::csh(double fv) {
    Fkyzj = fv;
    nmode = phd;
    ddcc = kdcc = 0;
    ddccj = kdccj = 0;
}

std::string TqhAcount::GetQhPosition() const {
    const double n = sxf.nhycs, r = sxf.fBzjbl;
    // This guard also keeps the division in the maximum-lots line below away from zero.
    if (!IsUsable(sxf) || !ValidPrice(Fjsj)) return kBadParameters;

    std::string h;
    if (ddcc > 0) h += "多单持仓：" + Fixed2(ddcc) + kNL + "多单持仓价:" + Fixed2(ddccj) + kNL;
    if (kdcc > 0) h += "空单持仓:" + Fixed2(kdcc) + kNL + "空单持仓价:" + Fixed2(kdccj) + kNL;
    // With no position the text collected above is replaced by the flat-position notice.
    if (ddcc + kdcc <= 0) {
        h = "空仓运行中……";
    } else {
        h += "动态权益:" + Fixed2(Fdtqy) + kNL + "保证金占用:" + Fixed2(fbzjzy) + kNL +
             "浮动盈亏：" + Fixed2(Ffdyk);
    }

    std::string f1, f2, m;
    // Under pze the rates are shown scaled by 10000; under phd they are shown as stored.
    if (nmode == pze) {
        f1 = Fixed2(sxf.fmrf * 10000) + "%%";
        f2 = Fixed2(sxf.fMcf * 10000) + "%%";
        m = "按成交额";
    } else {
        f1 = Fixed2(sxf.fmrf);
        f2 = Fixed2(sxf.fMcf);
        m = "按手";
    }
    std::string t;
    t += std::string(" ———— 交易参数 ———— ") + kNL;
    t += "交易品种：" + sxf.sCode + kNL;
    t += "保证金比率" + Fixed2(r) + kNL;
    t += " 合约乘数: " + Fixed2(n) + kNL;
    t += "开仓手续费率:" + f1 + kNL;
    t += " 平仓手续费率:" + f2 + kNL;
    t += " 手续费计算方式:" + m + kNL;
    t += "滑点值：" + Fixed2(huaPoint) + kNL;
    t += std::string("—————账户状态—————") + kNL;
    t += "可用资金：" + Fixed2(Fkyzj) + kNL;
    // The maximum lots come from funds / (multiplier × margin × price) and leave the fee out:
    // 100000 / (10 × 0.2 × 3500) ≈ 28.57.
    t += "最大可开仓：" + Fixed2(Fkyzj / n / r / Fjsj) + kNL;
    t += "当前价：" + Fixed2(Fjsj) + kNL;
    t += h;
    return t;
}

} // namespace vantor
