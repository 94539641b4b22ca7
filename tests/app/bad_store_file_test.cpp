// The game on a store file it cannot use: it starts, says so in one line
// naming the file, and the original is never destroyed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/TempFolder.h"

using testing::HasSubstr;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The store is closed when this returns, so callers can read or damage the file's bytes straight
// away. The log is declared first and so outlives the store that was opened with it. `keys` sets
// the size: 200 fillers hold 40000 bytes of values.
void makeStore(const std::string& path, int keys) {
    eng::Log log;
    auto store = eng::openKeyStore(path, log);
    store->setInt("CurrentCash", 4321);
    store->setInt("Levels", 3);
    for (int i = 0; i < keys; ++i) store->setString("filler" + std::to_string(i), std::string(200, 'f'));
}

// SQLite answers "ok" when it finds the database sound.
std::string integrity(const std::string& path) { return sqlitePragma(path, "integrity_check"); }

// The bytes of every file under dir, wherever the game put them.
std::vector<std::string> contents(const std::string& dir) {
    // File names are dropped on purpose: the tests ask whether the bytes survive, not what the
    // file that holds them is called.
    std::vector<std::string> all;
    for (const auto& [name, bytes] : snapshot(dir)) all.push_back(bytes);
    return all;
}

// One way to spoil a store: `make` writes the bad file at the given path, whose folder already
// exists.
struct BadStore {
    const char* name;
    std::function<void(const std::string& path)> make;
};

}  // namespace

TEST(BadStoreFile, TheGameStartsSaysSoInOneLineAndKeepsTheOriginal) {
    const BadStore cases[] = {
        {"random bytes",
         [](const std::string& p) {
             // A fixed seed gives the same 6000 bytes on every run, so a failure can be repeated.
             std::mt19937 rng(11);
             std::string bytes(6000, '\0');
             for (char& c : bytes) c = char(rng());
             writeBytes(p, bytes);
         }},
        {"truncated store",
         [](const std::string& p) {
             makeStore(p, 200);
             std::string bytes = readBytes(p);
             // The fillers make a third of the file well over 13000 bytes, so SQLite's header at
             // the front survives while later pages are gone.
             writeBytes(p, bytes.substr(0, bytes.size() / 3));
         }},
        {"store with its header torn off",
         [](const std::string& p) {
             makeStore(p, 20);
             // An SQLite file starts with a 100 byte header, so what is left no longer begins like
             // a database though the rest of its content is intact.
             writeBytes(p, readBytes(p).substr(100));
         }},
    };
    for (const BadStore& bad : cases) {
        SCOPED_TRACE(bad.name);
        // A new folder for each case, so a file moved aside in one cannot satisfy the search in
        // the next.
        TempFolder dir;
        const std::string data = dir.file("data"), store = data + "/store.db";
        fs::create_directories(data);
        bad.make(store);
        // Read before the run, because afterwards this path holds the fresh store.
        const std::string original = readBytes(store);

        GameRun run = runGameHeadless(data);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        auto said = run.lines("[store]");
        // ASSERT rather than EXPECT, since said[0] is read next and must exist.
        ASSERT_EQ(said.size(), 1u) << run.output;
        EXPECT_THAT(said[0], HasSubstr(store));
        EXPECT_THAT(said[0], HasSubstr("moved it aside"));
        // Compares whole files, so a copy that was shortened or changed in any byte doesn't count.
        EXPECT_THAT(contents(data), testing::Contains(original)) << "the original is gone";
        EXPECT_EQ(integrity(store), "ok");
    }
}

TEST(BadStoreFile, AnEmptyFileIsAFreshStoreWithoutComplaint) {
    TempFolder dir;
    const std::string data = dir.file("data"), store = data + "/store.db";
    fs::create_directories(data);
    // SQLite takes a file of no bytes as a valid empty database, so there is nothing to move aside
    // or report.
    writeBytes(store, "");
    GameRun run = runGameHeadless(data);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.lines("[store]").empty()) << run.output;
    EXPECT_EQ(integrity(store), "ok");
}

TEST(BadStoreFile, AFolderInThePlaceOfTheStoreIsMovedAsideWithWhatItHolds) {
    TempFolder dir;
    const std::string data = dir.file("data"), store = data + "/store.db";
    // Makes a folder at the store's own path, with a file inside to show that its content moves
    // along with it.
    fs::create_directories(store);
    writeBytes(store + "/keep.txt", "mine");
    GameRun run = runGameHeadless(data);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto said = run.lines("[store]");
    ASSERT_EQ(said.size(), 1u) << run.output;
    EXPECT_THAT(said[0], HasSubstr("it is a folder"));
    EXPECT_THAT(contents(data), testing::Contains(std::string("mine")));
    EXPECT_EQ(integrity(store), "ok");
}

