/*
 * Keeps typed keys in one SQLite table, with a copy in memory that answers the reads. readStore
 * judges what an open database holds and createStoreTables lays out an empty one; SqliteKeyStore
 * works on an open database and the entries read from it. The setters and deleteKey meet in
 * write(), which sends the row to the file through writeRow() and then updates memory through
 * remember(). A failure is recorded by noteFailure() and judged by failed(), which either lets
 * changes wait in waiting_ for flush() or gives the file up. Inside transaction(), changes gather
 * in pending_ and reach cache_ when the outermost call ends.
 */
#include "engine/platform/SqliteKeyStore.h"

#include <cerrno>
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
    // The loop ends on SQLITE_DONE or on an error. Rows handed out before an error stay with the
    // caller, who has to check rc before using them.
    if (rc != SQLITE_DONE) return {rc, sqlite::errorText(db, rc)};
    return {};
}

// The text is fetched before its length because sqlite3_column_text may convert the value, and
// sqlite3_column_bytes then counts the converted bytes. A NULL gives an empty string.
std::string columnText(sqlite3_stmt* st, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Damage is a finding about the file, other errors are about the attempt: a corrupt page gives
// NotAStore, a lock gives Failed.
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

// Every key of the table into out; values that do not fit their type (an
// integer beyond 32 bits, a blob) are left out and reported, naming the key.
Query readKeys(sqlite3* db, const std::string& path, Log& log, std::map<std::string, KeyStore::Value>& out) {
    return eachRow(db, "SELECT name, value FROM keys", [&](sqlite3_stmt* st) {
        std::string name = columnText(st, 0);
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                // A cast without this test would change the number: 3000000000 does not fit an
                // int. Leaving the key out of the map makes getInt return its fallback.
                if (v >= INT_MIN && v <= INT_MAX) {
                    out.emplace(std::move(name), static_cast<int>(v));
                    return;
                }
                log.engine("store", "key " + quoted(name) + " in " + path + " holds " + std::to_string(v) +
                                        ", beyond a 32-bit integer; it reads as absent until written again");
                return;
            }
            case SQLITE_FLOAT: {
                double v = sqlite3_column_double(st, 1);
                if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
                    out.emplace(std::move(name), static_cast<float>(v));
                    return;
                }
                log.engine("store", "key " + quoted(name) + " in " + path + " holds " + std::to_string(v) +
                                        ", beyond a 32-bit float; it reads as absent until written again");
                return;
            }
            case SQLITE_TEXT:
                out.emplace(std::move(name), columnText(st, 1));
                return;
            default:
                log.engine("store", "key " + quoted(name) + " in " + path +
                                        " holds binary data, not a number or text; it reads as absent until "
                                        "written again");
        }
    });
}

}  // namespace

StoreReading readStore(sqlite3* db, const std::string& path, Log& log) {
    // The first read of the header: a file that is not a database fails here.
    int version = 0;
    Query q = eachRow(db, "PRAGMA user_version", [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
    if (q.rc != SQLITE_OK) return failedWith(q);

    std::string check;
    q = eachRow(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* st) { check = columnText(st, 0); });
    if (q.rc != SQLITE_OK) return failedWith(q);
    if (check != "ok") return notAStore("damaged: " + check);

    int objects = 0;
    bool ourTable = false;
    q = eachRow(db, "SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* st) {
        ++objects;
        // The stored SQL must equal kCreateTable character for character, as SQLite keeps the text
        // of the statement that made the table; a table called keys with other columns is not
        // accepted.
        ourTable = ourTable || (columnText(st, 0) == "table" && columnText(st, 1) == "keys" &&
                                columnText(st, 2) == kCreateTable);
    });
    if (q.rc != SQLITE_OK) return failedWith(q);

    StoreReading r;
    if (objects == 0 && version == 0) {
        r.kind = StoreReading::Kind::Empty;
        return r;
    }
    // Tested before the exact match below, which would call a version 2 file with the same table
    // an unknown layout.
    if (version > kLayoutVersion && ourTable) {
        r.kind = StoreReading::Kind::Newer;
        r.reason = "it was written by a newer version of the game (layout " + std::to_string(version) + ")";
        return r;
    }
    // One object is the whole layout: a WITHOUT ROWID table holds its primary key itself, so no
    // separate index shows up in the schema.
    if (version != kLayoutVersion || objects != 1 || !ourTable)
        return notAStore("an unknown layout (version " + std::to_string(version) + ", " +
                         std::to_string(objects) + " tables or indexes)");

    q = readKeys(db, path, log, r.entries);
    if (q.rc != SQLITE_OK) return failedWith(q);
    r.kind = StoreReading::Kind::Store;
    return r;
}

