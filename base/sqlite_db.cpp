/*
 * Wraps one sqlite3 connection and its prepared statements as move-only owners. A statement comes
 * from SqlDatabase::Prepare, has every parameter bound as text and is stepped row by row; Run and
 * Query bundle these steps and copy SQLite's message into the database's error on failure. Close
 * uses sqlite3_close_v2, which lets statements still alive finish later.
 */
#include "base/sqlite_db.h"

namespace vantor {

// The source gives up its statement, so only one object finalizes it; the target's own statement
// is finalized first.
SqlStatement& SqlStatement::operator=(SqlStatement&& o) noexcept {
    if (this != &o) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

SqlStatement::~SqlStatement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

bool SqlStatement::BindText(int index, std::string_view text) {
    if (!stmt_) return false;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

bool SqlStatement::BindTexts(const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!BindText(static_cast<int>(i) + 1, values[i])) return false;
    return true;
}

// Afterwards `done` is false both while a row is ready and after an error; only SQLITE_DONE sets
// it true.
bool SqlStatement::Step(bool& done) {
    done = true;
    if (!stmt_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        done = false;
        return true;
    }
    done = rc == SQLITE_DONE;
    return false;
}

bool SqlStatement::Run() {
    bool done = false;
    // Result rows are stepped past without being read; `done` then tells a finished statement from
    // an error.
    while (Step(done)) {
    }
    return done;
}

void SqlStatement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the bindings, so they are cleared as well.
    sqlite3_clear_bindings(stmt_);
}

std::string SqlStatement::Text(int i) const {
    // The text is fetched before its byte count so the count measures the text form of the value.
    const unsigned char* t = sqlite3_column_text(stmt_, i);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

bool SqlDatabase::Open(const std::string& path, Mode mode) {
    Close();
    error_.clear();
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Mode::Create) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle whose message is more specific than the bare
        // code's; Close then frees that handle.
        error_ = "无法打开数据库文件：" + path + " (" +
                 (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ")";
        Close();
        return false;
    }
    // A file held by another writer is waited for briefly, then reported as an error.
    sqlite3_busy_timeout(db_, 1000);
    return true;
}

bool SqlDatabase::UseWriteAheadLog() {
    if (!db_) return false;
    // Keeps the write-ahead log when the last connection closes instead of checkpointing it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A file that cannot switch (write-protected, on a file system without shared memory)
    // keeps its rollback journal and still works.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
    return true;
}

void SqlDatabase::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlDatabase::Exec(const std::string& sql) {
    if (!db_) return false;
    char* msg = nullptr;
    // The message sqlite3_exec allocates is preferred, copied, then freed with sqlite3_free.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        error_ = msg ? msg : sqlite3_errmsg(db_);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

SqlStatement SqlDatabase::Prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (!db_) return {};
    // Passing the length lets SQLite stop at the string's end.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        if (stmt) sqlite3_finalize(stmt);
        return {};
    }
    return SqlStatement(db_, stmt);
}

bool SqlDatabase::Run(const std::string& sql, const std::vector<std::string>& values) {
    SqlStatement st = Prepare(sql);
    if (!st.valid()) return false;
    if (!st.BindTexts(values) || !st.Run()) {
        TakeError();
        return false;
    }
    return true;
}

bool SqlDatabase::Query(const std::string& sql, const std::vector<std::string>& values,
                        const std::function<void(const SqlStatement& row)>& onRow) {
    SqlStatement st = Prepare(sql);
    if (!st.valid()) return false;
    if (!st.BindTexts(values)) {
        TakeError();
        return false;
    }
    bool done = false;
    while (st.Step(done)) onRow(st);
    // On an error, rows already passed to `onRow` stay delivered and false is returned.
    if (!done) TakeError();
    return done;
}

void SqlDatabase::Rollback() {
    // Nothing is done when no transaction is open (autocommit on); the saved message is restored
    // because ROLLBACK could overwrite it.
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    std::string kept = error_;
    Exec("ROLLBACK");
    error_ = kept;
}

void SqlDatabase::TakeError() {
    if (db_) error_ = sqlite3_errmsg(db_);
}

} // namespace vantor
