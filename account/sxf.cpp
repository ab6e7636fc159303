/*
 * Finds the trading parameters of an instrument. It looks first in tblsxf of sxf.db, where values
 * are stored as text in display units (percent and ten-thousandths), then in the built-in contract
 * table, and finally falls back to defaults. getSxf leaves the result in cursxf and sets fromTable
 * when the contract table supplied it. feeModel and quote should be set before the call, because
 * the contract-table path converts fees with them. EnsureSxfDatabase creates the file and its
 * table when the file is missing or empty.
 */
#include "account/sxf.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "account/contract_table.h"
#include "base/numbers.h"
#include "base/paths.h"
#include "base/sqlite_db.h"

namespace vantor {

bool IsUsable(const Rsxf& p) {
    return std::isfinite(p.nhycs) && p.nhycs > 0 && std::isfinite(p.fBzjbl) && p.fBzjbl > 0 &&
           std::isfinite(p.fmrf) && p.fmrf >= 0 && std::isfinite(p.fMcf) && p.fMcf >= 0;
}

std::string SxfDatabasePath(const std::string& programDir) {
    return FindPathNoCase(programDir, kSxfFileName);
}

bool EnsureSxfDatabase(const std::string& programDir, std::string& error) {
    error.clear();
    const std::string path = SxfDatabasePath(programDir);
    // A file that exists and is not empty is left as it is, whatever it holds.
    if (!MissingOrEmpty(path)) return true;
    std::error_code ec;
    SqlDatabase db;
    if (!db.Open(path, SqlDatabase::Mode::Create) || !db.Exec(kSxfCreateTable)) {
        error = db.error();
        db.Close();
        // A partly created file is removed so that a later call tries again; the error_code
        // absorbs any failure to remove it.
        std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

std::string SxfNotFoundMessage(const std::string& code) {
    return "当前品种  " + code + "  没有找到交易参数，即将用默认参数交易！  \r\n" +
           "  修改请在菜单->工具->费率设置->中进行";
}

TSxf::TSxf(std::string programDir) : programDir_(std::move(programDir)) {
    defsxf.nhycs = 10;
    defsxf.fBzjbl = 0.2;
    defsxf.fmrf = 0.003;
    defsxf.fMcf = 0.003;
    cursxf = defsxf;
}

void TSxf::UsePracticeDefaults() {
    defsxf.nhycs = 10;
    // A margin of 1.0 holds the full contract value as margin.
    defsxf.fBzjbl = 1.0;
    defsxf.fmrf = 0.0006;
    defsxf.fMcf = 0.0006;
}

namespace {

// A stored value read as a number; text that is not a number, and a value the account could
// not trade with, give the column's fallback.
double StoredValue(const std::string& text, double fallback, bool mustBePositive) {
    double v = 0;
    if (!ParseNumber(text, v)) return fallback;
    // Multiplier and margin must be above 0, while fees may be 0. "abc" gives the fallback, and so
    // does a fee of "-1".
    if (mustBePositive ? !(v > 0) : v < 0) return fallback;
    return v;
}

} // namespace

bool TSxf::getSxf(const std::string& sCode) {
    bool found = false;
    Rsxf row;
    SqlDatabase db;
    // If the file cannot be opened, no row is found and the look-up falls through to the contract
    // table.
    if (db.Open(SxfDatabasePath(programDir_), SqlDatabase::Mode::Existing)) {
        db.Query("select shycs, sbzjbl, smrf, smcf from tblsxf where scode=?", {sCode},
                 [&](const SqlStatement& r) {
                     // Only the first row of a repeated code is used, the same rule the editor
                     // follows when it caches rows.
                     if (found) return;
                     found = true;
                     row.sCode = sCode;
                     row.nhycs = StoredValue(r.Text(0), 10, true);
                     // A stored "10" becomes 0.1; the fallback margin of 5 gives 0.05, and the fee
                     // fallback of 0.45 gives 0.000045.
                     row.fBzjbl = StoredValue(r.Text(1), 5, true) / 100;
                     row.fmrf = StoredValue(r.Text(2), 0.45, false) / 10000;
                     row.fMcf = StoredValue(r.Text(3), 0.45, false) / 10000;
                 });
    }
    // The flag is cleared before the outcome is known, so a stored row or a failed look-up leaves
    // it false.
    fromTable = false;
    if (found) {
        cursxf = row;
        return true;
    }
    if (const ContractEntry* entry = FindContract(sCode)) {
        cursxf = ContractParameters(*entry, feeModel, quote);
        cursxf.sCode = sCode;
        fromTable = true;
        return true;
    }
    host.Message(SxfNotFoundMessage(sCode));
    cursxf = defsxf;
    return false;
}

} // namespace vantor
