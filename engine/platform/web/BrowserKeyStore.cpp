// The browser build's store: every key in one localStorage item, written
// whole after each write (or each transaction), so a write is as durable as
// the browser makes it before it returns and a transaction is all or
// nothing. A full or refused storage keeps the game going on what it holds
// in memory and tells the player (the store's save state, which the game's
// save notice shows); a full one is tried again now and then, and what was
// played meanwhile is written once there is room. One tab writes the saves:
// a second (the page asks the browser's lock for them before the game
// starts) plays on what they hold without writing them.

#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"

namespace {

// 0: written; 1: the storage is full; 2: the browser refuses it.
EM_JS(int, td_store_write, (const char* item, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(item), UTF8ToString(text));
        return 0;
    } catch (e) {
        return (e && e.name === "QuotaExceededError") ? 1 : 2;
    }
});

// The item's text (malloc'd, the caller frees it), or 0 when it is absent;
// *refused is set when the browser does not let the page read its storage.
EM_JS(char*, td_store_read, (const char* item, int* refused), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(item));
        if (text === null) return 0;
        var n = lengthBytesUTF8(text) + 1;
        var p = _malloc(n);
        stringToUTF8(text, p, n);
        return p;
    } catch (e) {
        HEAP32[refused >> 2] = 1;
        return 0;
    }
});

// True when another tab of the game holds the saves (page.js asked the
// browser's lock manager before the game started).
EM_JS(int, td_saves_in_use, (), { return Module.tdSavesInUse ? 1 : 0; });

constexpr const char* kItem = "transit-driver/store";

using Entries = std::map<std::string, eng::KeyStore::Value>;

// What the item holds: its keys (values of another kind are left out, and
// said on log), or nothing when the text is not a store.
std::optional<Entries> parseItem(const std::string& text, eng::Log& log) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    Entries out;
    for (const auto& [key, v] : doc.items()) {
        if (v.is_number_integer()) out[key] = v.get<int>();
        else if (v.is_object() && v.contains("f") && v["f"].is_number()) out[key] = v["f"].get<float>();
        else if (v.is_string()) out[key] = v.get<std::string>();
        else log.engine("store", "the stored key " + key + " holds " + v.dump() + ", not a number or a text; left out");
    }
    return out;
}

// The item's text; empty when absent. refused: the browser keeps its storage from the page.
std::string readItem(bool& refused) {
    int no = 0;
    char* raw = td_store_read(kItem, &no);
    refused = no != 0;
    if (!raw) return {};
    std::string text(raw);
    std::free(raw);
    return text;
}

class BrowserKeyStore : public eng::KeyStore {
public:
    explicit BrowserKeyStore(eng::Log& log) : log_(log) {}

    // Reads what the browser keeps; a text that is not ours is kept aside
    // under another item, never written over.
    void load() {
        bool refused = false;
        const std::string text = readItem(refused);
        if (refused) {
            // What it holds is unknown: never written over.
            frozen_ = true;
            trouble(eng::SaveTrouble::ReadOnly, "the browser keeps its storage from this page");
            return;
        }
        if (td_saves_in_use()) {
            if (auto entries = parseItem(text, log_)) memory_ = eng::MemoryKeyStore(*entries);
            frozen_ = true;
            trouble(eng::SaveTrouble::InUse, "the game is open in another tab, which keeps the saves; this tab plays "
                                             "on what they hold now without writing them");
            return;
        }
        if (text.empty()) {
            log_.engine("store", std::string("saves in the browser's storage (") + kItem + "), empty");
            persist();  // a storage that refuses writes is said now, not at the first save
            return;
        }
        const auto entries = parseItem(text, log_);
        if (!entries) {
            const std::string aside = std::string(kItem) + ".unreadable-" + std::to_string(nowSeconds());
            if (td_store_write(aside.c_str(), text.c_str()) != 0) {
                // Kept where it is: nothing is written over it this time.
                frozen_ = true;
                trouble(eng::SaveTrouble::Failed,
                        "the saved item " + std::string(kItem) + " is not a store and cannot be set aside");
                return;
            }
            log_.engine("store", std::string("the saved item ") + kItem + " is not a store; kept as " + aside +
                                     ", starting with an empty store");
            reportSaveState(eng::SaveTrouble::MovedAside, aside);
            persist();
            return;
        }
        memory_ = eng::MemoryKeyStore(*entries);
        log_.engine("store", std::string("saves in the browser's storage (") + kItem + "), " +
                                 std::to_string(entries->size()) + " keys");
        persist();
    }

