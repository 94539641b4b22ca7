// A write that has returned is in the file, whatever happens to the game
// afterwards; a write that cannot reach the file is kept in memory and said.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/StoreFile.h"

using namespace eng;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::StoreFile;
namespace fs = std::filesystem;

namespace {

using Entries = std::map<std::string, KeyStore::Value>;

std::string pragma(const std::string& path, const char* what) { return testing_support::sqlitePragma(path, what); }

// The round is part of the name, as in "r2-8", so a later round never overwrites an earlier one's
// keys and all of them can be checked after every kill.
std::string key(int round, int i) { return "r" + std::to_string(round) + "-" + std::to_string(i); }

// The writer: every fourth write is a transaction of two keys. Reports each
// write that has returned, until it is killed.
[[noreturn]] void writeUntilKilled(const std::string& path, int round, int report) {
    // Runs in the forked child and must not return into the test. Its exits use _exit, which skips
    // the cleanup inherited from the parent; the codes 2 and 3 appear in the status the parent
    // prints.
    Log log;
    auto store = openKeyStore(path, log);
    if (!store->persistent()) ::_exit(2);
    for (int i = 1;; ++i) {
        const std::string k = key(round, i);
        if (i % 4 == 0)
            store->transaction([&] {
                store->setInt(k, i);
                store->setInt(k + "-pair", i);
            });
        else
            store->setInt(k, i);
        // Sent only once the store call is back, so a number in the pipe is a claim that the write
        // is durable. An int is small enough for the pipe to take whole, and it stays readable
        // after the writer is dead.
        if (::write(report, &i, sizeof i) != sizeof i) ::_exit(3);
    }
}

// False means end of file or an error; a read interrupted by a signal is tried again.
bool readReport(int fd, int& value) {
    for (;;) {
        ssize_t n = ::read(fd, &value, sizeof value);
        if (n == sizeof value) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// Kills the child however the test ends.
struct Child {
    pid_t pid = -1;
    // Waiting for the child makes sure it is gone, along with its hold on the file, before the
    // caller opens the store. Clearing pid keeps the destructor from signalling a process that has
    // already been reaped.
    int killNow() {
        int status = 0;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    ~Child() {
        // The check matters for the values fork can give: kill with 0 would signal the whole
        // process group, and with -1 every process it may reach.
        if (pid > 0) killNow();
    }
};

// Writes beyond bytes fail with "File too large", as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process; when it is ignored, the write returns an error that
        // the store can handle.
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit goes down, since an ordinary user could not raise a lowered hard
        // limit again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, handler_);
    }

private:
    rlimit saved_{};
    sighandler_t handler_;
};

// No file in dir may grow beyond its size now.
rlim_t largestFile(const std::string& dir) {
    // The limit is one number for the whole process, so a file smaller than the largest can still
    // grow up to it.
    std::uintmax_t largest = 0;
    for (const auto& e : fs::directory_iterator(dir)) largest = std::max(largest, e.file_size());
    return static_cast<rlim_t>(largest);
}

}  // namespace

TEST(StoreDurability, AKilledWriterLosesNoWriteThatReturned) {
    StoreFile f;
    // The seed fixes the kill counts and is traced for repeating a failure, though the exact
    // moment of each kill still depends on scheduling.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Entries kept;
    // All rounds use one file, so from the second on the writer starts from what a killed one left
    // behind.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        Child child{::fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            ::close(fds[0]);
            writeUntilKilled(f.path, round, fds[1]);
        }
        ::close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 120)(rng);
        int last = 0;
        // Stops at the chosen count, or earlier if the writer ends and the pipe runs dry.
        for (int value; last < killAfter && readReport(fds[0], value);) last = value;
        int status = child.killNow();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
        // This loop ends only because the parent closed its own write end above; with that open,
        // the read would wait forever instead of reaching end of file.
        for (int value; readReport(fds[0], value);) last = value;  // reports still in the pipe
        ::close(fds[0]);
        ASSERT_GE(last, killAfter);

        EXPECT_EQ(pragma(f.path, "integrity_check"), "ok");
        EXPECT_EQ(pragma(f.path, "journal_mode"), "wal");
        auto store = f.open();
        ASSERT_TRUE(store->persistent()) << store->problem();
        Entries now = store->entries();
        // Rebuilds what the reports promise: i = 8 in round 2 stands for both "r2-8" and
        // "r2-8-pair".
        for (int i = 1; i <= last; ++i) {
            kept[key(round, i)] = i;
            if (i % 4 == 0) kept[key(round, i) + "-pair"] = i;
        }
        for (const auto& [k, v] : kept) {
            auto it = now.find(k);
            ASSERT_NE(it, now.end()) << k << " was reported written and is lost";
            EXPECT_EQ(it->second, v) << k;
        }
        // Beyond that, at most the write the writer was killed in, whole.
        const std::string inFlight = key(round, last + 1);
        // Cannot wrap below zero, as the loop above found every kept key in the store. With last =
        // 7 the write in flight is the pair for 8, so extra may be 0 or 2; 1 would be half a
        // transaction.
        std::size_t extra = now.size() - kept.size();
        if ((last + 1) % 4 == 0) {
            EXPECT_TRUE(extra == 0 || (extra == 2 && now.count(inFlight) && now.count(inFlight + "-pair"))) << extra;
        } else {
            EXPECT_TRUE(extra == 0 || (extra == 1 && now.count(inFlight))) << extra;
        }
        // A write that landed without being reported is expected from now on; otherwise the next
        // round would count it as extra again.
        kept = now;
    }
}

