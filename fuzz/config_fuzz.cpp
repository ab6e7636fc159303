// libFuzzer target: arbitrary bytes as config.ini, read through the settings reader:
//   1. every setting read lies within what the settings page offers, and a read that reports
//      nothing wrong leaves no note;
//   2. the settings read, written back for the account, read again to the same settings,
//      and the file keeps the account's name. (The second read may still note 当前行: it is
//      never written, and a malformed line before it can hide it from the first read only.)

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_temp.h"
#include "practice/settings.h"

namespace {

using namespace vantor;

bool Same(const AccountSettings& a, const AccountSettings& b) {
    return a.code == b.code && a.basePeriod == b.basePeriod && a.drawTools == b.drawTools &&
           a.initialFunds == b.initialFunds && a.feeModel == b.feeModel && a.highLow == b.highLow &&
           a.dateAxis == b.dateAxis && a.playInterval == b.playInterval && a.tips == b.tips &&
           a.step == b.step && a.mode == b.mode && a.stopPrice == b.stopPrice &&
           a.autoStop == b.autoStop && a.ntec == b.ntec;
}

bool Offered(const AccountSettings& s) {
    auto choice = [](int v) { return v == 0 || v == 1; };
    return choice(s.basePeriod) && choice(s.feeModel) && choice(s.highLow) && choice(s.dateAxis) &&
           choice(s.tips) && choice(s.step) && choice(s.mode) && s.ntec >= 1 && s.ntec <= 10 &&
           !s.code.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::TempFolder() + "/config.ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;

    ConfigFile config(path);
    std::string account = config.AccountName();
    if (account.empty()) account = "trainee";
    AccountSettings s;
    std::string problems;
    const bool clean = config.ReadAccount(account, "TST", s, problems);
    if (clean != problems.empty() || !Offered(s)) __builtin_trap();

    std::string error;
    if (!config.WriteAccount(account, s, error)) return 0;
    AccountSettings again;
    config.ReadAccount(account, "TST", again, problems);
    if (!Same(s, again) || config.AccountName() != account) __builtin_trap();
    std::remove(path.c_str());
    return 0;
}
