#pragma once
// The listed contracts of the Chinese futures exchanges (account/contracts.csv, built into the
// program): multiplier, typical margin ratio and exchange fee of each product, found by the
// letters of an instrument code. Used when sxf.db has no row for a code.

#include <string>
#include <vector>

#include "account/sxf.h"

namespace vantor {

// One product of the table.
struct ContractEntry {
    std::string code;         // product letters, upper case ("RB")
    std::string exchange;     // "SHFE", "DCE", …
    std::string name;         // 螺纹钢
    double multiplier = 0;    // units per lot
    double marginPercent = 0; // typical margin ratio in percent
    bool perLot = false;      // fees in yuan per lot; otherwise in ten-thousandths of turnover
    double openFee = 0;
    double closeFee = 0;
    double referencePrice = 0; // a typical price, to convert between the two fee kinds
};

// Every product of the table, in its order.
const std::vector<ContractEntry>& ContractTable();

// The product letters of an instrument code: the leading letters upper-cased, when what
// follows them is a contract month (3 or 4 digits), nothing, or a continuous-contract mark
// ("L8", "L9"). "RB2405", "rb", "RBL8" → "RB"; "TL2406" → "TL"; "SH000001" → "".
std::string ProductLetters(const std::string& code);

// The table's product of `code`, or nullptr when the table does not know it.
const ContractEntry* FindContract(const std::string& code);

// The parameters `entry` gives an account whose fees are charged by `mode`. A fee of the other
// kind is converted at `price` (the entry's reference price when `price` is not above 0).
Rsxf ContractParameters(const ContractEntry& entry, FeeModel mode, double price);

} // namespace vantor
