// The cost of one durable store write, and what the synchronous setting of
// the write-ahead log costs. Measure on the disk the game's data lives on:
// on tmpfs a sync is free and the numbers say nothing.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"

namespace {

class TempFolder {
public:
    TempFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/td-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool ok() const { return !path_.empty(); }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Adds the median and the 99th percentile of single writes, in ms.
void reportLatencies(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}

void BM_StoreSetInt(benchmark::State& state) {
    TempFolder folder;
    eng::Log log;
    auto store = eng::openKeyStore(folder.file("store.db"), log);
    if (!folder.ok() || !store->persistent()) {
        state.SkipWithError("no writable store");
        return;
    }
    std::vector<double> ms;
    int coins = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        store->setInt("CurrentCash", ++coins);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    reportLatencies(state, ms);
}
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Reads come from memory: a frame may read the store freely.
void BM_StoreGetInt(benchmark::State& state) {
    TempFolder folder;
    eng::Log log;
    auto store = eng::openKeyStore(folder.file("store.db"), log);
    store->setInt("CurrentCash", 20000);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("CurrentCash"));
}
BENCHMARK(BM_StoreGetInt);

// One commit on a bare WAL database: argument 2 is synchronous = FULL,
// 1 is NORMAL. The store's choice rests on this.
void BM_WalCommit(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    std::string path = folder.file("wal.db");
    if (!folder.ok() || sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        state.SkipWithError("cannot open a database");
        return;
    }
    std::string setup = "PRAGMA journal_mode = WAL; PRAGMA synchronous = " + std::to_string(state.range(0)) +
                        "; CREATE TABLE keys (name TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
    sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO keys VALUES ('CurrentCash', ?1) ON CONFLICT (name) DO UPDATE SET value = "
                       "excluded.value",
                       -1, &st, nullptr);
    std::vector<double> ms;
    int coins = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        sqlite3_bind_int(st, 1, ++coins);
        sqlite3_step(st);
        sqlite3_reset(st);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    reportLatencies(state, ms);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_WalCommit)->ArgName("synchronous")->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
