// What the store does with a file it cannot use: bad files are moved aside
// untouched, files it may not write are read into memory and left alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/StoreFile.h"

using namespace eng;
using testing::HasSubstr;
using testing_support::readBytes;
using testing_support::snapshot;
using testing_support::StoreFile;
using testing_support::writeBytes;
namespace fs = std::filesystem;

namespace {

using Entries = std::map<std::string, KeyStore::Value>;

// Runs statements on a database of another program; keepLog leaves its
// write-ahead log beside it, as a crash would.
void runSql(const std::string& path, const std::string& statements, bool keepLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite normally folds the log into the database and deletes it when the last connection
    // closes; this setting keeps the -wal file.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    // On success error is still null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string randomBytes(std::size_t n) {
    std::mt19937 rng(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

void makeStore(const std::string& path, int keys) {
    Log log;
    auto store = openKeyStore(path, log);
    // One transaction saves a commit per key. With 300 keys of 100 characters the file has over
    // 30,000 bytes, several pages, so cutting it in half keeps SQLite's header but loses pages.
    // The store closes on return, before the caller reads the file.
    store->transaction([&] {
        for (int i = 0; i < keys; ++i) store->setString("key" + std::to_string(i), std::string(100, 'x'));
    });
}

// make puts the bad file at path, whose folder must already exist; name labels the trace and is
// what badFile looks up.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

const BadFile kBadFiles[] = {
    {"random bytes", [](const std::string& p) { writeBytes(p, randomBytes(8192)); }},
    {"truncated store",
     [](const std::string& p) {
         makeStore(p, 300);
         std::string bytes = readBytes(p);
         writeBytes(p, bytes.substr(0, bytes.size() / 2));
     }},
    {"single byte", [](const std::string& p) { writeBytes(p, "x"); }},
    {"text file", [](const std::string& p) { writeBytes(p, "CurrentCash=20000\nLevels=3\n"); }},
    {"database of other tables, with its log",
     [](const std::string& p) {
         // The log has to survive the close, so that the test has a side file that must move along
         // with the database.
         runSql(p,
                "PRAGMA journal_mode = WAL; CREATE TABLE prefs (k TEXT, v); "
                "INSERT INTO prefs VALUES ('CurrentCash', 20000);",
                true);
         ASSERT_TRUE(fs::exists(p + "-wal"));
     }},
    {"keys table of another shape",
     [](const std::string& p) {
         // The table has the name keys and the version is 1, below the 2 that the later-version
         // test uses, so only the columns tell this file from a store.
         runSql(p,
                "CREATE TABLE keys (name TEXT PRIMARY KEY, value); INSERT INTO keys VALUES ('Levels', 3); "
                "PRAGMA user_version = 1;");
     }},
    {"folder",
     [](const std::string& p) {
         fs::create_directory(p);
         writeBytes(p + "/note.txt", "kept");
     }},
};

// Throws on an unknown name, so a misspelt one fails the test instead of quietly testing nothing.
const BadFile& badFile(std::string_view name) {
    for (const BadFile& b : kBadFiles)
        if (name == b.name) return b;
    throw std::logic_error("no such bad file");
}

// "store.db.corrupt-YYYYMMDD-HHMMSS", then "-N" when that was taken.
bool isAsideName(std::string_view name, bool counted) {
    // Both helpers take what they match off the front of name, so the checks below must run in the
    // order of the parts. name is a view passed by value; the caller's string is untouched.
    auto digits = [&](std::size_t n) {
        if (name.size() < n || !std::all_of(name.begin(), name.begin() + n, ::isdigit)) return false;
        name.remove_prefix(n);
        return true;
    };
    auto literal = [&](std::string_view text) {
        if (!name.starts_with(text)) return false;
        name.remove_prefix(text.size());
        return true;
    };
    if (!literal("store.db.corrupt-") || !digits(8) || !literal("-") || !digits(6)) return false;
    // What is left decides: nothing after "store.db.corrupt-20300102-030405" means no counter,
    // while "-2" is accepted only when counted is true.
    if (name.empty()) return !counted;
    // The emptiness check is needed because digits(0) succeeds, which would let a name ending in a
    // bare "-" through.
    return counted && literal("-") && !name.empty() && digits(name.size());
}

std::vector<std::string> asideNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // A moved side file ends in "-wal" or "-shm", which is no number, so it fits neither form
        // and each moved store counts once.
        if (isAsideName(name, false) || isAsideName(name, true)) names.push_back(name);
    }
    return names;
}

// Local time in the form the store uses, so the test can take those names in advance.
std::string stamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

TEST(StoreRecovery, AFileThatIsNotAStoreIsMovedAsideUntouched) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A new folder for each bad file, so the counts of one moved file and one log line belong
        // to this case alone.
        StoreFile f;
        fs::create_directories(f.dir);
        bad.make(f.path);
        const auto before = snapshot(f.dir);

