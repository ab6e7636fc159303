#pragma once
// The hand-made journal of data/teaching_journal.sql, loaded into a journal EnsureDatabase
// created.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/sqlite_db.h"

namespace vantor::test {

inline void LoadSql(const std::string& journalFile, const std::string& sqlFile) {
    std::ifstream in(sqlFile);
    ASSERT_TRUE(in) << sqlFile;
    std::stringstream sql;
    sql << in.rdbuf();
    SqlDatabase db;
    ASSERT_TRUE(db.Open(journalFile, SqlDatabase::Mode::Existing)) << db.error();
    ASSERT_TRUE(db.Exec(sql.str())) << db.error();
}

} // namespace vantor::test
