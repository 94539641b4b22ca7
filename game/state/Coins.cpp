/*
 * Keeps the coin balance and the records that must change with it. The public functions read,
 * decide and write inside a store transaction and pass the result out through a captured local,
 * which they return afterwards. payLevelScore builds on addCoins; checkStoredCoins repairs a
 * balance that is not a whole number from 0 up.
 */
#include "game/state/Coins.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "game/state/Keys.h"

namespace game {

int addCoins(eng::KeyStore& store, int amount) {
    int balance = 0;
    store.transaction([&] {
        // Added in 64 bits, where two 32-bit values cannot overflow: 2147483600 + 100 then stops
        // at 2147483647.
        const std::int64_t sum = std::int64_t(store.getInt(keys::CurrentCash)) + amount;
        balance = int(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
        store.setInt(keys::CurrentCash, balance);
    });
    return balance;
}

bool buyBus(eng::KeyStore& store, int bus, int price) {
    bool bought = false;
    store.transaction([&] {
        const int cash = store.getInt(keys::CurrentCash);
        if (cash < price) return;
        store.setInt(keys::Bus(bus), 1);
        store.setInt(keys::CurrentCash, cash - price);
        bought = true;
    });
    return bought;
}

namespace {

// NaN and infinity give 0 and negatives stop at 0; 12.9 becomes 12. Clamping comes before the
// cast, which is undefined for values out of int's range.
int clampedCoins(double v) { return std::isfinite(v) ? int(std::clamp(std::floor(v), 0.0, double(INT_MAX))) : 0; }

}  // namespace

int checkStoredCoins(eng::KeyStore& store, eng::Log& log) {
    int balance = 0;
    store.transaction([&] {
        const auto stored = store.value(keys::CurrentCash);
        // A missing balance counts as 0 and is neither written nor logged.
        if (!stored) return;
        std::string was;
        if (const int* i = std::get_if<int>(&*stored)) {
            balance = *i;
            if (*i >= 0) return;
            balance = 0;
            was = std::to_string(*i) + ", below 0";
        } else if (const float* f = std::get_if<float>(&*stored)) {
            balance = clampedCoins(*f);
            was = "the decimal " + std::to_string(*f);
        } else if (const std::string* s = std::get_if<std::string>(&*stored)) {
            long long n = 0;
            auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), n);
            // The whole text must be a number: "250" gives 250, "250x" gives 0.
            balance = ec == std::errc() && end == s->data() + s->size() ? clampedCoins(double(n)) : 0;
            was = "the text \"" + s->substr(0, 40) + (s->size() > 40 ? "...\"" : "\"");
        }
        log.engine("coins", "stored CurrentCash holds " + was + ", not a number of coins; " +
                                std::to_string(balance) + " is used and stored");
        store.setInt(keys::CurrentCash, balance);
    });
    return balance;
}

int payLevelScore(eng::KeyStore& store, int level, int score) {
    int balance = 0;
    store.transaction([&] {
        // addCoins opens its transaction inside this one, so the pay and the best score are stored
        // together.
        balance = addCoins(store, score);
        if (level < 1 || level > keys::kLevelBestLevels) return;
        const std::string best = keys::LevelBest(level);
        // A first score is stored even when it is 0; an equal score later writes nothing.
        if (!store.hasKey(best) || store.getInt(best) < score) store.setInt(best, score);
    });
    return balance;
}

}  // namespace game