        auto store = f.open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->problem(), "");
        EXPECT_TRUE(store->entries().empty());

        auto aside = asideNames(f.dir);
        ASSERT_EQ(aside.size(), 1u);
        ASSERT_EQ(f.storeLines.size(), 1u);
        // The space after the path matters: the aside path starts with the same characters but
        // goes on with ".corrupt-", so it cannot satisfy this check.
        EXPECT_THAT(f.storeLines[0], HasSubstr(f.path + " "));
        EXPECT_THAT(f.storeLines[0], HasSubstr(f.dir + "/" + aside[0]));
        // Byte for byte, its side files along with it. The -shm index is
        // SQLite's scratch space, rewritten by every reader: it only moves.
        auto after = snapshot(f.dir);
        for (const auto& [name, bytes] : before) {
            // Swaps the leading "store.db" for the aside name and keeps the rest, so
            // "store.db-wal" is looked for as the aside name plus "-wal".
            std::string moved = aside[0] + name.substr(std::string("store.db").size());
            EXPECT_EQ(after.count(moved), 1u) << moved;
            if (!name.ends_with("-shm")) {
                EXPECT_TRUE(after[moved] == bytes) << moved << " changed";
            }
        }

        // The new store at the old path must really be on disk: the value is read back after a
        // reopen, and that reopen moves and reports nothing.
        store->setInt("CurrentCash", 5);
        store.reset();
        EXPECT_EQ(f.open()->getInt("CurrentCash"), 5);
        EXPECT_EQ(f.storeLines.size(), 1u);
    }
}

TEST(StoreRecovery, AMovedAsideFileNeverReplacesAnother) {
    StoreFile f;
    fs::create_directories(f.dir);
    // The names of the coming seconds are taken already.
    std::time_t now = std::time(nullptr);
    // Takes the stamps from now to now + 4, so as long as both opens below happen within those
    // five seconds, each finds its plain name in use and has to add a counter.
    for (int s = 0; s < 5; ++s) writeBytes(f.path + ".corrupt-" + stamp(now + s), "earlier");
    const auto earlier = snapshot(f.dir);

    for (std::string bad : {"first bad file", "second bad file"}) {
        writeBytes(f.path, bad);
        // The returned store is dropped at once, which closes the file before the next bad one is
        // written over it.
        f.open();
    }
    auto after = snapshot(f.dir);
    // If an earlier file were gone, after[name] would give an empty string, which fails the
    // comparison as a changed one does.
    for (const auto& [name, bytes] : earlier) EXPECT_EQ(after[name], bytes) << name;
    std::vector<std::string> movedBad;
    for (const auto& [name, bytes] : after)
        if (bytes.ends_with("bad file")) movedBad.push_back(name);
    // The moved files are found by content, not name. Both opens can fall in the same second, and
    // if the second move had replaced the first, only one would be left.
    ASSERT_EQ(movedBad.size(), 2u);
    for (const auto& name : movedBad) EXPECT_TRUE(isAsideName(name, true)) << name;
}

TEST(StoreRecovery, AnEmptyFileIsANewStore) {
    StoreFile f;
    fs::create_directories(f.dir);
    writeBytes(f.path, "");
    auto store = f.open();
    EXPECT_TRUE(store->persistent());
    // There is nothing in an empty file to save, so it is neither moved nor reported.
    EXPECT_TRUE(f.storeLines.empty());
    EXPECT_TRUE(asideNames(f.dir).empty());
    store->setInt("Levels", 1);
    store.reset();
    EXPECT_EQ(f.open()->getInt("Levels"), 1);
}

