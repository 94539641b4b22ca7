#pragma once

// The store's file operations that must never lose a file: moving a bad store
// aside, and reading a store from a copy when its own folder is off limits.

#include <array>
#include <string>
#include <vector>

namespace eng {

// The files SQLite keeps beside a database; they belong to it and go where
// it goes.
inline constexpr std::array<const char*, 3> kStoreCompanions = {"-wal", "-shm", "-journal"};

// What moveAside did.
struct MovedAside {
    std::string to;                       // the new name; empty when nothing moved
    std::vector<std::string> companions;  // the suffixes moved along with it
    std::string error;                    // why the move (or part of it) failed
};

// Renames path to "<path>.corrupt-YYYYMMDD-HHMMSS" (local time), with "-2",
// "-3"... added while that name or one of its companions' is taken, and
// moves its companions along. Never replaces an existing file.
MovedAside moveAside(const std::string& path);

// A copy of a database and its write-ahead log in a new temporary folder,
// removed again with the copy.
class TemporaryCopy {
public:
    explicit TemporaryCopy(const std::string& path);
    ~TemporaryCopy();
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& path() const { return copy_; }
    const std::string& error() const { return error_; }

private:
    std::string folder_;
    std::string copy_;
    std::string error_;
};

}  // namespace eng