TEST(BadStoreFile, AReadOnlyStoreIsPlayedInMemoryAndLeftAlone) {
    TempFolder dir;
    const std::string data = dir.file("data"), store = data + "/store.db";
    makeStore(store, 5);
    const std::string original = readBytes(store);
    ::chmod(store.c_str(), 0444);
    const std::string game = headlessGameLine(data);
    std::string expected = store + " is read-only";
    GameRun run;
    // Asks whether this user can really write the file, since root passes the check in spite of
    // mode 0444. The answer picks both how the game is run and which message is expected.
    if (::access(store.c_str(), W_OK) != 0) {
        run = runShell(game);
    } else {
        // Root writes read-only files anyway; a read-only mount stops it too.
        const std::string script = "mount --bind " + shellQuoted(data) + " " + shellQuoted(data) + " && mount -o remount,bind,ro " +
                                   shellQuoted(data) + " || exit 77\n" + game + "\n";
        // -r makes the child root in its own user namespace so that it may mount, and -m keeps the
        // mounts private to it, so they vanish when it ends.
        run = runShell("unshare -rm sh -c " + shellQuoted(script));
        // 77 is the script's own sign that mounting failed; the word "unshare" in the output
        // covers that command itself failing. Either way the case can't be set up, so it is
        // skipped.
        if (run.exitCode == 77 || run.output.find("unshare") != std::string::npos)
            GTEST_SKIP() << "nothing is read-only for this user and no read-only mount can be made: " << run.output;
        // The whole mount is read-only here, so the message names the folder rather than the file.
        expected = "the folder " + data + " is read-only";
    }
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto said = run.lines("[store]");
    ASSERT_EQ(said.size(), 1u) << run.output;
    EXPECT_THAT(said[0], HasSubstr("saves are not being written: " + expected));
    // Compared inside EXPECT_TRUE so that a failure doesn't print the binary content.
    EXPECT_TRUE(readBytes(store) == original);
}

// The data folder on a small tmpfs that is already full, in a mount
// namespace of the child's own, so nothing stays mounted.
TEST(BadStoreFile, AFullDiskLeavesTheStoreAsItWas) {
    TempFolder dir;
    // The seed is made outside the mount and the result is copied to `out`, because the tmpfs
    // disappears with the child's namespace.
    const std::string seed = dir.file("seed"), mnt = dir.file("mnt"), out = dir.file("out");
    fs::create_directories(seed);
    fs::create_directories(mnt);
    fs::create_directories(out);
    makeStore(seed + "/store.db", 30);
    const std::string original = readBytes(seed + "/store.db");

    // The order matters: the store goes in first, then cat writes until no space is left, and only
    // then does the game run. Its exit code is saved before the clean-up commands overwrite $?,
    // and the filler is removed before copying out. A failed copy exits with 78, which is not
    // skipped but fails the exit code check.
    const std::string script =
        "mount -t tmpfs -o size=256k tmpfs " + shellQuoted(mnt) + " || exit 77\n" +
        "cp " + shellQuoted(seed + "/store.db") + " " + shellQuoted(mnt) + "/ || exit 78\n" +
        "cat /dev/zero > " + shellQuoted(mnt + "/filler") + " 2>/dev/null\n" +
        headlessGameLine(mnt) + "\n" +
        "code=$?\n"
        "rm -f " + shellQuoted(mnt + "/filler") + "\n" +
        "cp -a " + shellQuoted(mnt) + "/. " + shellQuoted(out) + "/\n" +
        "exit $code\n";
    GameRun run = runShell("unshare -rm sh -c " + shellQuoted(script));
    if (run.exitCode == 77 || run.output.find("unshare") != std::string::npos)
        GTEST_SKIP() << "no size-limited folder can be mounted here (user namespaces off): " << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    auto said = run.lines("[store]");
    ASSERT_EQ(said.size(), 1u) << run.output;
    EXPECT_THAT(said[0], HasSubstr("saves are not being written"));
    EXPECT_THAT(said[0], HasSubstr("the disk is full: the game keeps its values in memory and writes them once there is room"));
    EXPECT_EQ(run.lines("[save] Progress can't be saved: the disk is full").size(), 1u) << run.output;
    EXPECT_EQ(integrity(out + "/store.db"), "ok");
    eng::Log log;
    // Opens the copy as the game would and expects the two values makeStore wrote.
    auto reopened = eng::openKeyStore(out + "/store.db", log);
    EXPECT_EQ(reopened->getInt("CurrentCash"), 4321);
    EXPECT_EQ(reopened->getInt("Levels"), 3);
}
