// The first-run grant beside a player's coins: whatever "StartingReward"
// holds (a text, a decimal, a number beyond 32 bits, binary data, nothing),
// a store that holds coins has had its first run. The coins and the volume
// stay as they are, and the log says what it found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/StoreFile.h"
#include "tests/support/TempFolder.h"

using testing::HasSubstr;
using namespace testing_support;

TEST(FirstRunGrant, ABadStartingRewardBesideStoredCoinsGrantsNothing) {
    struct Case {
        const char* name;
        const char* sql;  // what becomes of "StartingReward"
    };
    const Case cases[] = {
        {"a text", "UPDATE keys SET value = 'yes' WHERE name = 'StartingReward'"},
        {"a decimal", "UPDATE keys SET value = 1.0 WHERE name = 'StartingReward'"},
        {"2^32", "UPDATE keys SET value = 4294967296 WHERE name = 'StartingReward'"},
        {"binary data", "UPDATE keys SET value = x'01' WHERE name = 'StartingReward'"},
        {"deleted", "DELETE FROM keys WHERE name = 'StartingReward'"},
        {"0", "UPDATE keys SET value = 0 WHERE name = 'StartingReward'"},
    };
    TempFolder scripts;
    const std::string script = scripts.file("menu.scn");
    writeBytes(script,
               "installed com.vorngames.depot.shuttle.android yes\n"
               "until scene == \"MainMenu\" within 5\n"
               "frames 1\n"
               "expect pref.CurrentCash == 639970\n"
               "expect pref.MasterVolume ~= 0.3\n"
               "expect pref.StartingReward == 1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string data = dir.file("data"), store = data + "/store.db";
        plantStore(store, {{"StartingReward", 1}, {"CurrentCash", 639970}, {"MasterVolume", 0.3f}, {"PolicyStatus", 1}});
        ASSERT_EQ(sqliteExec(store, c.sql), "");
        GameRun run = runShell(shellQuoted(TD_GAME_BINARY) + " --headless --data-dir " + shellQuoted(data) +
                               " --script " + shellQuoted(script));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr("4 passed, 0 failed"));
        const auto said = run.lines("[coins] stored StartingReward is ");
        ASSERT_EQ(said.size(), 1u) << run.output;
        EXPECT_THAT(said[0], HasSubstr("beside stored coins: not a first run, so no coins are granted"));
        eng::Log log;
        auto after = eng::openKeyStore(store, log);
        EXPECT_EQ(after->getInt("CurrentCash"), 639970);
        EXPECT_FLOAT_EQ(after->getFloat("MasterVolume"), 0.3f);
    }
}
