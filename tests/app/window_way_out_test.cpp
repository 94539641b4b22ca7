// The game in its window asked to stop by the system: SIGTERM reaches it as
// SDL's quit event, the same way out as closing the window. It closes its
// store cleanly and exits with 0.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/TempFolder.h"

TEST(WindowWayOut, SigtermClosesTheWindowAndTheStoreCleanly) {
    testing_support::TempFolder dir;
    const std::string data = dir.file("data"), store = data + "/store.db";
    {
        eng::Log log;
        auto saves = eng::openKeyStore(store, log);
        saves->setInt("StartingReward", 1);
        saves->setInt("CurrentCash", 4321);
    }
    pid_t pid = testing_support::spawnGame(data, {});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 10000 && !std::filesystem::exists(store + "-wal"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the window is up and playing
    const auto asked = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    const int status = testing_support::waitWithGuard(pid);
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    std::cout << "the window closed " << took << " s after SIGTERM" << std::endl;
    ASSERT_NE(status, -1) << "still running long after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
    EXPECT_EQ(testing_support::sqlitePragma(store, "integrity_check"), "ok");
    eng::Log log;
    EXPECT_EQ(eng::openKeyStore(store, log)->getInt("CurrentCash"), 4321);
}
