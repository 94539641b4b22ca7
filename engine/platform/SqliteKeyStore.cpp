/*
 * Reads a SQLite store into memory once, then answers lookups from that memory and sends changes
 * to the database first. readStore judges whether the file is usable and collects its entries,
 * which the SqliteKeyStore constructor takes over as cache_ along with the connection. Inside a
 * transaction, changes gather in pending_, which hides cache_ until the outermost commit merges
 * the two. The first failed write closes the database, and from then on the same calls work on
 * memory alone.
 */
#include "engine/platform/SqliteKeyStore.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Bump with every change of the table; a store of another version is not ours
// to read.
constexpr int kLayoutVersion = 1;

// The values keep the type they were written with (integer, real, text): the
// type of a key is the storage class of its value.
constexpr const char* kCreateTable =
    "CREATE TABLE keys (name TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

std::string quoted(std::string_view key) {
    std::string q;
    q.reserve(key.size() + 2);
    q.append(1, '"').append(key).append(1, '"');
    return q;
}

// The outcome of eachRow: SQLITE_OK with no error once the rows have run out, otherwise the
// failing code and its text.
struct Query {
    int rc = SQLITE_OK;
    std::string error;
};

// Runs sql and hands each row to onRow.
template <class F>
Query eachRow(sqlite3* db, const char* sql, F&& onRow) {
    int rc = SQLITE_OK;
    sqlite::Statement st = sqlite::prepare(db, sql, &rc);
    if (!st) return {rc, sqlite::errorText(db, rc)};
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) onRow(st.get());
    // A failure can come after some rows have already reached onRow, so callers check rc before
    // they trust what they collected.
    if (rc != SQLITE_DONE) return {rc, sqlite::errorText(db, rc)};
    return {};
}

std::string columnText(sqlite3_stmt* st, int col) {
    // The text is fetched before its byte count, so the count belongs to the UTF-8 form. Passing
    // the length keeps zero bytes inside a value, and a NULL column becomes an empty string.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Damage and a failed read must stay apart: openKeyStore moves a NotAStore file aside, but leaves
// a Failed one in place and reads a copy of it.
StoreReading failedWith(const Query& q) {
    StoreReading r;
    r.kind = sqlite::isDamage(q.rc) ? StoreReading::Kind::NotAStore : StoreReading::Kind::Failed;
    r.reason = q.error;
    return r;
}

StoreReading notAStore(std::string reason) {
    StoreReading r;
    r.kind = StoreReading::Kind::NotAStore;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

StoreReading readStore(sqlite3* db, const std::string& path, Log& log) {
    // The first read of the header: a file that is not a database fails here.
    int version = 0;
    Query q = eachRow(db, "PRAGMA user_version", [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
    if (q.rc != SQLITE_OK) return failedWith(q);

    // quick_check(1) stops at the first problem and returns it as its row; a sound file gives the
    // single row "ok".
    std::string check;
    q = eachRow(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* st) { check = columnText(st, 0); });
    if (q.rc != SQLITE_OK) return failedWith(q);
    if (check != "ok") return notAStore("damaged: " + check);

    int objects = 0;
    bool ourTable = false;
    q = eachRow(db, "SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* st) {
        ++objects;
        // The schema keeps the text of the CREATE statement, so comparing it with kCreateTable
        // also checks the columns and options. Even a change of spacing in that constant makes
        // existing stores unrecognised.
        ourTable = ourTable || (columnText(st, 0) == "table" && columnText(st, 1) == "keys" &&
                                columnText(st, 2) == kCreateTable);
    });
    if (q.rc != SQLITE_OK) return failedWith(q);

    StoreReading r;
    // A new file has no schema objects and user_version 0. With a version set but no objects, it
    // falls through to the unknown layout below.
    if (objects == 0 && version == 0) {
        r.kind = StoreReading::Kind::Empty;
        return r;
    }
    if (version > kLayoutVersion && ourTable) {
        r.kind = StoreReading::Kind::Newer;
        r.reason = "it was written by a newer version of the game (layout " + std::to_string(version) + ")";
        return r;
    }
    // The count is exactly one because a WITHOUT ROWID table is its own primary key index and adds
    // no second schema row.
    if (version != kLayoutVersion || objects != 1 || !ourTable)
        return notAStore("an unknown layout (version " + std::to_string(version) + ", " +
                         std::to_string(objects) + " tables or indexes)");

    q = eachRow(db, "SELECT name, value FROM keys", [&](sqlite3_stmt* st) {
        std::string name = columnText(st, 0);
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                // SQLite integers have 64 bits: 2147483647 is kept, while 2147483648 is logged and
                // left out. The return only ends this row; reading goes on with the next.
                if (v >= INT_MIN && v <= INT_MAX) {
                    r.entries.emplace(std::move(name), static_cast<int>(v));
                    return;
                }
                log.engine("store", "key " + quoted(name) + " in " + path + " holds " + std::to_string(v) +
                                        ", beyond a 32-bit integer; it reads as absent until written again");
                return;
            }
            case SQLITE_FLOAT: {
                double v = sqlite3_column_double(st, 1);
                // Infinity passes, since a float can hold it. A finite value such as 1e39 is
                // refused, because it lies beyond FLT_MAX.
                if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
                    r.entries.emplace(std::move(name), static_cast<float>(v));
                    return;
                }
                log.engine("store", "key " + quoted(name) + " in " + path + " holds " + std::to_string(v) +
                                        ", beyond a 32-bit float; it reads as absent until written again");
                return;
            }
            case SQLITE_TEXT:
                r.entries.emplace(std::move(name), columnText(st, 1));
                return;
            default:
                log.engine("store", "key " + quoted(name) + " in " + path +
                                        " holds binary data, not a number or text; it reads as absent until "
                                        "written again");
        }
    });
    // Entries gathered before a failure are dropped with r, so a partly read store is never handed
    // on as complete.
    if (q.rc != SQLITE_OK) return failedWith(q);
    r.kind = StoreReading::Kind::Store;
    return r;
}

