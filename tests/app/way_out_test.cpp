// The game asked to stop by the system (SIGTERM, SIGINT, SIGHUP): it closes
// its store cleanly and exits with 0. Every write is durable already, so
// there is nothing to flush; the crash-kill test covers the rude way out.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/TempFolder.h"

TEST(WayOut, ASignalToQuitClosesTheStoreCleanlyAndExitsWith0) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        testing_support::TempFolder dir;
        const std::string data = dir.file("data"), store = data + "/store.db";
        {
            eng::Log log;
            auto saves = eng::openKeyStore(store, log);
            saves->setInt("StartingReward", 1);  // the first-run grant is done
            saves->setInt("CurrentCash", 777);
        }
        pid_t pid = testing_support::spawnGame(data, {"--headless"});
        ASSERT_GT(pid, 0);
        // Playing: its store is open, with its write-ahead log beside it.
        for (int i = 0; i < 2000 && !std::filesystem::exists(store + "-wal"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, sig);
        const int status = testing_support::waitWithGuard(pid);
        ASSERT_NE(status, -1) << "still running long after the signal";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // Closed: the log went into the store and is gone.
        EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
        EXPECT_EQ(testing_support::sqlitePragma(store, "integrity_check"), "ok");
        eng::Log log;
        EXPECT_EQ(eng::openKeyStore(store, log)->getInt("CurrentCash"), 777);
    }
}

namespace {

// The store file of the game's temporary data folder under tmp, once it
// has one with its write-ahead log beside it; empty until then.
std::string playingStoreUnder(const std::string& tmp) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(tmp, ec)) {
        const std::string store = e.path().string() + "/store.db";
        if (std::filesystem::exists(store + "-wal", ec)) return store;
    }
    return {};
}

bool isEmptyFolder(const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_empty(dir, ec) && !ec;
}

}  // namespace

// Every headless way of running the game quits on SIGTERM as plain
// --headless does: the frame ends, the store closes with its write-ahead
// log folded in, a temporary data folder goes, and the exit code is 0.
TEST(WayOut, SigtermEndsEveryHeadlessModeCleanly) {
    testing_support::TempFolder scripts;
    const std::string longScript = scripts.file("long.scn");
    testing_support::writeBytes(longScript, "wait 100000\n");
    struct Mode {
        const char* name;
        std::vector<std::string> args;
        bool testRun;  // without --data-dir it plays in a temporary folder
    };
    const Mode modes[] = {
        {"headless", {"--headless"}, false},
        {"script", {"--headless", "--script", longScript}, true},
        {"monkey", {"--headless", "--monkey", "5", "--events", "100000000"}, true},
        {"autoplay", {"--autoplay", "--all-levels", "--headless"}, true},
    };
    for (const Mode& m : modes) {
        for (bool ownFolder : {true, false}) {
            if (!ownFolder && !m.testRun) continue;  // it would play on the player's own saves
            SCOPED_TRACE(std::string(m.name) + (ownFolder ? ", own data folder" : ", temporary data folder"));
            testing_support::TempFolder dir;
            const std::string data = dir.file("data"), tmp = dir.file("tmp"), config = dir.file("config");
            std::filesystem::create_directories(tmp);
            std::vector<std::string> args = m.args;
            if (ownFolder) args.insert(args.end(), {"--data-dir", data});
            pid_t pid = testing_support::spawnGameWith(args, {"TMPDIR=" + tmp, "XDG_CONFIG_HOME=" + config});
            ASSERT_GT(pid, 0);
            testing_support::KillOnExit guard(pid);
            std::string store;
            for (int i = 0; i < 20000 && store.empty(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (ownFolder && std::filesystem::exists(data + "/store.db-wal")) store = data + "/store.db";
                if (!ownFolder) store = playingStoreUnder(tmp);
            }
            ASSERT_FALSE(store.empty()) << "the game never opened its store";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(pid, SIGTERM);
            const int status = testing_support::waitWithGuard(pid);
            guard.pid = -1;
            ASSERT_NE(status, -1) << "still running long after the signal";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            if (ownFolder) {
                EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
                EXPECT_EQ(testing_support::sqlitePragma(store, "integrity_check"), "ok");
            } else {
                EXPECT_TRUE(isEmptyFolder(tmp)) << "the temporary data folder was left behind";
            }
        }
    }
}
