#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Log;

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
    // coins and grants the bus together). Reads inside see its writes. A call
    // inside another joins it. An exception thrown by writes undoes every
    // write of this call and goes on to the caller unchanged; the store
    // itself never throws.
    virtual void transaction(const std::function<void()>& writes) = 0;

    // Every key and its value, sorted by name (dump, inspector).
    virtual std::map<std::string, Value> entries() const = 0;

    // False when writes only live in memory (the file could not be written);
    // problem() says why in one line for the player.
    virtual bool persistent() const { return true; }
    virtual std::string problem() const { return {}; }
};

// A store that lives in memory only: tests, and the fallback when the store
// file cannot be opened for writing.
class MemoryKeyStore : public KeyStore {
public:
    MemoryKeyStore() = default;
    explicit MemoryKeyStore(const std::map<std::string, Value>& initial, std::string problem = {})
        : values_(initial.begin(), initial.end()), problem_(std::move(problem)) {}

    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    bool hasKey(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void transaction(const std::function<void()>& writes) override;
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

}  // namespace eng