bool createStoreTables(sqlite3* db, std::string& reason) {
    // The version is set in the same transaction as the table, so a crash in between leaves an
    // empty file and not a table with version 0, which readStore would reject.
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version = " +
                            std::to_string(kLayoutVersion) + "; COMMIT;";
    int rc = sqlite::exec(db, sql.c_str());
    if (rc == SQLITE_OK) return true;
    // The message is taken before the ROLLBACK, which would replace the connection's last error.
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
    if (!erase_) {
        giveUp("saves are not being written: could not prepare the writes of " + path_ + ": " +
                   sqlite::errorText(db_.get(), rc),
               SaveTrouble::Failed);
        return;
    }
    // The number readChangesOfOthers compares with. If the query yields no row it stays -1, and
    // the first transaction that gets a number reloads the cache.
    eachRow(db_.get(), "PRAGMA data_version", [this](sqlite3_stmt* st) { dataVersion_ = sqlite3_column_int64(st, 0); });
}

// The state is tested again after flush() because a failure other than a full disk has by then
// moved it to MemoryOnly and been logged by giveUp().
SqliteKeyStore::~SqliteKeyStore() {
    // A last try: the room may be there by now.
    if (state_ == State::Waiting && !flush() && state_ == State::Waiting)
        log_.engine("store", std::to_string(waiting_.size()) + " change" + (waiting_.size() == 1 ? "" : "s") +
                                 " kept in memory could not be written to " + path_ +
                                 " before the game closed: the disk is still full");
    // Statements go before the connection: sqlite3_close_v2 puts off the real close while a
    // statement is left.
    upsert_.reset();
    erase_.reset();
    db_.reset();  // the last connection copies the write-ahead log into the file
}

