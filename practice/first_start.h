#pragma once
// What a new account is offered before its first session: the instrument it starts with, the
// margin one lot of it needs, and initial funds that can pay for that lot.

#include <random>
#include <string>
#include <vector>

namespace vantor {

// The instrument a new account starts with.
struct FirstInstrument {
    std::string code;  // "" when the base folder holds no data file
    double price = 0;  // close of the file's last bar
    double margin = 0; // margin of one lot at that price
};

// A random code of the base folder (0 one-minute, 1 day) of `programDir`, preferring codes
// with known contract parameters (a row of sxf.db or the contract table), with the margin one
// lot of it needs at the close of its last bar.
FirstInstrument PickFirstInstrument(const std::string& programDir, int basePeriod,
                                    std::mt19937& random);

// The initial funds offered: round amounts each of which opens one lot with margin `margin`
// and keeps a third of it spare for fees and adverse moves; four of them, smallest first.
std::vector<std::string> FundsChoices(double margin);

// "一手 ICL8 约需保证金 154,320 元" (empty without an instrument).
std::string OneLotMarginText(const std::string& code, double margin);

} // namespace vantor
