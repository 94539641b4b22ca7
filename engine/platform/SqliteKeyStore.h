#pragma once

#include <functional>
#include <map>
#include <optional>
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
// each write goes to the file first and reaches memory once committed. When
// a write fails (disk full), the failure is logged once and the store goes
// on in memory only: the value is kept, persistent() turns false.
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
    std::map<std::string, Value> entries() const override;
    bool persistent() const override { return db_ != nullptr; }
    std::string problem() const override { return problem_; }

private:
    // A pending write: the new value, or nullopt for a deleted key.
    using Pending = std::map<std::string, std::optional<Value>, std::less<>>;

    const Value* find(std::string_view key) const;
    void write(std::string_view key, std::optional<Value> value);
    std::string writeRow(std::string_view key, const std::optional<Value>& value);  // the error, or empty
    bool run(const char* sql);
    void fail(std::string_view what);
    void remember(std::string_view key, std::optional<Value> value);

    sqlite::Db db_;  // null once the store lives in memory only
    sqlite::Statement upsert_;
    sqlite::Statement erase_;
    std::string path_;
    Log& log_;
    std::map<std::string, Value, std::less<>> cache_;
    Pending pending_;  // writes of the open transaction, seen by reads inside it
    int depth_ = 0;    // nesting of transaction()
    std::string problem_;
};

}  // namespace eng
