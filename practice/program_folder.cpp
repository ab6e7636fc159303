/*
 * Chooses the folder the program keeps its files in and fills a new one from the sample data.
 * ResolveProgramFolder takes the given folder, else the executable's folder when it holds daydata
 * or mindata, else a vantor folder under the user's data directory, and may seed the first or last
 * of these through SeedProgramFolder. That copies the sample tree with SeedFolder, which never
 * overwrites, then writes five contract rows into a new sxf database.
 */
#include "practice/program_folder.h"

#include <cstdlib>
#include <filesystem>

#include "base/paths.h"
#include "base/row_id.h"
#include "base/sqlite_db.h"
#include "account/sxf.h"
#include "market/data_files.h"

namespace vantor {

namespace fs = std::filesystem;

bool SeedFolder(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    // An empty or absent source means there is nothing to seed, which counts as success.
    if (from.empty() || !fs::is_directory(from, ec)) return true;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // The path below `from` is recreated below `to`, e.g. from/daydata/a.txt becomes
        // to/daydata/a.txt.
        const fs::path rel = fs::relative(it->path(), from, ec);
        const fs::path target = fs::path(to) / rel;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (it->is_regular_file(ec) && !fs::exists(target, ec)) {
            fs::create_directories(target.parent_path(), ec);
            // Copied whole or not at all: a crash never leaves a cut sample file that a
            // later start would take as seeded.
            std::string text, ignored;
            if (!ReadFileText(it->path().string(), text) ||
                !WriteFileReplacing(target.string(), text, ignored))
                ec = std::make_error_code(std::errc::io_error);
        }
        // The first failed entry stops the walk; files already copied stay.
        if (ec) {
            error = "无法复制示例数据到 " + target.string() + "：" + ec.message();
            return false;
        }
    }
    if (ec) {
        error = "无法读取示例数据 " + from + "：" + ec.message();
        return false;
    }
    return true;
}

bool SeedProgramFolder(const std::string& sampleDir, const std::string& to, std::string& error) {
    if (!SeedFolder(sampleDir, to, error)) return false;
    const std::string file = SxfDatabasePath(to);
    // An existing, non-empty database is kept untouched, so rows go only into a new one.
    if (!MissingOrEmpty(file)) return true;
    if (!EnsureSxfDatabase(to, error)) return false;
    struct Row {
        const char *code, *multiplier, *margin, *fee;
    };
    static const Row kRows[] = {{"IFL8", "300", "12", "0.23"},
                                {"ICL8", "200", "12", "0.23"},
                                {"IML8", "200", "12", "0.23"},
                                {"SH000001", "1", "100", "3"},
                                {"SZ399001", "1", "100", "3"}};
    SqlDatabase db;
    // One transaction for all rows: after a failure `ok` stays false and the later inserts are
    // skipped.
    bool ok = db.Open(file, SqlDatabase::Mode::Existing) && db.Begin();
    for (const Row& r : kRows)
        ok = ok && db.Run("INSERT INTO tblsxf VALUES (?,?,?,?,?,?)",
                          {r.code, r.multiplier, r.margin, r.fee, r.fee, NewRowId()});
    // On any failure the transaction is rolled back, so no partial set of rows is kept.
    if (ok && db.Commit()) return true;
    db.Rollback();
    error = db.error();
    return false;
}

std::string ResolveProgramFolder(const std::string& homeArg, const std::string& exeDir,
                                 const std::string& sampleDir, std::string& error) {
    std::error_code ec;
    // A given folder is returned even if seeding fails; the failure shows only in `error`.
    if (!homeArg.empty()) {
        fs::create_directories(homeArg, ec);
        const std::string dir = fs::absolute(homeArg, ec).lexically_normal().string();
        // An empty folder starts as the default folder does, with the sample data; a folder
        // that holds anything is taken as it is.
        if (fs::is_directory(dir, ec) && fs::is_empty(dir, ec) && !sampleDir.empty())
            SeedProgramFolder(sampleDir, dir, error);
        return dir;
    }
    auto holdsData = [&](const std::string& dir) {
        return !dir.empty() && (fs::is_directory(FindPathNoCase(dir, "daydata"), ec) ||
                                fs::is_directory(FindPathNoCase(dir, "mindata"), ec));
    };
    if (holdsData(exeDir)) return exeDir;
    std::string base;
    // XDG_DATA_HOME wins when set and non-empty, then HOME/.local/share, then the current
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    const std::string dir = base + "/vantor";
    fs::create_directories(dir, ec);
    // The path is returned even when it could not be created, so callers must check `error`.
    if (ec) {
        error = "无法创建程序目录 " + dir + "：" + ec.message();
        return dir;
    }
    // Seeded only when the folder holds neither day nor minute data, so a folder already in use is
    // not reseeded.
    if (!holdsData(dir)) SeedProgramFolder(sampleDir, dir, error);
    return dir;
}

} // namespace vantor
