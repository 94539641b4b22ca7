#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace eng {

FolderLock::~FolderLock() { unlock(); }

void FolderLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_);  // the lock goes with the descriptor; the file stays for the next copy
    fd_ = -1;
}

bool FolderLock::tryLock(const std::string& folder) {
    unlock();
    owner_ = 0;
    error_.clear();
    const std::string path = folder + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n > 0) owner_ = std::strtol(text, nullptr, 10);
        ::close(fd);
        if (e != EWOULDBLOCK) error_ = "cannot lock " + path + ": " + std::strerror(e);
        return false;
    }
    // Who holds it, for the message of the next copy.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
    fd_ = fd;
    return true;
}

}  // namespace eng
