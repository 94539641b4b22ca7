/*
 * Runs addCoins on a fresh memory store per case and checks that the sum stops at INT_MAX or
 * INT_MIN instead of wrapping.
 */
#include <gtest/gtest.h>

#include <climits>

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
        // The returned balance must also be the saved one, so a caller may use either.
        EXPECT_EQ(store.getInt(game::keys::CurrentCash), c.result);
    }
}
