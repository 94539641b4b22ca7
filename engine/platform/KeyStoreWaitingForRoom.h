#pragma once

// A store that could not be opened because the disk was full: the game
// plays on in memory from what the file held, and once there is room the
// store is opened for real and what was played meanwhile is written to it.

#include <memory>
#include <set>
#include <string>

#include "engine/platform/KeyStore.h"

namespace eng {

class KeyStoreWaitingForRoom final : public KeyStore {
public:
    // entries: what the file held (nothing when there was no file yet).
    KeyStoreWaitingForRoom(std::string path, std::map<std::string, Value> entries, std::string problem, Log& log);
    ~KeyStoreWaitingForRoom() override;

    int getInt(std::string_view key, int fallback = 0) const override { return now().getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback = 0.0f) const override { return now().getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback = {}) const override {
        return now().getString(key, fallback);
    }
    bool hasKey(std::string_view key) const override { return now().hasKey(key); }
    std::optional<Value> value(std::string_view key) const override { return now().value(key); }
    std::map<std::string, Value> entries() const override { return now().entries(); }
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void transaction(const std::function<void()>& writes) override;
    bool persistent() const override { return file_ && file_->persistent(); }
    std::string problem() const override { return file_ ? file_->problem() : problem_; }
    bool retry() override;

private:
    const KeyStore& now() const { return file_ ? *file_ : static_cast<const KeyStore&>(memory_); }
    KeyStore& now() { return file_ ? *file_ : static_cast<KeyStore&>(memory_); }
    void changed(std::string_view key);

    std::string path_;
    Log& log_;
    MemoryKeyStore memory_;
    std::set<std::string, std::less<>> changed_;  // written while in memory
    std::unique_ptr<KeyStore> file_;              // the real store, once there was room
    std::string problem_;
    unsigned fileSerial_ = 0;  // the real store's save state last passed on
    int depth_ = 0;            // nesting of transaction() while in memory
};

}  // namespace eng
