/*
 * Keeps the store's values in one sorted map of variants, which the getters search and the setters
 * change at once. Only transaction() can take changes back, by restoring a copy of that map.
 */
#include "engine/platform/KeyStore.h"

namespace eng {

int MemoryKeyStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // No conversion between types: after setFloat("a", 2.0f), getInt("a", 7) gives 7, though
    // hasKey("a") is true.
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float MemoryKeyStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string MemoryKeyStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

std::optional<KeyStore::Value> MemoryKeyStore::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryKeyStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Replaces the whole variant, so a write may also change the key's type.
void MemoryKeyStore::setInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }
void MemoryKeyStore::setFloat(std::string_view key, float value) { values_.insert_or_assign(std::string(key), value); }
void MemoryKeyStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}
void MemoryKeyStore::deleteKey(std::string_view key) {
    // The transparent comparator lets find() take the string_view as it is; an absent key is left
    // alone.
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryKeyStore::transaction(const std::function<void()>& writes) {
    // A nested call copies the map as it stands then, so its failure keeps the outer call's
    // earlier writes if the outer one catches the exception.
    auto before = values_;
    try {
        writes();
    } catch (...) {
        values_ = std::move(before);
        throw;
    }
}

}  // namespace eng
