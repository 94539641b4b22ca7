#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "tests/support/StoreFile.h"

namespace {
void set(eng::KeyStore& s, int v) { s.setInt(game::keys::CurrentCash, v); }
void set(eng::KeyStore& s, float v) { s.setFloat(game::keys::CurrentCash, v); }
void set(eng::KeyStore& s, const std::string& v) { s.setString(game::keys::CurrentCash, v); }
}  // namespace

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
        // The returned balance must also be the saved one, so a caller may use either.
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

// Two copies of the game on one save, each holding the balance it read at
// start: a reward in both, a purchase in one and a reward in the other. Each
// change is added to the balance on disk, never written over the other's.
TEST(Coins, TwoConnectionsOnOneSaveEachAddToTheBalanceOnDisk) {
    struct Step {
        int copy;   // 0 or 1
        int bus;    // -1: a reward of amount; else a purchase of that bus at amount
        int amount;
        bool done;  // the purchase went through
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int cash;
        std::vector<int> owned;
    };
    const Case cases[] = {
        {"a reward in both", {{0, -1, 3000, true}, {1, -1, 6200, true}}, 10000 + 9200, {}},
        {"a purchase in one, a reward in the other", {{1, -1, 6200, true}, {0, 2, 12000, true}}, 10000 + 6200 - 12000, {2}},
        {"a reward in one, then a purchase it pays for in the other", {{0, -1, 6200, true}, {1, 4, 16000, true}}, 200, {4}},
        {"two purchases, the second beyond the balance left", {{0, 1, 8000, true}, {1, 3, 8000, false}}, 2000, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::StoreFile file;
        {
            auto first = file.open();
            first->setInt(game::keys::CurrentCash, 10000);
        }
        // Both read the balance before either changes it.
        std::unique_ptr<eng::KeyStore> copies[2] = {file.open(), file.open()};
        for (const Step& s : c.steps) {
            eng::KeyStore& store = *copies[s.copy];
            if (s.bus < 0) game::addCoins(store, s.amount);
            else EXPECT_EQ(game::buyBus(store, s.bus, s.amount), s.done);
        }
        copies[0].reset();
        copies[1].reset();
        auto after = file.open();
        EXPECT_EQ(after->getInt(game::keys::CurrentCash), c.cash);
        for (int bus = 0; bus < 6; ++bus) {
            const bool owned = std::find(c.owned.begin(), c.owned.end(), bus) != c.owned.end();
            EXPECT_EQ(after->getInt(game::keys::Bus(bus)), owned ? 1 : 0) << "bus " << bus;
        }
    }
}

// A balance no play can leave is put right and said; a good one is left.
TEST(Coins, ABrokenBalanceIsPutRightAndLogged) {
    struct Case {
        const char* name;
        std::optional<eng::KeyStore::Value> stored;
        int balance;
        bool said;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0, false},
        {"good", 639970, 639970, false},
        {"negative", -5, 0, true},
        {"smallest", INT_MIN, 0, true},
        {"a decimal", 639970.0f, 639970, true},
        {"a negative decimal", -3.5f, 0, true},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, true},
        {"a text of a number", std::string("1500"), 1500, true},
        {"a text", std::string("lots"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::MemoryKeyStore store;
        if (c.stored) std::visit([&](const auto& v) { set(store, v); }, *c.stored);
        eng::Log log;
        int lines = 0;
        log.addSink([&](const eng::LogRecord& r) { lines += r.subsystem == "coins"; });
        EXPECT_EQ(game::checkStoredCoins(store, log), c.balance);
        EXPECT_EQ(lines, c.said ? 1 : 0);
        if (c.stored) EXPECT_EQ(store.value(game::keys::CurrentCash), std::optional<eng::KeyStore::Value>(c.balance));
        else EXPECT_FALSE(store.hasKey(game::keys::CurrentCash));
    }
}