bool createStoreTables(sqlite3* db, std::string& reason) {
    // The table and its version commit together, so an interrupted creation leaves the file empty
    // instead of holding a table with version 0, which readStore would reject.
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version = " +
                            std::to_string(kLayoutVersion) + "; COMMIT;";
    int rc = sqlite::exec(db, sql.c_str());
    if (rc == SQLITE_OK) return true;
    // The text is taken before the ROLLBACK, which would replace the connection's last error. If
    // BEGIN itself failed, the ROLLBACK merely returns an error that is ignored.
    reason = sqlite::errorText(db, rc);
    sqlite::exec(db, "ROLLBACK");
    return false;
}

SqliteKeyStore::SqliteKeyStore(sqlite::Db db, std::string path, std::map<std::string, Value> entries, Log& log)
    : db_(std::move(db)), path_(std::move(path)), log_(log), cache_(entries.begin(), entries.end()) {
    int rc = SQLITE_OK;
    upsert_ = sqlite::prepare(db_.get(),
                              "INSERT INTO keys (name, value) VALUES (?1, ?2) "
                              "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
                              &rc);
    if (upsert_) erase_ = sqlite::prepare(db_.get(), "DELETE FROM keys WHERE name = ?1", &rc);
    // erase_ is prepared only after upsert_ succeeded, so this one test covers both, and rc
    // belongs to whichever failed.
    if (!erase_) fail("could not prepare the writes of " + path_ + ": " + sqlite::errorText(db_.get(), rc));
}

SqliteKeyStore::~SqliteKeyStore() {
    // Statements go before the connection: sqlite3_close_v2 puts off the real close, and the log
    // copy with it, while any statement is alive.
    upsert_.reset();
    erase_.reset();
    db_.reset();  // the last connection copies the write-ahead log into the file
}