TEST(StoreRecovery, AStoreOfALaterVersionIsLeftAsItIs) {
    StoreFile f;
    makeStore(f.path, 3);
    // Only the version number changes; the tables stay valid, so the refusal must come from the
    // version.
    runSql(f.path, "PRAGMA user_version = 2");
    const std::string bytes = readBytes(f.path);

    auto store = f.open();
    EXPECT_FALSE(store->persistent());
    EXPECT_THAT(store->problem(), HasSubstr(f.path));
    EXPECT_THAT(store->problem(), HasSubstr("newer version"));
    ASSERT_EQ(f.storeLines.size(), 1u);
    EXPECT_EQ(f.storeLines[0], store->problem());
    store->setInt("CurrentCash", 7);
    EXPECT_EQ(store->getInt("CurrentCash"), 7);
    store.reset();
    // Compared after the store is closed, so a write made on closing would show too.
    EXPECT_TRUE(readBytes(f.path) == bytes);
    EXPECT_TRUE(asideNames(f.dir).empty());
}

TEST(StoreRecovery, ABadFileThatCannotBeMovedLeavesTheGameInMemory) {
    // The name is too long to take the aside suffix.
    for (const BadFile& bad : {badFile("random bytes"), badFile("folder")}) {
        SCOPED_TRACE(bad.name);
        StoreFile f;
        fs::create_directories(f.dir);
        // 245 characters fit the usual limit of 255 for a file name, even with "-journal" added
        // (253). The aside suffix has 24, ".corrupt-" and a 15-character stamp, and 269 is too
        // long, so the rename fails.
        f.path = f.dir + "/" + std::string(245, 's');
        bad.make(f.path);
        const auto before = snapshot(f.dir);

        auto store = f.open();
        EXPECT_FALSE(store->persistent());
        EXPECT_THAT(store->problem(), HasSubstr(f.path));
        EXPECT_THAT(store->problem(), HasSubstr("could not be moved aside"));
        ASSERT_EQ(f.storeLines.size(), 1u);
        EXPECT_EQ(f.storeLines[0], store->problem());
        store->setInt("CurrentCash", 7);
        EXPECT_EQ(store->getInt("CurrentCash"), 7);
        // Taken with the store still open: the write above must leave no trace in the folder, not
        // even a side file.
        EXPECT_EQ(snapshot(f.dir), before);
    }
}

TEST(StoreRecovery, AStoreThatCannotBeWrittenIsReadIntoMemory) {
    struct Case {
        const char* name;
        // The text returned is the part of the problem message that differs between the cases: the
        // file's path, or "the folder" and its path.
        std::string (*lock)(StoreFile&);  // makes something read-only, says what
    };
    const Case cases[] = {
        {"read-only file", [](StoreFile& f) { ::chmod(f.path.c_str(), 0444); return f.path; }},
        {"read-only folder", [](StoreFile& f) { ::chmod(f.dir.c_str(), 0555); return "the folder " + f.dir; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFile f;
        const Entries values = {{"CurrentCash", 20000}, {"MasterVolume", 0.5f}, {"SceneToLoad", std::string("Level")}};
        {
            // The block closes the store before the snapshot, so the values are complete on disk
            // and no open connection changes the files afterwards.
            auto store = f.open();
            store->transaction([&] {
                store->setInt("CurrentCash", 20000);
                store->setFloat("MasterVolume", 0.5f);
                store->setString("SceneToLoad", "Level");
            });
        }
        const auto before = snapshot(f.dir);
        std::string locked = c.lock(f);
        // If both are still writable after the lock, permission bits do not bind this user and the
        // expectations below cannot hold. The skip leaves the whole test, not just this case.
        if (::access(f.path.c_str(), W_OK) == 0 && ::access(f.dir.c_str(), W_OK) == 0)
            GTEST_SKIP() << "this user writes read-only files anyway (root): nothing here is read-only";

        auto store = f.open();
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(store->problem(), "saves are not being written: " + locked + " is read-only");
        ASSERT_EQ(f.storeLines.size(), 1u);
        EXPECT_EQ(f.storeLines[0], store->problem());
        // The values come from the locked file, so the game still starts from its saves although
        // it cannot add to them.
        EXPECT_EQ(store->entries(), values);
        store->setInt("CurrentCash", 1);
        EXPECT_EQ(store->getInt("CurrentCash"), 1);
        store.reset();
        EXPECT_EQ(snapshot(f.dir), before);
    }
}
