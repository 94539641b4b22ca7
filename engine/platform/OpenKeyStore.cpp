// openKeyStore: decides what the file at the store's path is and what to do
// with it. Every way out of here leaves the player a working store; a file
// we cannot use is left as it is or moved aside, never replaced.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "engine/platform/KeyStoreWaitingForRoom.h"
#include "engine/platform/Sqlite.h"
#include "engine/platform/SqliteKeyStore.h"
#include "engine/platform/StoreFiles.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

const std::string kNotWritten = "saves are not being written: ";

sqlite::Db openDatabase(const std::string& path, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &raw,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                         nullptr);
    sqlite::Db db(raw);
    if (raw) {
        // Another copy of the game may hold the write lock for a moment.
        sqlite3_busy_timeout(raw, 2000);
        // Until the file is known to be ours, closing must not write into it.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    return db;
}

// Why the store at file cannot be written, or empty when it can be;
// readOnly tells a read-only file or folder from other failures.
std::string whyReadOnly(const std::string& file, const std::string& folder, bool exists, bool& readOnly) {
    auto because = [&readOnly](const std::string& what) {
        int e = errno;
        readOnly = e == EACCES || e == EPERM || e == EROFS;
        if (readOnly) return what + " is read-only";
        return what + ": " + std::strerror(e);
    };
    // The write-ahead log and its index are new files beside the store.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return because("the folder " + folder);
    if (exists && ::access(file.c_str(), W_OK) != 0) return because(file);
    return {};
}

// SQLite takes a file of a single byte for an empty database; anything that
// does not begin with its header is not ours to write over.
enum class Head { Database, Other, Unreadable };
Head headOf(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its '\0', 16 bytes
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Head::Unreadable;
    char head[sizeof kMagic] = {};
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n < 0) return Head::Unreadable;
    return n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0 ? Head::Database : Head::Other;
}

// Less than a megabyte left where the store lives (or above it, while the
// folder is still to be made): a failure to write there is a full disk.
bool diskIsFull(const std::string& folder) {
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        struct statvfs sv {};
        if (::statvfs(p.c_str(), &sv) == 0) return std::uint64_t(sv.f_bavail) * sv.f_frsize < (std::uint64_t(1) << 20);
        if (p == p.parent_path()) break;
    }
    return false;
}

std::string listed(const std::vector<std::string>& suffixes) {
    std::string text;
    for (const auto& s : suffixes) text += (text.empty() ? "" : ", ") + s;
    return text;
}

class Opener {
public:
    Opener(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

    std::unique_ptr<KeyStore> open() {
        if (path_.empty()) return inMemory({}, kNotWritten + "no file was given for the store");
        std::error_code ec;
        fs::path absolute = fs::absolute(path_, ec);
        if (!ec) path_ = absolute.lexically_normal().string();
        folder_ = fs::path(path_).parent_path().string();
        fs::create_directories(folder_, ec);
        if (ec)
            return inMemory({}, kNotWritten + "cannot make the folder " + folder_ + ": " + ec.message(),
                            SaveTrouble::Failed, {}, Complete::Yes);

        struct stat sb;
        bool exists = ::stat(path_.c_str(), &sb) == 0;
        if (!exists && errno != ENOENT)
            return inMemory({}, kNotWritten + "cannot reach " + path_ + ": " + std::strerror(errno));
        if (exists && S_ISDIR(sb.st_mode)) return replace("it is a folder");
        if (exists && !S_ISREG(sb.st_mode)) return replace("it is not a regular file");
        if (exists && ::access(path_.c_str(), R_OK) != 0)
            return inMemory({}, kNotWritten + path_ + " cannot be read: " + std::strerror(errno));
        if (exists && sb.st_size > 0 && headOf(path_) == Head::Other) return replace("it is not a database");
        bool readOnly = false;
        if (std::string why = whyReadOnly(path_, folder_, exists, readOnly); !why.empty())
            return fromCopy(why, exists, readOnly ? SaveTrouble::ReadOnly : SaveTrouble::Failed);
        return openHere(true);
    }

private:
    std::unique_ptr<KeyStore> openHere(bool mayMoveAside) {
        int rc = SQLITE_OK;
        sqlite::Db db = openDatabase(path_, rc);
        if (rc != SQLITE_OK) {
            std::string error = sqlite::errorText(db.get(), rc);
            db.reset();
            if (sqlite::isDamage(rc) && mayMoveAside) return replace(error);
            return inMemory({}, kNotWritten + "cannot open " + path_ + ": " + error);
        }
        StoreReading r = readStore(db.get(), path_, log_);
        switch (r.kind) {
            case StoreReading::Kind::NotAStore:
                db.reset();
                if (mayMoveAside) return replace(r.reason);
                return inMemory({}, kNotWritten + "the new store " + path_ + " is unusable: " + r.reason);
            case StoreReading::Kind::Newer:
                return inMemory({}, kNotWritten + path_ + " is left as it is: " + r.reason);
            case StoreReading::Kind::Failed:
                db.reset();
                return fromCopy("cannot read " + path_ + ": " + r.reason, true, SaveTrouble::Failed);
            case StoreReading::Kind::Store:
            case StoreReading::Kind::Empty:
                break;
        }
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        std::string mode;
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode = WAL", -1, &st, nullptr);
        sqlite::Statement journal(st);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (auto* text = sqlite3_column_text(st, 0)) mode = reinterpret_cast<const char*>(text);
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK)
            return inMemory(std::move(r.entries),
                            kNotWritten + "cannot write to " + path_ + ": " + sqlite::errorText(db.get(), rc),
                            SaveTrouble::Failed, {}, Complete::Yes);
        journal.reset();
        if (mode != "wal")
            log_.engine("store", path_ + " cannot keep a write-ahead log (journal mode " + mode +
                                     "); every write still commits durably, only slower");
        // FULL syncs the write-ahead log at every commit, so a write that has
        // returned survives a power cut, not only a killed game; NORMAL only
        // survives the latter. Measured on ext4 on a virtual disk
        // (bench/store_bench.cpp, BM_WalCommit, median of single commits):
        // 0.17 ms with FULL, 0.015 ms with NORMAL. Both are well under the
        // 1 ms a write may take, so we take the durable one.
        sqlite::exec(db.get(), "PRAGMA synchronous = FULL");

        if (r.kind == StoreReading::Kind::Empty) {
            std::string reason;
            if (!createStoreTables(db.get(), reason))
                return inMemory({}, kNotWritten + "cannot write to " + path_ + ": " + reason, SaveTrouble::Failed, {},
                                Complete::Yes);
        }
        return std::make_unique<SqliteKeyStore>(std::move(db), path_, std::move(r.entries), log_);
    }

