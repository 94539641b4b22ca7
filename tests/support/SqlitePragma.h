#pragma once

// Asks a database something as another program would: one row of a PRAGMA.

#include <sqlite3.h>

#include <string>

namespace testing_support {

inline std::string sqlitePragma(const std::string& path, const char* pragma) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        std::string sql = std::string("PRAGMA ") + pragma;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace testing_support