// Inside a transaction a pending change hides the cached one, and a pending deletion (nullopt)
// reads as absent without a look at cache_. The pointer leads into these maps and holds until the
// entry changes.
const KeyStore::Value* SqliteKeyStore::find(std::string_view key) const {
    if (depth_ > 0) {
        auto p = pending_.find(key);
        if (p != pending_.end()) return p->second ? &*p->second : nullptr;
    }
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

// The stored type must match: a key written with setInt as 3 gives getFloat its fallback, not 3.0.
int SqliteKeyStore::getInt(std::string_view key, int fallback) const {
    const Value* v = find(key);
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

std::optional<KeyStore::Value> SqliteKeyStore::value(std::string_view key) const {
    const Value* v = find(key);
    return v ? std::optional<Value>(*v) : std::nullopt;
}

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

void SqliteKeyStore::write(std::string_view key, std::optional<Value> value) {
    // Outside a transaction each statement commits on its own; inside one it
    // joins the open transaction. Either way memory follows the file.
    const bool toFile = depth_ > 0 ? open_ : state_ == State::Writing;
    if (toFile) {
        const int rc = writeRow(key, value);
        if (rc != SQLITE_DONE) failed();
    }
    // Must come before flush(), which takes the values from cache_. It runs after a failed write
    // too, so the game keeps seeing the new value.
    remember(key, std::move(value));
    if (depth_ == 0 && state_ == State::Waiting) {
        // With the keys waiting before it, so the file never holds a later
        // change without an earlier one.
        waiting_.insert(std::string(key));
        // When toFile was true the write has just failed on a full disk, so the key waits for the
        // next write or retry() instead of being tried again at once.
        if (!toFile) flush();
    }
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

int SqliteKeyStore::writeRow(std::string_view key, const std::optional<Value>& value) {
    sqlite3_stmt* st = value ? upsert_.get() : erase_.get();
    // SQLITE_STATIC means SQLite keeps the pointers without copying, so key and value must live
    // until the bindings are cleared below.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (auto* i = std::get_if<int>(&*value)) sqlite3_bind_int(st, 2, *i);
        if (auto* f = std::get_if<float>(&*value)) sqlite3_bind_double(st, 2, static_cast<double>(*f));
        if (auto* s = std::get_if<std::string>(&*value))
            sqlite3_bind_text(st, 2, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) noteFailure(rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

int SqliteKeyStore::exec(const char* sql) {
    const int rc = db_ ? sqlite::exec(db_.get(), sql) : SQLITE_MISUSE;
    if (rc != SQLITE_OK) noteFailure(rc);
    return rc;
}

void SqliteKeyStore::noteFailure(int rc) {
    failure_ = {rc, db_ ? sqlite3_system_errno(db_.get()) : 0, sqlite::errorText(db_.get(), rc)};
}

namespace {

// What a failed write means for the player: room to wait for, a file that
// will not take writes, or something else.
SaveTrouble troubleOf(int rc, int sys) {
    // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10,
    // SQLITE_IOERR.
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL) return SaveTrouble::DiskFull;
    if (primary == SQLITE_IOERR && (sys == ENOSPC || sys == EDQUOT || sys == EFBIG)) return SaveTrouble::DiskFull;
    if (primary == SQLITE_READONLY || sys == EROFS || sys == EACCES || sys == EPERM) return SaveTrouble::ReadOnly;
    return SaveTrouble::Failed;
}

}  // namespace

void SqliteKeyStore::failed() {
    const std::string error = failure_.text;
    const SaveTrouble trouble = troubleOf(failure_.rc, failure_.systemError);
    // SQLite may have rolled back on its own after some errors; autocommit is off only while a
    // transaction is still open. Changes undone here are not lost to the game: they remain in
    // pending_, or in waiting_ during flush().
    if (db_ && !sqlite3_get_autocommit(db_.get())) sqlite::exec(db_.get(), "ROLLBACK");
    open_ = false;
    const std::string problem = "saves are not being written: could not write to " + path_ + ": " + error;
    if (trouble != SaveTrouble::DiskFull) {
        giveUp(problem, trouble);
        return;
    }
    if (state_ == State::Waiting) return;  // still full: said already
    state_ = State::Waiting;
    problem_ = problem;
    log_.engine("store", problem_ + "; the game keeps its values in memory and writes them once there is room");
    reportSaveState(SaveTrouble::DiskFull);
}

void SqliteKeyStore::giveUp(const std::string& problem, SaveTrouble trouble) {
    problem_ = problem;
    log_.engine("store", problem_ + "; from now on the game keeps its values in memory only");
    if (db_ && !sqlite3_get_autocommit(db_.get())) sqlite::exec(db_.get(), "ROLLBACK");
    open_ = false;
    state_ = State::MemoryOnly;
    waiting_.clear();
    upsert_.reset();
    erase_.reset();
    db_.reset();
    // Reported last, when persistent() and problem() already give the new state.
    reportSaveState(trouble);
}

bool SqliteKeyStore::flush() {
    if (state_ != State::Waiting || depth_ > 0) return state_ == State::Writing;
    int rc = exec("BEGIN IMMEDIATE");
    // Writes the current value of each waiting key, not its history: a key set to 5 and then 7
    // becomes one row with 7, and a key no longer in cache_ becomes a DELETE.
    for (auto it = waiting_.begin(); rc == SQLITE_OK && it != waiting_.end(); ++it) {
        auto v = cache_.find(*it);
        rc = writeRow(*it, v == cache_.end() ? std::nullopt : std::optional<Value>(v->second));
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
        // Unless failed() gives the file up, waiting_ is left as it was, so a later try writes the
        // full set again.
        failed();
        return false;
    }
    const std::size_t n = waiting_.size();
    waiting_.clear();
    state_ = State::Writing;
    problem_.clear();
    log_.engine("store", "saving again: there is room, and the " + std::to_string(n) + " change" +
                             (n == 1 ? "" : "s") + " kept in memory meanwhile are written to " + path_);
    reportSaveState(SaveTrouble::NoTrouble);
    return true;
}

bool SqliteKeyStore::retry() { return flush(); }

void SqliteKeyStore::readChangesOfOthers() {
    // The version moves only when another connection commits; then the
    // cache is read again so the transaction starts from the file.
    long long now = dataVersion_;
    eachRow(db_.get(), "PRAGMA data_version", [&now](sqlite3_stmt* st) { now = sqlite3_column_int64(st, 0); });
    if (now == dataVersion_) return;
    std::map<std::string, Value> fresh;
    // A failed read leaves both cache_ and dataVersion_ alone, so the next transaction on the file
    // tries again.
    if (readKeys(db_.get(), path_, log_, fresh).rc != SQLITE_OK) return;
    cache_ = {fresh.begin(), fresh.end()};
    dataVersion_ = now;
}

void SqliteKeyStore::transaction(const std::function<void()>& writes) {
    // A nested call is a savepoint of the outer transaction: an exception
    // that it lets out undoes its own writes, and the outer decides the rest.
    const bool outer = depth_ == 0;
    if (outer && state_ == State::Writing) {
        // IMMEDIATE takes the write lock now, so no other connection can commit between the reload
        // of the cache and the COMMIT.
        const int rc = exec("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) {
            open_ = true;
            readChangesOfOthers();
        } else {
            // writes() runs even after this; its changes then gather in pending_ alone.
            failed();
        }
    }
    bool savepoint = false;
    if (!outer && open_) {
        // One name serves every depth, because SQLite resolves it to the innermost savepoint of
        // that name.
        const int rc = exec("SAVEPOINT nested");
        if (rc == SQLITE_OK) savepoint = true;
        else failed();
    }
    // A nested call may be undone alone, so it keeps a copy of what the outer calls had pending.
    Pending before = outer ? Pending{} : pending_;
    ++depth_;
    try {
        writes();
    } catch (...) {
        --depth_;
        if (open_) exec(outer ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested");
        if (outer) open_ = false;
        pending_ = std::move(before);
        throw;
    }
    --depth_;
    if (!outer) {
        // A failed write inside may have rolled back the whole transaction, savepoint included;
        // open_ is false then and there is nothing to release.
        if (savepoint && open_) {
            const int rc = exec("RELEASE nested");
            if (rc != SQLITE_OK) failed();
        }
        return;
    }
    bool committed = false;
    if (open_) {
        const int rc = exec("COMMIT");
        open_ = false;
        if (rc == SQLITE_OK) committed = true;
        else failed();
    }
    // Committed, or kept in memory: memory takes the writes together in
    // both cases, and a full disk gets them all at once later.
    Pending done = std::move(pending_);
    pending_.clear();
    // Read after the COMMIT, since a full disk there has moved the state to Waiting.
    const bool wasWaiting = state_ == State::Waiting;
    for (auto& [key, value] : done) {
        if (!committed && wasWaiting) waiting_.insert(key);
        remember(key, std::move(value));
    }
    // Flushed after the loop so that the transaction's changes reach the file in one piece; a
    // flush per key could leave half of them there.
    if (!committed && wasWaiting && !done.empty()) flush();
}

}  // namespace eng
