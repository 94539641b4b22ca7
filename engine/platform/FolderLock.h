#pragma once

// One running game per data folder: two copies writing the same saves each
// write from what they read, and one loses the other's coins.

#include <string>

namespace eng {

// An exclusive lock on a folder, held while the object lives and released
// by the system when the process ends in any way (a kill included). It is
// an advisory lock on a file in the folder ("transit-driver.lock", holding
// the owner's process id), so it binds every copy of the game, not other
// programs.
class FolderLock {
public:
    static constexpr const char* kFileName = "transit-driver.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting; false when another holds it (owner()
    // says who) or the lock file cannot be made (error() says why).
    bool tryLock(const std::string& folder);
    void unlock();

    bool held() const { return fd_ >= 0; }
    // The process id the holder wrote, 0 when unknown.
    long owner() const { return owner_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    long owner_ = 0;
    std::string error_;
};

}  // namespace eng
