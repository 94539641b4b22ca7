/*
 * Pins down what a key store promises its callers: defaults for absent keys, values that keep
 * their type, deletions that last, and transactions that commit or undo as a whole. The file tests
 * write through one store, let it go and open the same path again, so the final comparison is with
 * what reached the file and not with what was in memory. The transaction tests run the same bodies
 * over a file store and a memory store, and nextRun() hides the difference between them. The last
 * test keeps two stores open on one path and follows a sum through both.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/platform/KeyStore.h"
#include "tests/support/StoreFile.h"

using namespace eng;
using namespace std::literals;
using testing_support::StoreFile;

namespace {

using Entries = std::map<std::string, KeyStore::Value>;

// The setter is picked by the type the value holds, so one branch at most runs per entry. A
// further type in KeyStore::Value would need its own branch here, or its entries would be skipped
// without a word.
void write(KeyStore& store, const Entries& entries) {
    for (const auto& [key, value] : entries) {
        if (auto* i = std::get_if<int>(&value)) store.setInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        if (auto* s = std::get_if<std::string>(&value)) store.setString(key, *s);
    }
}

}  // namespace

TEST(Store, AbsentKeysReadTheirDefaultsInANewFolder) {
    StoreFile f;
    auto store = f.open();
    // Opening alone creates the file, before anything is written, and a missing file is no trouble
    // to report.
    EXPECT_TRUE(std::filesystem::is_regular_file(f.path));
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->problem(), "");
    EXPECT_TRUE(f.storeLines.empty());
    EXPECT_EQ(store->getInt("CurrentCash"), 0);
    EXPECT_EQ(store->getFloat("MasterVolume"), 0.0f);
    EXPECT_EQ(store->getString("SceneToLoad"), "");
    EXPECT_FALSE(store->hasKey("GraphicLevel"));
    EXPECT_EQ(store->getInt("CurrentCash", -3), -3);
    EXPECT_EQ(store->getString("SceneToLoad", "Level"), "Level");
    EXPECT_TRUE(store->entries().empty());
}

TEST(Store, EveryTypeSurvivesReopening) {
    // The text with a zero byte is built from a string_view literal, which knows its length; from
    // a plain literal it would end at that byte.
    const Entries values = {
        {"CurrentCash", 20000},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"zero", 0},
        {"MasterVolume", 1.0f},  // a whole number must stay a float
        {"tenth", 0.1f},
        {"tiny", -2.5e-7f},
        {"huge", FLT_MAX},
        {"endless", std::numeric_limits<float>::infinity()},
        {"SceneToLoad", std::string("Level")},
        {"empty", std::string()},
        {"bytes", std::string("\xc3\xbc \xe2\x82\xac and a \0 inside"sv)},
        {"", std::string("an empty name")},
    };
    StoreFile f;
    {
        auto store = f.open();
        // Puts a string under a key that is then written as a float: the later write must replace
        // the type along with the value, in memory and in the file.
        store->setString("MasterVolume", "replaced by the float below");
        write(*store, values);
        // Comparing the variants checks the held type as well as the value, so 1.0f read back as
        // the int 1 would fail here.
        EXPECT_EQ(store->entries(), values);
    }
    auto store = f.open();
    EXPECT_EQ(store->entries(), values);
    EXPECT_EQ(store->getInt("min"), INT_MIN);
    EXPECT_EQ(store->getFloat("tenth"), 0.1f);
    EXPECT_TRUE(store->hasKey("empty"));
}

TEST(Store, ReadingAsAnotherTypeGivesTheFallback) {
    // Run on the live store and again after reopening, since the types must also survive the file.
    // Nothing is converted: the text "12" does not read as the int 12, nor the float 2.0 as the
    // int 2. The key still counts as present.
    auto expectFallbacks = [](KeyStore& store) {
        EXPECT_EQ(store.getFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(store.getString("int", "fb"), "fb");
        EXPECT_EQ(store.getInt("float", -1), -1);
        EXPECT_EQ(store.getString("float", "fb"), "fb");
        EXPECT_EQ(store.getInt("text", -1), -1);
        EXPECT_EQ(store.getFloat("text", -1.0f), -1.0f);
        EXPECT_TRUE(store.hasKey("text"));
    };
    StoreFile f;
    auto store = f.open();
    write(*store, {{"int", 12}, {"float", 2.0f}, {"text", std::string("12")}});
    expectFallbacks(*store);
    store.reset();
    expectFallbacks(*f.open());
}

TEST(Store, DeletedKeysStayDeleted) {
    StoreFile f;
    {
        auto store = f.open();
        store->setString("SceneToLoad", "Level");
        store->setInt("Levels", 4);
        store->deleteKey("SceneToLoad");
        // Deleting a key that was never there is no failure, so the store must still be persistent
        // afterwards.
        store->deleteKey("never written");
        EXPECT_FALSE(store->hasKey("SceneToLoad"));
        EXPECT_TRUE(store->persistent());
    }
    auto store = f.open();
    EXPECT_EQ(store->entries(), (Entries{{"Levels", 4}}));
}

// The same transaction rules hold for the file store and the memory store
// the game falls back to.
class StoreTransaction : public testing::TestWithParam<bool> {
protected:
    bool onDisk() const { return GetParam(); }
    std::unique_ptr<KeyStore> open() {
        return onDisk() ? openKeyStore(file.path, file.log) : std::make_unique<MemoryKeyStore>();
    }
    // The store as the next run of the game finds it.
    KeyStore& nextRun() {
        // The old store is closed before the new one opens, so the two never share the file. The
        // memory store is kept as it is, because a fresh one would be empty.
        if (onDisk()) {
            store.reset();
            store = open();
        }
        return *store;
    }
    // The order of these two members matters: open() uses file while store is being initialised,
    // and the store is destroyed first, while its file and log still exist.
    StoreFile file;
    std::unique_ptr<KeyStore> store = open();
};

INSTANTIATE_TEST_SUITE_P(, StoreTransaction, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST_P(StoreTransaction, ReadsInsideSeeItsWritesAndAllCommitTogether) {
    store->setInt("CurrentCash", 100);
    store->transaction([&] {
        // Reads its own uncommitted state: 100 - 40 gives 60, which the read below must see before
        // the commit.
        store->setInt("CurrentCash", store->getInt("CurrentCash") - 40);
        store->setInt("Bus3", 1);
        EXPECT_EQ(store->getInt("CurrentCash"), 60);
        EXPECT_EQ(store->entries(), (Entries{{"Bus3", 1}, {"CurrentCash", 60}}));
        // A nested transaction's deletion shows in the outer one at once, and the key can be
        // written again afterwards; the last write is what commits.
        store->transaction([&] { store->deleteKey("Bus3"); });
        EXPECT_FALSE(store->hasKey("Bus3"));
        store->setInt("Bus3", 1);
    });
    EXPECT_EQ(nextRun().entries(), (Entries{{"Bus3", 1}, {"CurrentCash", 60}}));
}

TEST_P(StoreTransaction, AnExceptionUndoesEveryWriteAndReachesTheCaller) {
    store->setInt("CurrentCash", 100);
    store->setString("SceneToLoad", "Level");
    const Entries before = store->entries();
    EXPECT_THROW(store->transaction([&] {
        store->setInt("CurrentCash", 60);
        store->deleteKey("SceneToLoad");
        // This inner transaction ends normally, yet its write must go too when the outer one
        // throws: finishing inside another transaction is not a commit.
        store->transaction([&] { store->setInt("Bus3", 1); });  // joins the outer one
        store->setFloat("MasterVolume", 0.5f);
        throw std::runtime_error("declined");
    }),
                 std::runtime_error);
    EXPECT_EQ(store->entries(), before);
    // Shows that the undo left no transaction open: this write must be there in the next run,
    // beside the restored values.
    store->setInt("Levels", 1);  // the store goes on normally
    EXPECT_EQ(nextRun().entries(), (Entries{{"CurrentCash", 100}, {"Levels", 1}, {"SceneToLoad", std::string("Level")}}));
}

// The inner call changes a from 1 to 5 and adds b, then throws. The exception is caught inside the
// outer transaction, so a returns to 1, b is gone, and the outer one goes on to commit a and c.
TEST_P(StoreTransaction, ANestedCallThatThrowsUndoesOnlyItsOwnWrites) {
    store->transaction([&] {
        store->setInt("a", 1);
        try {
            store->transaction([&] {
                store->setInt("b", 2);
                store->setInt("a", 5);
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(store->getInt("a"), 1);
        store->setInt("c", 3);
    });
    EXPECT_EQ(nextRun().entries(), (Entries{{"a", 1}, {"c", 3}}));
}

// Two connections on one file (two copies of the game, were the data folder
// not locked): a transaction starts from what the other committed, so a
// read-modify-write adds to the other's change instead of writing over it.
TEST(Store, ATransactionStartsFromWhatAnotherConnectionCommitted) {
    testing_support::StoreFile file;
    auto a = file.open();
    a->setInt("CurrentCash", 100);
    auto b = file.open();
    EXPECT_EQ(b->getInt("CurrentCash"), 100);

    b->setInt("CurrentCash", 700);
    b->setInt("Bus2", 1);
    EXPECT_EQ(a->getInt("CurrentCash"), 100) << "a plain read is from memory";
    a->transaction([&] {
        EXPECT_EQ(a->getInt("CurrentCash"), 700);
        EXPECT_EQ(a->getInt("Bus2"), 1);
        // 700 + 50 makes 750. Starting from the 100 this store had in memory would write 150 and
        // lose the other store's change.
        a->setInt("CurrentCash", a->getInt("CurrentCash") + 50);
    });
    EXPECT_EQ(a->getInt("CurrentCash"), 750);
    // The same the other way round: b last wrote 700 itself, but must start from 750 to reach 751.
    b->transaction([&] { b->setInt("CurrentCash", b->getInt("CurrentCash") + 1); });
    a.reset();
    b.reset();
    EXPECT_EQ(file.open()->entries(), (Entries{{"Bus2", 1}, {"CurrentCash", 751}}));
}
