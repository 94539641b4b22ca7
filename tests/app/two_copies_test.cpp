// Two copies of the game on one data folder. The first owns it; the second
// says so plainly (log and on screen), plays on what the saves held when it
// started and writes nothing: no coin the first one earned or spent is
// written over, and the first one's log is left alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/StoreFile.h"
#include "tests/support/TempFolder.h"

using testing::HasSubstr;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* kToMenu =
    "installed com.vorngames.depot.shuttle.android yes\n"
    "ads adcolony rewarded on\n"
    "until scene == \"MainMenu\" within 5\n"
    "until absent pref.SceneToLoad within 2\n";

std::string reward(int expected) {
    return std::string(kToMenu) +
           "tap MainMenu.onClickRewardedVideo\n"
           "ad close\n"
           "frames 1\n"
           "expect pref.CurrentCash == " + std::to_string(expected) + "\n";
}

std::string purchase(int expected) {
    return std::string(kToMenu) +
           "load VehicleSelection\n"
           "frames 1\n"
           "tap VehicleSelection.OnClickNext\n"
           "tap VehicleSelection.OnClickBuy\n"
           "tap VehicleSelection.OnClickBuyYes\n"
           "expect pref.Bus1 == 1\n"
           "expect pref.CurrentCash == " + std::to_string(expected) + "\n";
}

// What the file holds now, read as a second copy reads it.
int cashOnDisk(const std::string& store) {
    eng::Log log;
    return eng::readKeyStoreIntoMemory(store, log, "", eng::SaveTrouble::NoTrouble)->getInt("CurrentCash");
}

}  // namespace

TEST(TwoCopies, TheSecondCopyOnASaveSaysSoAndWritesNothing) {
    struct Case {
        const char* name;
        std::string first;   // played while the second runs
        int firstCash;       // on disk once the first has played
        std::string second;  // in memory only
        bool bus1;           // the first bought bus 1
    };
    const Case cases[] = {
        {"a reward in both", reward(63000), 63000, reward(66000), false},
        {"a purchase in one and a reward in the other", purchase(10000), 10000, reward(13000), true},
        {"a reward in one and a purchase in the other", reward(63000), 63000, purchase(13000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string data = dir.file("data"), store = data + "/store.db";
        plantStore(store, {{"StartingReward", 1}, {"CurrentCash", 60000}, {"PolicyStatus", 1}});
        const std::string first = dir.file("first.scn"), second = dir.file("second.scn");
        writeBytes(first, c.first + "wait 100000\n");
        // The notice covers the menu until the player has read it.
        std::string secondScript = c.second;
        secondScript.insert(std::string(kToMenu).size(),
                            "expect shown SaveNotice.card\n"
                            "expect SaveNotice.title.text == \"Progress can't be saved\"\n"
                            "expect SaveNotice.message.text == \"Another copy of the game is using these saves. This "
                            "copy plays without saving: close it and play on in the other one.\"\n"
                            "tap SaveNotice.onClickOk\n"
                            "expect hidden SaveNotice.card\n");
        writeBytes(second, secondScript);

        pid_t pid = spawnGame(data, {"--headless", "--script", first});
        ASSERT_GT(pid, 0);
        KillOnExit guard(pid);
        for (int i = 0; i < 30000 && cashOnDisk(store) != c.firstCash; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(cashOnDisk(store), c.firstCash) << "the first copy did not play";

        GameRun run = runShell("XDG_CONFIG_HOME=" + shellQuoted(configBeside(data)) + " " + shellQuoted(TD_GAME_BINARY) +
                               " --headless --data-dir " + shellQuoted(data) + " --script " + shellQuoted(second));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr("passed, 0 failed"));
        const auto said = run.lines("[app] saves are not being written: another copy of the game (process " +
                                    std::to_string(pid) + ") is using " + data);
        EXPECT_EQ(said.size(), 1u) << run.output;
        EXPECT_EQ(run.lines("[save] Progress can't be saved: another copy of the game is using these saves").size(), 1u)
            << run.output;

        ::kill(pid, SIGTERM);
        const int status = waitWithGuard(pid);
        guard.pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        eng::Log log;
        auto after = eng::openKeyStore(store, log);
        EXPECT_EQ(after->getInt("CurrentCash"), c.firstCash);
        EXPECT_EQ(after->getInt("Bus1"), c.bus1 ? 1 : 0);
        EXPECT_EQ(sqlitePragma(store, "integrity_check"), "ok");
        EXPECT_FALSE(fs::exists(data + "/logs/transit-driver.log.1")) << "the second copy rotated the first one's log";
    }
}

// The lock goes with the process, however it ends: the next copy owns the
// folder and saves.
TEST(TwoCopies, AKilledCopyLeavesTheFolderToTheNext) {
    TempFolder dir;
    const std::string data = dir.file("data");
    pid_t pid = spawnGame(data, {"--headless"});
    ASSERT_GT(pid, 0);
    KillOnExit guard(pid);
    for (int i = 0; i < 20000 && !fs::exists(data + "/store.db-wal"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, SIGKILL);
    waitWithGuard(pid);
    guard.pid = -1;
    GameRun run = runGameHeadless(data, 0.5);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, testing::Not(HasSubstr("another copy")));
    EXPECT_TRUE(run.lines("[store]").empty()) << run.output;
}