    // Moves the bad file aside and starts an empty store in its place.
    std::unique_ptr<KeyStore> replace(const std::string& reason) {
        MovedAside moved = moveAside(path_);
        const std::string what = path_ + " is not a readable store (" + reason + ")";
        if (moved.to.empty())
            return inMemory({}, kNotWritten + what + " and could not be moved aside: " + moved.error);
        std::string with = moved.companions.empty() ? "" : " with its " + listed(moved.companions) + " files";
        log_.engine("store", what + "; moved it aside to " + moved.to + with + "; the game starts with an empty store");
        // A side file left behind would be read as part of the new store.
        if (!moved.error.empty()) return inMemory({}, kNotWritten + moved.error);
        std::unique_ptr<KeyStore> fresh = openHere(false);
        if (fresh->persistent()) fresh->reportSaveState(SaveTrouble::MovedAside, moved.to);
        return fresh;
    }

    // Reads what there is into memory, from a copy: SQLite would otherwise
    // try to create its side files next to a store it cannot write.
    std::unique_ptr<KeyStore> fromCopy(const std::string& why, bool exists, SaveTrouble trouble) {
        std::string problem = kNotWritten + why;
        const std::string detail = trouble == SaveTrouble::ReadOnly ? why : std::string();
        if (!exists) return inMemory({}, problem, trouble, detail, Complete::Yes);
        TemporaryCopy copy(path_);
        if (!copy.ok())
            return inMemory({}, problem + "; nothing could be read from it: " + copy.error(), trouble, detail);
        int rc = SQLITE_OK;
        sqlite::Db db = openDatabase(copy.path(), rc);
        if (rc != SQLITE_OK)
            return inMemory({}, problem + "; nothing could be read from it: " + sqlite::errorText(db.get(), rc),
                            trouble, detail);
        StoreReading r = readStore(db.get(), path_, log_);
        if (r.kind == StoreReading::Kind::Store || r.kind == StoreReading::Kind::Empty)
            return inMemory(std::move(r.entries), problem, trouble, detail, Complete::Yes);
        return inMemory({}, problem + "; nothing could be read from it: " + r.reason, trouble, detail);
    }

    // Whether entries are all the file holds (read whole, or there is no
    // file yet): only then may they be written back once there is room.
    enum class Complete { No, Yes };

    std::unique_ptr<KeyStore> inMemory(std::map<std::string, KeyStore::Value> entries, const std::string& problem,
                                       SaveTrouble trouble = SaveTrouble::Failed, const std::string& detail = {},
                                       Complete complete = Complete::No) {
        if (complete == Complete::Yes && diskIsFull(folder_)) {
            log_.engine("store", problem + "; the disk is full: the game keeps its values in memory and writes them "
                                           "once there is room");
            return std::make_unique<KeyStoreWaitingForRoom>(path_, std::move(entries), problem, log_);
        }
        log_.engine("store", problem);
        return std::make_unique<MemoryKeyStore>(entries, problem, trouble, detail);
    }

    std::string path_;
    std::string folder_;
    Log& log_;
};

}  // namespace

std::unique_ptr<KeyStore> readKeyStoreIntoMemory(const std::string& path, Log& log, const std::string& problem,
                                                 SaveTrouble trouble) {
    std::map<std::string, KeyStore::Value> entries;
    try {
        sqlite3* raw = nullptr;
        // Read-only and without creating anything: the file is another's.
        int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                 nullptr);
        sqlite::Db db(raw);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(raw, 2000);
            sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            StoreReading r = readStore(raw, path, log);
            if (r.kind == StoreReading::Kind::Store) entries = std::move(r.entries);
            else if (r.kind != StoreReading::Kind::Empty)
                log.engine("store", "the saves in " + path + " could not be read: " + r.reason);
        } else if (std::error_code ec; std::filesystem::exists(path, ec)) {
            log.engine("store", "the saves in " + path + " could not be read: " + sqlite::errorText(raw, rc));
        }
    } catch (const std::exception& e) {
        entries.clear();
        log.engine("store", std::string("the saves in ") + path + " could not be read: " + e.what());
    }
    return std::make_unique<MemoryKeyStore>(entries, problem, trouble);
}

std::unique_ptr<KeyStore> openKeyStore(const std::string& path, Log& log) {
    try {
        return Opener(path, log).open();
    } catch (const std::exception& e) {
        std::string problem = kNotWritten + "the store " + path + " could not be opened: " + e.what();
        try {
            log.engine("store", problem);
        } catch (...) {
        }
        return std::make_unique<MemoryKeyStore>(std::map<std::string, KeyStore::Value>{}, problem);
    }
}

}  // namespace eng