    int getInt(std::string_view key, int fallback) const override { return memory_.getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback) const override { return memory_.getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback) const override {
        return memory_.getString(key, fallback);
    }
    bool hasKey(std::string_view key) const override { return memory_.hasKey(key); }
    std::optional<Value> value(std::string_view key) const override { return memory_.value(key); }

    void setInt(std::string_view key, int value) override {
        memory_.setInt(key, value);
        written();
    }
    void setFloat(std::string_view key, float value) override {
        memory_.setFloat(key, value);
        written();
    }
    void setString(std::string_view key, std::string_view value) override {
        memory_.setString(key, value);
        written();
    }
    void deleteKey(std::string_view key) override {
        memory_.deleteKey(key);
        written();
    }

    void transaction(const std::function<void()>& writes) override {
        if (depth_ > 0) {
            writes();
            return;
        }
        ++depth_;
        try {
            memory_.transaction(writes);
        } catch (...) {
            --depth_;
            throw;
        }
        --depth_;
        persist();
    }

    std::map<std::string, Value> entries() const override { return memory_.entries(); }
    bool persistent() const override { return problem_.empty(); }
    std::string problem() const override { return problem_; }

    // The whole store again: after a full storage, everything played
    // meanwhile reaches it at once.
    bool retry() override {
        if (frozen_ || depth_ > 0) return persistent();
        persist();
        return persistent();
    }

private:
    static long long nowSeconds() {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }

    void written() {
        if (depth_ == 0) persist();
    }

    void persist() {
        if (frozen_) return;
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, v] : memory_.entries()) {
            if (const int* i = std::get_if<int>(&v)) doc[key] = *i;
            else if (const float* f = std::get_if<float>(&v)) doc[key] = {{"f", *f}};
            else doc[key] = std::get<std::string>(v);
        }
        const std::string text = doc.dump();
        const int rc = td_store_write(kItem, text.c_str());
        if (rc == 0) {
            if (!problem_.empty()) {
                log_.engine("store", "the browser keeps the saves again");
                problem_.clear();
                reportSaveState(eng::SaveTrouble::NoTrouble);
            }
            return;
        }
        if (rc == 1) trouble(eng::SaveTrouble::DiskFull, "the browser's storage for this page is full; progress is kept "
                                                         "in memory and written once there is room");
        else trouble(eng::SaveTrouble::ReadOnly, "the browser refuses to keep this page's data; progress is kept "
                                                 "until the page closes");
    }

    // Said once each time saving stops, on the log and to the player.
    void trouble(eng::SaveTrouble kind, const std::string& why) {
        const bool again = !problem_.empty() && saveState().trouble == kind;
        problem_ = "saves are not being written: " + why;
        if (again) return;
        log_.engine("store", problem_);
        reportSaveState(kind);
    }

    eng::Log& log_;
    eng::MemoryKeyStore memory_;
    int depth_ = 0;
    std::string problem_;
    bool frozen_ = false;  // not ours to write: another tab's saves, or an unreadable item not set aside
};

}  // namespace

namespace eng {

// The path names the desktop's store file; the browser keeps one store per
// page origin, whatever the path.
std::unique_ptr<KeyStore> openKeyStore(const std::string&, Log& log) {
    auto store = std::make_unique<BrowserKeyStore>(log);
    store->load();
    return store;
}

std::unique_ptr<KeyStore> readKeyStoreIntoMemory(const std::string&, Log& log, const std::string& problem,
                                                 SaveTrouble trouble) {
    bool refused = false;
    const std::string text = readItem(refused);
    Entries entries;
    if (!refused && !text.empty())
        if (auto got = parseItem(text, log)) entries = std::move(*got);
    return std::make_unique<MemoryKeyStore>(entries, problem, trouble);
}

}  // namespace eng
