#pragma once

// Small owners and helpers around the SQLite C API, for the store.

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>

namespace eng::sqlite {

// Owners of SQLite's handles, closed or finalised when they go.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

inline int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

inline Statement prepare(sqlite3* db, const char* sql, int* rc = nullptr) {
    sqlite3_stmt* s = nullptr;
    int r = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc) *rc = r;
    return Statement(r == SQLITE_OK ? s : nullptr);
}

// "disk I/O error (File too large)": SQLite's words for the failure rc just
// returned on db, and the system's when the failure came from the system.
inline std::string errorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int primary = rc & 0xff;
    bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL;
    int sys = db && fromSystem ? sqlite3_system_errno(db) : 0;
    if (sys != 0) text += std::string(" (") + std::strerror(sys) + ")";
    return text;
}

// The file is not a database, or a damaged one; anything else (I/O, locks,
// permissions) says nothing about the file's contents.
inline bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace eng::sqlite
