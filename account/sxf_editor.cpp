/*
 * Supplies the data behind the parameter dialog. LoadCodes builds the code list, ReadTable caches
 * the stored rows in stored_, and RowTexts formats one row from the cache or from the contract
 * table. Query looks a code up through a TSxf that Source sets up with the editor's fee model and
 * price. ReplaceAll and UpdateSelected check the four boxes and ask for confirmation, then pass a
 * statement list to Save, which runs it in one transaction and rereads the cache. Each failure
 * goes through Fail to both sError and the host.
 */
#include "account/sxf_editor.h"

#include <algorithm>
#include <set>

#include "account/contract_table.h"
#include "base/numbers.h"
#include "base/row_id.h"
#include "base/sqlite_db.h"
#include "account/sxf.h"

namespace vantor {

namespace {

const char kSaved[] = "手续费保存成功！";
const char kInvalidValue[] = "有效值不能小于0！";
const char kEmptyList[] = "品种列表为空，请先载入商品！";
const char kTitle[] = "提示";
const std::string kSaveFailed = "手续费保存失败！";
const char kInsert[] = "INSERT INTO \"tblsxf\" VALUES (?,?,?,?,?,?)";
const char kUpdate[] = "UPDATE \"tblsxf\" SET sbzjbl=?,shycs=?,smrf=?,smcf=? where scode=?";
const char kInsertMissing[] = "INSERT INTO \"tblsxf\" SELECT ?,?,?,?,?,? WHERE NOT EXISTS "
                              "(SELECT 1 FROM \"tblsxf\" WHERE scode=?)";

} // namespace

TSxfEditor::TSxfEditor(std::string programDir) : programDir_(std::move(programDir)) {}

bool TSxfEditor::Fail(const std::string& text) {
    sError = text;
    host.Message(text);
    return false;
}

bool TSxfEditor::LoadCodes(const std::vector<std::string>& dayCodes,
                           const std::vector<std::string>& minCodes) {
    // A code with files in both folders has one row of parameters: it is listed once.
    codes.clear();
    // A set removes repeated codes while the list keeps the order in which codes are first seen,
    // with the day folder first.
    std::set<std::string> seen;
    for (const auto* folder : {&dayCodes, &minCodes})
        for (const auto& code : *folder)
            if (seen.insert(code).second) codes.push_back(code);
    return ReadTable();
}

bool TSxfEditor::ReadTable() {
    stored_.clear();
    sError.clear();
    SqlDatabase db;
    if (!db.Open(SxfDatabasePath(programDir_), SqlDatabase::Mode::Existing)) {
        sError = db.error();
        return false;
    }
    bool ok = db.Query(
        "select scode, shycs, sbzjbl, smrf, smcf from tblsxf", {}, [&](const SqlStatement& r) {
            // try_emplace keeps the first row of each code, the same rule getSxf follows.
            stored_.try_emplace(
                r.Text(0), std::array<std::string, 4>{r.Text(1), r.Text(2), r.Text(3), r.Text(4)});
        });
    if (!ok) sError = db.error();
    return ok;
}

SxfBoxes TSxfEditor::BoxesOf(const Rsxf& p) {
    // A margin of 0.12 shows as "12.00" and a fee of 0.00045 as "4.50"; the multiplier keeps its
    // shortest decimal form.
    return {ShortestDecimal(p.nhycs), Fixed2(p.fBzjbl * 100), Fixed2(p.fmrf * 10000),
            Fixed2(p.fMcf * 10000)};
}

TSxf TSxfEditor::Source(const std::string& code) const {
    TSxf source(programDir_);
    source.host = host;
    source.feeModel = feeModel;
    // Only the loaded code gets the live price; the others get 0, so ContractParameters uses the
    // reference price for them.
    source.quote = code == quotedCode ? quote : 0;
    return source;
}

std::array<std::string, 5> TSxfEditor::RowTexts(std::size_t i) const {
    std::array<std::string, 5> out;
    if (i >= codes.size()) return out;
    out[0] = codes[i];
    auto it = stored_.find(codes[i]);
    if (it != stored_.end()) {
        // The stored column order (multiplier, margin, open fee, close fee) matches the box order.
        // Stored text that is not a number shows as "0.00".
        for (int c = 0; c < 4; ++c) out[c + 1] = Fixed2(NumberOr(it->second[c], 0));
    } else if (const ContractEntry* entry = FindContract(codes[i])) {
        const TSxf source = Source(codes[i]);
        const SxfBoxes b = BoxesOf(ContractParameters(*entry, source.feeModel, source.quote));
        out[0] += "（参考）";
        for (int c = 0; c < 4; ++c) out[c + 1] = b[c];
    } else {
        std::fill(out.begin() + 1, out.end(), std::string("0"));
    }
    return out;
}

bool TSxfEditor::Query(const std::string& code, SxfBoxes& boxes) {
    TSxf source = Source(code);
    if (!source.getSxf(code)) return false;
    boxes = BoxesOf(source.cursxf);
    return true;
}

bool TSxfEditor::ValidBoxes(const SxfBoxes& boxes) {
    double v[4];
    // One box that is not a number stops the check with the invalid-value message.
    for (int i = 0; i < 4; ++i)
        if (!ParseNumber(boxes[i], v[i])) return Fail(kInvalidValue);
    Rsxf p;
    p.nhycs = v[0];
    p.fBzjbl = v[1] / 100;
    p.fmrf = v[2] / 10000;
    p.fMcf = v[3] / 10000;
    // Multiplier and margin must be above 0 and fees not negative, so a margin of "0" is refused.
    if (!IsUsable(p)) return Fail(kInvalidValue);
    return true;
}

bool TSxfEditor::ReplaceAll(const SxfBoxes& boxes) {
    sError.clear();
    if (codes.empty()) return Fail(kEmptyList);
    if (!ValidBoxes(boxes)) return false;
    if (!host.Confirm("确认全部修改？此操作无法恢复", kTitle)) return false;
    std::vector<Statement> steps;
    for (const auto& code : codes)
        steps.push_back({kInsert, {code, boxes[0], boxes[1], boxes[2], boxes[3], NewRowId()}});
    return Save(true, steps);
}

bool TSxfEditor::UpdateSelected(const std::vector<std::string>& selected, const SxfBoxes& boxes) {
    sError.clear();
    if (!ValidBoxes(boxes)) return false;
    if (!host.Confirm("修改选中列表？", kTitle)) return false;
    // A listed code without a row gets one, so that what the dialog says it saved is saved.
    std::vector<Statement> steps;
    for (const auto& code : selected) {
        // The margin is bound first because the SET list of kUpdate starts with sbzjbl.
        steps.push_back({kUpdate, {boxes[1], boxes[0], boxes[2], boxes[3], code}});
        // The code is bound a second time for the NOT EXISTS test. This insert runs after the
        // update, so a code that already has a row does not get a second one.
        steps.push_back(
            {kInsertMissing, {code, boxes[0], boxes[1], boxes[2], boxes[3], NewRowId(), code}});
    }
    return Save(false, steps);
}

bool TSxfEditor::Save(bool rebuild, const std::vector<Statement>& steps) {
    SqlDatabase db;
    // A rebuild opens with Create so that a missing file is made.
    bool ok = db.Open(SxfDatabasePath(programDir_),
                      rebuild ? SqlDatabase::Mode::Create : SqlDatabase::Mode::Existing) &&
              db.Begin();
    // The drop and the recreation run inside the transaction, so a rollback brings the old table
    // back.
    if (ok && rebuild) ok = db.Exec("DROP TABLE IF EXISTS \"tblsxf\"") && db.Exec(kSxfCreateTable);
    std::map<const char*, SqlStatement> prepared;
    for (std::size_t i = 0; ok && i < steps.size(); ++i) {
        // Statements are keyed by the address of their SQL constant, so each distinct text is
        // prepared once and reused for every later step.
        auto [it, added] = prepared.try_emplace(steps[i].sql);
        if (added) it->second = db.Prepare(steps[i].sql);
        SqlStatement& statement = it->second;
        ok = statement.valid();
        if (!ok) break;
        // A reset clears the previous run so the statement can be bound and run again.
        statement.Reset();
        ok = statement.BindTexts(steps[i].values) && statement.Run();
        if (!ok) db.TakeError();
    }
    prepared.clear(); // statements are finished before the transaction ends
    // A failed commit also leads to a rollback and the save-failed message.
    if (!ok || !db.Commit()) {
        db.Rollback();
        return Fail(kSaveFailed + db.error());
    }
    db.Close();
    // The cache is refreshed after a save; a failed reread does not turn the save into a failure.
    ReadTable();
    host.Message(kSaved);
    return true;
}

std::string TSxfEditor::MarginBoxText(const std::string& text) {
    // "0", "0.001" or "abc" all give "5".
    return NumberOr(text, 0) <= 0.001 ? std::string("5") : text;
}

bool TSxfEditor::CheckMultiplierBox(const std::string& text) {
    if (NumberOr(text, 0) > 0.001) return true;
    host.Message(kInvalidValue);
    return false;
}

} // namespace vantor
