#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Log;

// What stands between the player's progress and the disk, in the terms the
// player is told: each kind is a different thing to do about it.
enum class SaveTrouble {
    NoTrouble,   // every write reaches the disk (X11 headers make None a macro)
    DiskFull,    // writes wait in memory and reach the disk once there is room
    ReadOnly,    // the store or its folder cannot be written: memory only
    InUse,       // another copy of the game holds the data folder: memory only
    MovedAside,  // the store could not be read and was moved aside; saving works on a new one
    Failed,      // any other failure to write: memory only
};

struct SaveState {
    SaveTrouble trouble = SaveTrouble::NoTrouble;
    std::string detail;   // MovedAside: where the old file went; ReadOnly: what is read-only
    unsigned serial = 0;  // goes up at every change, so each is told once
};

// The persistent key/value store of the game (coins, levels, buses, settings).
// Absent keys read as 0, 0.0 and "". A key holds one type; reading it as
// another type reads the default, as the platform store does.
class KeyStore {
public:
    using Value = std::variant<int, float, std::string>;

    virtual ~KeyStore() = default;

    virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual bool hasKey(std::string_view key) const = 0;

    // Each write is its own durable transaction, unless it runs inside
    // transaction(), which makes all its writes one.
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;

    // Runs writes as a single all-or-nothing transaction (a purchase takes the
    // coins and grants the bus together). It begins by taking the store's
    // write lock and reading what another connection committed meanwhile, so
    // a read-modify-write inside (coins above all) starts from the value on
    // disk, never from a stale one. Reads inside see its writes. A call
    // inside another joins it. An exception thrown by writes undoes every
    // write of this call and goes on to the caller unchanged; the store
    // itself never throws.
    virtual void transaction(const std::function<void()>& writes) = 0;

    // The value of key whatever its type; nullopt when absent.
    virtual std::optional<Value> value(std::string_view key) const = 0;

    // Every key and its value, sorted by name (dump, inspector).
    virtual std::map<std::string, Value> entries() const = 0;

    // False when writes only live in memory (the file could not be written);
    // problem() says why in one line for the log.
    virtual bool persistent() const { return true; }
    virtual std::string problem() const { return {}; }

    // Tries again to write what only memory holds (after a full disk); true
    // when everything is on disk. The engine calls it now and then.
    virtual bool retry() { return persistent(); }

    // What the player should be told about saving.
    const SaveState& saveState() const { return saveState_; }
    void reportSaveState(SaveTrouble trouble, std::string detail = {}) {
        saveState_ = {trouble, std::move(detail), saveState_.serial + 1};
    }

private:
    SaveState saveState_;
};

// A store that lives in memory only: tests, and the fallback when the store
// file cannot be opened for writing.
class MemoryKeyStore : public KeyStore {
public:
    MemoryKeyStore() = default;
    explicit MemoryKeyStore(const std::map<std::string, Value>& initial, std::string problem = {},
                            SaveTrouble trouble = SaveTrouble::Failed, std::string detail = {})
        : values_(initial.begin(), initial.end()), problem_(std::move(problem)) {
        if (!problem_.empty()) reportSaveState(trouble, std::move(detail));
    }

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
    std::map<std::string, Value> entries() const override { return {values_.begin(), values_.end()}; }
    bool persistent() const override { return problem_.empty(); }
    std::string problem() const override { return problem_; }

private:
    std::map<std::string, Value, std::less<>> values_;
    std::string problem_;
};

// Opens the SQLite store at path (creating the file and its folder when
// absent). A file that is not a readable store is moved aside under a
// timestamped name and reported on log; the game then starts with an empty
// store. A store that cannot be written is read into memory and reported.
// Never throws, never overwrites or deletes an existing file.
std::unique_ptr<KeyStore> openKeyStore(const std::string& path, Log& log);

// What the store at path holds now, in memory, for a game that must not
// write it (another copy owns it): read under SQLite's own locks, nothing
// created, moved or written. problem is the store's problem() and trouble
// what the player is told; an unreadable or absent file gives an empty store.
std::unique_ptr<KeyStore> readKeyStoreIntoMemory(const std::string& path, Log& log, const std::string& problem,
                                                 SaveTrouble trouble);

}  // namespace eng