// The pointer leads into pending_ or cache_, so it holds only until that entry changes.
const KeyStore::Value* SqliteKeyStore::find(std::string_view key) const {
    if (depth_ > 0) {
        auto p = pending_.find(key);
        // An empty optional marks a key deleted in this transaction; it must hide the value still
        // in cache_.
        if (p != pending_.end()) return p->second ? &*p->second : nullptr;
    }
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

int SqliteKeyStore::getInt(std::string_view key, int fallback) const {
    const Value* v = find(key);
    // Types are not converted: a key stored as a float gives the fallback here, although hasKey
    // reports it as present.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : fallback;
}

float SqliteKeyStore::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string SqliteKeyStore::getString(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

bool SqliteKeyStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::map<std::string, KeyStore::Value> SqliteKeyStore::entries() const {
    std::map<std::string, Value> all(cache_.begin(), cache_.end());
    for (const auto& [key, value] : pending_) {
        if (value)
            all.insert_or_assign(key, *value);
        else
            all.erase(key);
    }
    return all;
}

void SqliteKeyStore::setInt(std::string_view key, int value) { write(key, Value(value)); }

void SqliteKeyStore::setFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL, which the table refuses; no setting of the
    // game is ever NaN, so this is a caller's bug, not a reason to stop saving.
    if (std::isnan(value)) {
        log_.engine("store", "not a number written to key " + quoted(key) + "; the key keeps its value");
        return;
    }
    write(key, Value(value));
}

void SqliteKeyStore::setString(std::string_view key, std::string_view value) { write(key, Value(std::string(value))); }

void SqliteKeyStore::deleteKey(std::string_view key) { write(key, std::nullopt); }

// An empty value means deletion. After a failed write fail() has closed the database, yet the
// change is still remembered, so the running game sees it.
void SqliteKeyStore::write(std::string_view key, std::optional<Value> value) {
    // Outside a transaction each statement commits on its own; inside one it
    // joins the open transaction. Either way memory follows the file.
    if (db_) {
        std::string error = writeRow(key, value);
        if (!error.empty()) fail("could not write to " + path_ + ": " + error);
    }
    remember(key, std::move(value));
}

void SqliteKeyStore::remember(std::string_view key, std::optional<Value> value) {
    if (depth_ > 0) {
        pending_.insert_or_assign(std::string(key), std::move(value));
    } else if (value) {
        cache_.insert_or_assign(std::string(key), std::move(*value));
    } else if (auto it = cache_.find(key); it != cache_.end()) {
        cache_.erase(it);
    }
}

std::string SqliteKeyStore::writeRow(std::string_view key, const std::optional<Value>& value) {
    sqlite3_stmt* st = value ? upsert_.get() : erase_.get();
    // SQLITE_STATIC binds without copying, so key and value must stay alive until the bindings are
    // cleared below.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (auto* i = std::get_if<int>(&*value)) sqlite3_bind_int(st, 2, *i);
        // Widening to double is exact, so the cast back in readStore yields the same float: 0.1f
        // is stored as about 0.10000000149 and returns as 0.1f.
        if (auto* f = std::get_if<float>(&*value)) sqlite3_bind_double(st, 2, static_cast<double>(*f));
        if (auto* s = std::get_if<std::string>(&*value))
            sqlite3_bind_text(st, 2, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(st);
    std::string error = rc == SQLITE_DONE ? std::string() : sqlite::errorText(db_.get(), rc);
    // A statement that has been stepped refuses new bindings until it is reset, so this is needed
    // after failures too.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return error;
}

bool SqliteKeyStore::run(const char* sql) {
    // With the store already memory-only there is nothing to run, and that counts as success so
    // the failure is reported once.
    if (!db_) return true;
    int rc = sqlite::exec(db_.get(), sql);
    if (rc == SQLITE_OK) return true;
    fail("could not write to " + path_ + ": " + sqlite::errorText(db_.get(), rc));
    return false;
}

void SqliteKeyStore::fail(std::string_view what) {
    problem_ = "saves are not being written: " + std::string(what);
    log_.engine("store", problem_ + "; from now on the game keeps its values in memory only");
    // SQLite ends the transaction itself on some errors, so autocommit tells whether one is still
    // open. This uses exec directly because run() would call fail() again. pending_ is untouched,
    // so the transaction's earlier writes survive in memory.
    if (db_ && !sqlite3_get_autocommit(db_.get())) sqlite::exec(db_.get(), "ROLLBACK");
    upsert_.reset();
    erase_.reset();
    db_.reset();
}

void SqliteKeyStore::transaction(const std::function<void()>& writes) {
    // A nested call is a savepoint of the outer transaction: an exception
    // that it lets out undoes its own writes, and the outer decides the rest.
    const bool outer = depth_ == 0;
    run(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
    // Only a nested call needs a copy. If pending_ holds a=1 and the nested writes set a=2 and b=3
    // before throwing, it returns to a=1 alone.
    Pending before = outer ? Pending{} : pending_;
    ++depth_;
    try {
        writes();
    } catch (...) {
        --depth_;
        // ROLLBACK TO undoes the writes but keeps the savepoint open, hence the RELEASE. Deeper
        // levels can share the name because SQLite picks the most recent match.
        if (db_) run(outer ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested");
        pending_ = std::move(before);
        throw;
    }
    // The depth must be 0 before the merge below, or remember() would put the values back into
    // pending_ instead of cache_.
    --depth_;
    if (!outer) {
        run("RELEASE nested");
        return;
    }
    // Committed, or the store has just gone memory-only: memory takes the
    // writes together in both cases.
    run("COMMIT");
    Pending done = std::move(pending_);
    // A moved-from map has unspecified contents, so it is cleared explicitly; the next transaction
    // relies on starting empty.
    pending_.clear();
    for (auto& [key, value] : done) remember(key, std::move(value));
}

}  // namespace eng