// A write that fails for good (here a file that may not grow: SQLite says
// "disk I/O error" and nothing more) is kept in memory and said once, and
// the store stays in memory for the run. (A full disk is waited out
// instead: FullDisk.*.)
TEST(StoreDurability, AWriteThatFailsIsKeptInMemoryAndReportedOnce) {
    StoreFile f;
    auto store = f.open();
    store->setInt("CurrentCash", 100);
    const std::string big(1 << 20, 'x');
    {
        FileSizeLimit full(largestFile(f.dir));
        store->setString("big", big);
        store->setInt("CurrentCash", 60);
    }
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->saveState().trouble, SaveTrouble::Failed);
    EXPECT_THAT(store->problem(), StartsWith("saves are not being written: could not write to " + f.path + ": "));
    ASSERT_EQ(f.storeLines.size(), 1u);
    EXPECT_THAT(f.storeLines[0], HasSubstr(store->problem()));
    EXPECT_EQ(store->getString("big"), big);
    EXPECT_EQ(store->getInt("CurrentCash"), 60);
    store->setInt("Levels", 2);
    EXPECT_EQ(store->getInt("Levels"), 2);
    EXPECT_FALSE(store->retry());
    EXPECT_EQ(f.storeLines.size(), 1u);

    store.reset();
    EXPECT_EQ(pragma(f.path, "integrity_check"), "ok");
    store = f.open();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->entries(), (Entries{{"CurrentCash", 100}}));
}

TEST(StoreDurability, ATransactionThatCannotBeWrittenLeavesTheFileAsItWas) {
    StoreFile f;
    auto store = f.open();
    store->setInt("CurrentCash", 100);
    const std::string big(1 << 20, 'x');
    {
        FileSizeLimit full(largestFile(f.dir));
        store->transaction([&] {
            // A small write comes before the one that cannot fit and another after it, so a
            // partial commit would show in the file as 60 or Bus3.
            store->setInt("CurrentCash", 60);
            store->setString("big", big);
            store->setInt("Bus3", 1);
        });
    }
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(f.storeLines.size(), 1u);
    // The failed commit loses nothing for the running game: all three writes are there in memory.
    EXPECT_EQ(store->entries(), (Entries{{"Bus3", 1}, {"CurrentCash", 60}, {"big", big}}));

    store.reset();
    EXPECT_EQ(pragma(f.path, "integrity_check"), "ok");
    EXPECT_EQ(f.open()->entries(), (Entries{{"CurrentCash", 100}}));
}
