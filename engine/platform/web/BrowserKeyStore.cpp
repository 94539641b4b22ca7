// The browser build's store: every key in one localStorage item, written
// whole after each write (or each transaction), so a write is as durable as
// the browser makes it before it returns and a transaction is all or
// nothing. A full or refused storage keeps the game going on what it holds
// in memory and is said once, on the page and on the log.

#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"

namespace {

// 0: written; otherwise the browser's reason, as a short text in out.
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

// The page shows the player a line about the saves (once: the store asks once).
EM_JS(void, td_store_trouble, (const char* text), {
    if (Module.onStoreTrouble) Module.onStoreTrouble(UTF8ToString(text));
});

constexpr const char* kItem = "transit-driver/store";

class BrowserKeyStore : public eng::KeyStore {
public:
    BrowserKeyStore(eng::Log& log) : log_(log) {}

    // Reads what the browser keeps; a text that is not ours is kept aside
    // under another item, never written over.
    void load() {
        int refused = 0;
        char* raw = td_store_read(kItem, &refused);
        if (refused) {
            trouble("the browser refuses this page its storage; progress is kept until the page closes");
            return;
        }
        if (!raw) {
            log_.engine("store", std::string("saves in the browser's storage (") + kItem + "), empty");
            persist();  // a storage that refuses writes is said now, not at the first save
            return;
        }
        std::string text(raw);
        std::free(raw);
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (!doc.is_object()) {
            const std::string aside = std::string(kItem) + ".unreadable-" + std::to_string(nowSeconds());
            if (td_store_write(aside.c_str(), text.c_str()) != 0) {
                // Kept where it is: nothing is written over it this time.
                frozen_ = true;
                trouble("the saved item " + std::string(kItem) + " is not a store and cannot be set aside");
                return;
            }
            log_.engine("store", std::string("the saved item ") + kItem + " is not a store; kept as " + aside +
                                     ", starting with an empty store");
            persist();
            return;
        }
        for (const auto& [key, v] : doc.items()) {
            if (v.is_number_integer()) memory_.setInt(key, v.get<int>());
            else if (v.is_object() && v.contains("f") && v["f"].is_number()) memory_.setFloat(key, v["f"].get<float>());
            else if (v.is_string()) memory_.setString(key, v.get<std::string>());
            else log_.engine("store", "the stored key " + key + " holds " + v.dump() + ", not a number or a text; left out");
        }
        log_.engine("store", std::string("saves in the browser's storage (") + kItem + "), " +
                                 std::to_string(memory_.entries().size()) + " keys");
        persist();
    }

    int getInt(std::string_view key, int fallback) const override { return memory_.getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback) const override { return memory_.getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback) const override {
        return memory_.getString(key, fallback);
    }
    bool hasKey(std::string_view key) const override { return memory_.hasKey(key); }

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
            if (!problem_.empty()) log_.engine("store", "the browser keeps the saves again");
            problem_.clear();
            return;
        }
        trouble(rc == 1 ? "the browser's storage for this page is full; progress is kept until the page closes"
                        : "the browser refuses to keep this page's data; progress is kept until the page closes");
    }

    void trouble(const std::string& why) {
        problem_ = "saves are not being written: " + why;
        if (said_) return;
        said_ = true;
        log_.engine("store", problem_);
        td_store_trouble(problem_.c_str());
    }

    eng::Log& log_;
    eng::MemoryKeyStore memory_;
    int depth_ = 0;
    std::string problem_;
    bool said_ = false;
    bool frozen_ = false;  // an unreadable item that could not be set aside: never written over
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

}  // namespace eng
