/*
 * Reads the stored balance, adds the amount, which may be negative, and writes the result back.
 */
#include "game/state/Coins.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/platform/KeyStore.h"
#include "game/state/Keys.h"

namespace game {

int addCoins(eng::KeyStore& store, int amount) {
    // Widened before adding: in plain int the sum could overflow before the clamp sees it.
    const std::int64_t sum = std::int64_t(store.getInt(keys::CurrentCash)) + amount;
    const int balance = int(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
    store.setInt(keys::CurrentCash, balance);
    return balance;
}

}  // namespace game
