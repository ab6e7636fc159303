/*
 * Chooses the instrument a new account starts with and turns the margin of one lot of it into the
 * funds offered. PickFirstInstrument lists the base folder's codes and keeps those whose
 * parameters are known, falling back to every code when none are. It draws one at random, reads
 * the close of its last bar and computes the margin as price × nhycs × fBzjbl. FundsChoices and
 * OneLotMarginText then build the choices and the caption from that margin.
 */
#include "practice/first_start.h"

#include <cmath>

#include "account/sxf.h"
#include "market/data_files.h"
#include "market/price.h"

namespace vantor {

namespace {

// The parameters of `code` without telling anybody about a missing row.
bool QuietParameters(const std::string& programDir, const std::string& code, double price,
                     Rsxf& p) {
    // A fresh TSxf is built on every call. The quote and the practice defaults are set before
    // getSxf, and cursxf is assigned to `p` whether or not the code was found.
    TSxf sxf(programDir);
    sxf.quote = price;
    sxf.UsePracticeDefaults();
    const bool known = sxf.getSxf(code);
    p = sxf.cursxf;
    return known;
}

// Walks the lines from the last one back and returns Sps of the first line that parses as a bar,
// so trailing blank or unreadable lines are skipped. Returns 0 when the file can't be read or
// holds no bar. `i-- > 0` also handles an empty file without underflow.
double LastClose(const std::string& path) {
    TextLines lines;
    if (!lines.Read(path)) return 0;
    Price bar;
    for (std::size_t i = lines.size(); i-- > 0;)
        if (ParseBarLine(lines[i], bar)) return bar.Sps;
    return 0;
}

// 154320 → "154,320".
std::string Grouped(double v) {
    // Rounds to a whole number, then inserts commas from the right so earlier indexes stay valid.
    // 1234567 gives "1234,567" at index 4, then "1,234,567" at index 1.
    std::string digits = std::to_string(static_cast<long long>(std::llround(v)));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

} // namespace

FirstInstrument PickFirstInstrument(const std::string& programDir, int basePeriod,
                                    std::mt19937& random) {
    // Base period 0 reads MinData; any other value reads DayData.
    const std::vector<std::string> codes =
        ListInstruments(FindPathNoCase(programDir, basePeriod == 0 ? "MinData" : "DayData"));
    std::vector<std::string> known;
    Rsxf p;
    // A price of 0 is enough here: only whether the code is known matters.
    for (const std::string& c : codes)
        if (QuietParameters(programDir, c, 0, p)) known.push_back(c);
    const std::vector<std::string>& pool = known.empty() ? codes : known;
    FirstInstrument first;
    // With no codes the result keeps code "", price 0 and margin 0.
    if (pool.empty()) return first;
    first.code = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
    first.price = LastClose(InstrumentFile(programDir, first.code, basePeriod));
    // Looked up again, now with the real close as the quote, before the margin is computed.
    QuietParameters(programDir, first.code, first.price, p);
    first.margin = first.price * p.nhycs * p.fBzjbl;
    return first;
}

std::vector<std::string> FundsChoices(double margin) {
    static const double kAmounts[] = {10000,  20000,   50000,   100000,  200000,
                                      500000, 1000000, 2000000, 5000000, 10000000};
    // An amount qualifies when it is at least margin × 4/3. A margin of 154,320 needs 205,760,
    // which gives 500000, 1000000, 2000000 and 5000000.
    constexpr double kSpare = 4.0 / 3; // a third of the margin left over
    std::vector<std::string> out;
    for (double a : kAmounts)
        if (out.size() < 4 && a >= margin * kSpare)
            out.push_back(std::to_string(static_cast<long long>(a)));
    // No amount qualifies once the margin passes 7,500,000. The largest amount is then offered
    // alone.
    return out.empty() ? std::vector<std::string>{"10000000"} : out;
}

std::string OneLotMarginText(const std::string& code, double margin) {
    // `!(margin > 0)` also rejects NaN.
    if (code.empty() || !(margin > 0)) return {};
    return "一手 " + code + " 约需保证金 " + Grouped(margin) + " 元";
}

} // namespace vantor
