#include "game/state/Coins.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/platform/KeyStore.h"
#include "game/state/Keys.h"

namespace game {

int addCoins(eng::KeyStore& store, int amount) {
    const std::int64_t sum = std::int64_t(store.getInt(keys::CurrentCash)) + amount;
    const int balance = int(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
    store.setInt(keys::CurrentCash, balance);
    return balance;
}

int payLevelScore(eng::KeyStore& store, int level, int score) {
    int balance = 0;
    store.transaction([&] {
        balance = addCoins(store, score);
        if (level < 1 || level > keys::kLevelBestLevels) return;
        const std::string best = keys::LevelBest(level);
        if (!store.hasKey(best) || store.getInt(best) < score) store.setInt(best, score);
    });
    return balance;
}

}  // namespace game
