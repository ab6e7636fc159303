/*
 * Parses a comma-separated text built into the program into a table of products and finds a
 * product by the leading letters of an instrument code. ParseTable drops blank lines, '#' lines,
 * lines without exactly nine fields and lines with a field that is not a number. ContractTable
 * parses the text once, on its first call, and hands out references into that one vector, so the
 * pointers FindContract returns stay valid for the rest of the run. ContractParameters turns an
 * entry into an Rsxf for an account, converting each fee to the account's fee kind at a given
 * price or at the entry's reference price.
 */
#include "account/contract_table.h"

#include <cctype>
#include <sstream>

#include "base/numbers.h"

namespace vantor {

extern const char* const kContractTableText;

namespace {

std::vector<std::string> SplitCommas(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

std::vector<ContractEntry> ParseTable(const char* text) {
    std::vector<ContractEntry> table;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A trailing '\r' would stay in the last field and make the reference price fail to parse,
        // so CRLF text is treated like LF text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = SplitCommas(line);
        // getline yields no empty field after a trailing comma, so a line whose ninth field is
        // empty counts as eight fields and is dropped here.
        if (f.size() != 9) continue;
        ContractEntry s;
        s.code = f[0];
        s.exchange = f[1];
        s.name = f[2];
        s.perLot = f[5] == "每手";
        // A line with any field that is not a number is skipped whole, rather than being kept with
        // a zero value.
        if (!ParseNumber(f[3], s.multiplier) || !ParseNumber(f[4], s.marginPercent) ||
            !ParseNumber(f[6], s.openFee) || !ParseNumber(f[7], s.closeFee) ||
            !ParseNumber(f[8], s.referencePrice))
            continue;
        table.push_back(s);
    }
    return table;
}

bool AllDigits(const std::string& s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

const std::vector<ContractEntry>& ContractTable() {
    // A function-local static is built once, on first use, and its initialisation is thread-safe
    // in C++11.
    static const std::vector<ContractEntry> table = ParseTable(kContractTableText);
    return table;
}

std::string ProductLetters(const std::string& code) {
    std::size_t n = 0;
    std::string letters;
    while (n < code.size() && std::isalpha(static_cast<unsigned char>(code[n])))
        letters += static_cast<char>(std::toupper(static_cast<unsigned char>(code[n++])));
    const std::string rest = code.substr(n);
    // For "SH000001" the letters are "SH" and the six-digit rest passes AllDigits, but no branch
    // below accepts six digits, so the result is empty. For "RB24A" the rest is not all digits and
    // the result is empty at once.
    if (letters.empty() || !AllDigits(rest)) return {};
    // "RBL8": a continuous contract of RB.
    if (rest.size() == 1 && letters.size() > 1 && letters.back() == 'L') {
        letters.pop_back();
        return letters;
    }
    // For "TL2406" the rest has four digits, so the 'L' branch above is not taken and "TL" comes
    // back whole.
    if (rest.empty() || rest.size() == 3 || rest.size() == 4) return letters;
    return {};
}

const ContractEntry* FindContract(const std::string& code) {
    const std::string letters = ProductLetters(code);
    for (const ContractEntry& s : ContractTable())
        if (s.code == letters) return &s;
    return nullptr;
}

Rsxf ContractParameters(const ContractEntry& entry, FeeModel mode, double price) {
    // The negated test also replaces a NaN price, because NaN > 0 is false.
    if (!(price > 0)) price = entry.referencePrice;
    const double lotValue = price * entry.multiplier;
    // The account reads a per-lot fee as rate × 10000 yuan, a turnover fee as the fraction.
    auto rate = [&](double fee) {
        // When the fee's kind matches the account's, only the scale changes. A per-lot fee is
        // divided by 10000, because the account multiplies by 10000 again. A turnover fee in
        // ten-thousandths becomes a fraction.
        if (entry.perLot == (mode == phd)) return fee / 10000;
        // Take price 3500 and multiplier 10, so lotValue is 35000. A per-lot fee of 3 gives
        // 3/35000, and a turnover account then charges 3 per lot. A turnover fee of 1 gives
        // 0.00035, and a per-lot account then charges 0.00035 × 10000 = 3.5 per lot.
        return entry.perLot ? fee / lotValue : fee / 10000 * lotValue / 10000;
    };
    Rsxf p;
    p.nhycs = entry.multiplier;
    // The table keeps the margin in percent and Rsxf keeps it as a fraction, so 12 becomes 0.12.
    p.fBzjbl = entry.marginPercent / 100;
    p.fmrf = rate(entry.openFee);
    p.fMcf = rate(entry.closeFee);
    return p;
}

} // namespace vantor
