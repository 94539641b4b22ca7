/*
 * Moves a database out of the way under a fresh name, and copies one into a temporary folder so it
 * can be opened there. Failures come back as text in the result or the object. moveAside() tests a
 * candidate name together with its companions' names, renames the database first and then what
 * lies beside it. TemporaryCopy does its work in the constructor, so ok() has to be asked before
 * path() is used.
 */
#include "engine/platform/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

namespace fs = std::filesystem;

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// 1 when something is at path, 0 when nothing is, -1 (errno) when we cannot tell.
int occupied(const std::string& path) {
    struct stat sb;
    if (::lstat(path.c_str(), &sb) == 0) return 1;
    return errno == ENOENT ? 0 : -1;
}

bool present(const std::string& path) { return occupied(path) == 1; }

// 0, or -1 with errno; EEXIST when `to` exists.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two mean that the flag or the call is unsupported; EEXIST and the rest are final
    // answers for the caller.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system that cannot refuse to replace: look before renaming.
    if (int o = occupied(to); o != 0) {
        if (o == 1) errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

}  // namespace

MovedAside moveAside(const std::string& path) {
    const std::string stem = path + ".corrupt-" + timestamp();
    for (int n = 1; n < 1000; ++n) {
        const std::string to = n == 1 ? stem : stem + "-" + std::to_string(n);
        int o = occupied(to);
        // The first nonzero answer sticks and stops further lookups, so a -1 still has its own
        // errno when strerror reads it.
        for (const char* c : kStoreCompanions) o = o != 0 ? o : occupied(to + c);
        if (o < 0) return {{}, {}, std::strerror(errno)};
        if (o > 0) continue;
        if (renameNoReplace(path, to) != 0) {
            if (errno == EEXIST) continue;  // taken since we looked
            return {{}, {}, std::strerror(errno)};
        }
        MovedAside moved{to, {}, {}};
        for (const char* c : kStoreCompanions) {
            if (!present(path + c)) continue;
            // The database has its new name by now, so a companion that fails does not undo the
            // move: to stays set and error keeps the first failure only.
            if (renameNoReplace(path + c, to + c) == 0)
                moved.companions.emplace_back(c);
            else if (moved.error.empty())
                moved.error = path + c + " could not be moved: " + std::strerror(errno);
        }
        return moved;
    }
    return {{}, {}, "every name for it is taken"};
}

TemporaryCopy::TemporaryCopy(const std::string& path) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/transit-driver-store-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder: " + std::string(std::strerror(errno));
        return;
    }
    // Set only once the folder exists, since the destructor removes whatever folder_ names.
    folder_ = pattern;
    copy_ = folder_ + "/" + fs::path(path).filename().string();
    for (std::string suffix : {"", "-wal"}) {
        // The log is optional, but a missing database is not skipped: copy_file then fails and
        // error_ says so.
        if (!suffix.empty() && !present(path + suffix)) continue;
        std::error_code ec;
        fs::copy_file(path + suffix, copy_ + suffix, ec);
        // The copy keeps the original's mode; SQLite needs to write it.
        if (!ec) fs::permissions(copy_ + suffix, fs::perms::owner_read | fs::perms::owner_write, ec);
        if (ec) {
            error_ = "cannot copy " + path + suffix + ": " + ec.message();
            return;
        }
    }
}

TemporaryCopy::~TemporaryCopy() {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

}  // namespace eng
