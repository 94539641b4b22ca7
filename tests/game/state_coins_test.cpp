#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "engine/platform/KeyStore.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"

TEST(Coins, AddsAndStopsAtTheEndsOfABalance) {
    struct Case {
        int balance, amount, result;
    };
    const Case cases[] = {
        {20000, 3000, 23000},
        {INT_MAX - 100, 6200, INT_MAX},  // a huge saved balance does not wrap negative
        {INT_MAX, 77520, INT_MAX},
        {-5, 6200, 6195},
        {INT_MIN + 10, -50000, INT_MIN},
    };
    for (const Case& c : cases) {
        eng::MemoryKeyStore store;
        store.setInt(game::keys::CurrentCash, c.balance);
        EXPECT_EQ(game::addCoins(store, c.amount), c.result) << c.balance << " + " << c.amount;
        EXPECT_EQ(store.getInt(game::keys::CurrentCash), c.result);
    }
}

namespace {
// Counts the writes of one key.
class CountingStore : public eng::MemoryKeyStore {
public:
    explicit CountingStore(std::string key) : key_(std::move(key)) {}
    void setInt(std::string_view key, int value) override {
        if (key == key_) ++writes;
        eng::MemoryKeyStore::setInt(key, value);
    }
    int writes = 0;

private:
    std::string key_;
};
}  // namespace

TEST(Coins, ALevelScoreIsPaidAndKeptAsTheBestWhenItBeatsTheStoredOne) {
    struct Case {
        int level, stored, score;  // stored -1: no best yet
        int best, writes;          // best -1: still none
    };
    const Case cases[] = {
        {1, -1, 4200, 4200, 1},     // the first clear
        {1, 5000, 4200, 5000, 0},   // a lower score leaves the best alone, unwritten
        {1, 5000, 5000, 5000, 0},
        {7, 5000, 18000, 18000, 1},
        {15, -1, 32400, 32400, 1},
        {0, -1, 4200, -1, 0},       // no such level: paid, no best kept
        {16, -1, 4200, -1, 0},
    };
    for (const Case& c : cases) {
        const std::string key = c.level >= 1 ? game::keys::LevelBest(c.level) : "LevelBest0";
        CountingStore store(key);
        store.setInt(game::keys::CurrentCash, 1000);
        if (c.stored >= 0) store.setInt(key, c.stored);
        store.writes = 0;
        EXPECT_EQ(game::payLevelScore(store, c.level, c.score), 1000 + c.score) << c.level << " " << c.score;
        EXPECT_EQ(store.getInt(game::keys::CurrentCash), 1000 + c.score);
        EXPECT_EQ(store.hasKey(key), c.best >= 0) << key;
        if (c.best >= 0) {
            EXPECT_EQ(store.getInt(key), c.best) << key;
        }
        EXPECT_EQ(store.writes, c.writes) << key;
    }
}

TEST(Coins, TheLevelScoreAndItsBestAreOneTransaction) {
    // A store whose best-score write fails: the pay is undone with it.
    class FailingBest : public eng::MemoryKeyStore {
    public:
        void setInt(std::string_view key, int value) override {
            if (key.starts_with("LevelBest")) throw std::runtime_error("disk full");
            eng::MemoryKeyStore::setInt(key, value);
        }
    } store;
    store.setInt(game::keys::CurrentCash, 1000);
    EXPECT_THROW(game::payLevelScore(store, 2, 5100), std::runtime_error);
    EXPECT_EQ(store.getInt(game::keys::CurrentCash), 1000);
    EXPECT_FALSE(store.hasKey(game::keys::LevelBest(2)));
}
