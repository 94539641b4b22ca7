#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/KeyStore.h"
#include "engine/platform/Sqlite.h"

namespace eng {

class Log;

// What an open database turned out to hold.
struct StoreReading {
    enum class Kind {
        Store,     // our layout; entries holds its keys
        Empty,     // no tables at all: a new file
        NotAStore, // not a database, damaged, or another layout
        Newer,     // our table under a later layout version: leave it alone
        Failed,    // could not be read (I/O, locks); says nothing of the contents
    };
    Kind kind = Kind::Failed;
    std::map<std::string, KeyStore::Value> entries;
    std::string reason;  // for everything but Store and Empty
};

// Checks the layout and the pages of db and reads every key. Values that do
// not fit their type (an integer beyond 32 bits, a blob) are left out and
// reported on log, naming the key.
StoreReading readStore(sqlite3* db, const std::string& path, Log& log);

// Gives a new, empty database our layout; false with the reason on failure.
bool createStoreTables(sqlite3* db, std::string& reason);

// The store on an open SQLite database in WAL mode. Reads come from memory;
// each write goes to the file first and reaches memory once committed.
// When a write fails, the value is kept in memory, persistent() turns false
// and the failure is logged once. A full disk (or a file that may not grow)
// is waited out: what is played meanwhile stays in memory and is written in
// one transaction at the next write or retry() once there is room. Any
// other failure leaves the store in memory for the rest of the run.
class SqliteKeyStore final : public KeyStore {
public:
    SqliteKeyStore(sqlite::Db db, std::string path, std::map<std::string, Value> entries, Log& log);
    ~SqliteKeyStore() override;
    SqliteKeyStore(const SqliteKeyStore&) = delete;
    SqliteKeyStore& operator=(const SqliteKeyStore&) = delete;

    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    bool hasKey(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void transaction(const std::function<void()>& writes) override;
    std::optional<Value> value(std::string_view key) const override;
    std::map<std::string, Value> entries() const override;
    bool persistent() const override { return state_ == State::Writing; }
    std::string problem() const override { return problem_; }
    bool retry() override;

private:
    enum class State {
        Writing,     // every write goes to the file
        Waiting,     // the disk is full: writes wait in memory (waiting_) for room
        MemoryOnly,  // the file is given up for this run
    };
    // A pending write: the new value, or nullopt for a deleted key.
    using Pending = std::map<std::string, std::optional<Value>, std::less<>>;

    const Value* find(std::string_view key) const;
    void write(std::string_view key, std::optional<Value> value);
    // SQLite's result code; a failure is noted (noteFailure) before the
    // statement is reset, which would clear the system's error number.
    int writeRow(std::string_view key, const std::optional<Value>& value);
    int exec(const char* sql);
    void noteFailure(int rc);
    // The write noted last failed: roll back what is open, then wait for
    // room or give the file up, logging the change of state once.
    void failed();
    void giveUp(const std::string& problem, SaveTrouble trouble);
    bool flush();               // writes every waiting key in one transaction
    void readChangesOfOthers();  // inside BEGIN IMMEDIATE
    void remember(std::string_view key, std::optional<Value> value);

    sqlite::Db db_;  // null once the store lives in memory only
    sqlite::Statement upsert_;
    sqlite::Statement erase_;
    std::string path_;
    Log& log_;
    std::map<std::string, Value, std::less<>> cache_;
    Pending pending_;  // writes of the open transaction, seen by reads inside it
    int depth_ = 0;    // nesting of transaction()
    bool open_ = false;  // an SQL transaction is open for the outermost transaction()
    State state_ = State::Writing;
    std::set<std::string, std::less<>> waiting_;  // keys whose value in memory is not on disk yet
    long long dataVersion_ = -1;  // PRAGMA data_version when the cache last matched the file
    struct Failure {
        int rc = SQLITE_OK;
        int systemError = 0;  // errno behind an I/O error
        std::string text;
    };
    Failure failure_;  // the last failed call
    std::string problem_;
};

}  // namespace eng
