// The game asked to stop by the system (SIGTERM, SIGINT, SIGHUP): it closes
// its store cleanly and exits with 0. Every write is durable already, so
// there is nothing to flush; the crash-kill test covers the rude way out.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

pid_t startHeadless(const std::string& dataDir) {
    std::vector<std::string> args{TD_GAME_BINARY, "--headless", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TD_GAME_BINARY, nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
    return pid;
}

// The exit status, or -1 when the game is still running after the guard
// (a hang, not a measure of speed).
int waitWithGuard(pid_t pid) {
    for (int i = 0; i < 2000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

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
        pid_t pid = startHeadless(data);
        ASSERT_GT(pid, 0);
        // Playing: its store is open, with its write-ahead log beside it.
        for (int i = 0; i < 2000 && !std::filesystem::exists(store + "-wal"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, sig);
        const int status = waitWithGuard(pid);
        ASSERT_NE(status, -1) << "still running long after the signal";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // Closed: the log went into the store and is gone.
        EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
        EXPECT_EQ(testing_support::sqlitePragma(store, "integrity_check"), "ok");
        eng::Log log;
        EXPECT_EQ(eng::openKeyStore(store, log)->getInt("CurrentCash"), 777);
    }
}
