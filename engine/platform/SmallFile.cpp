/*
 * Opens a path without waiting, checks on the open descriptor that it is a regular file within the
 * limit, then reads it into a string. Failures come back as short phrases in error, worded by
 * kindOf and megabytes, with text left empty.
 */
#include "engine/platform/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is not a regular file (a named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is not a regular file (a device)";
    if (S_ISSOCK(mode)) return "is not a regular file (a socket)";
    return "is not a regular file";
}

// Rounds up, so a file one byte over a 4 MB limit is told as 5 MB and not as the 4 MB it exceeds.
std::string megabytes(std::size_t bytes) {
    return std::to_string((bytes + (std::size_t(1) << 20) - 1) >> 20) + " MB";
}

}  // namespace

SmallFile readSmallFile(const std::string& path, std::size_t limit) {
    SmallFile f;
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) {
            f.missing = true;
            f.error = "does not exist";
        } else if (e == ELOOP) {
            f.error = "is a loop of symbolic links";
        } else {
            f.error = std::string("cannot be read: ") + std::strerror(e);
        }
        return f;
    }
    struct stat sb {};
    // Asking the descriptor and not the path means the file checked is the one read below, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &sb) != 0) {
        f.error = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(sb.st_mode)) {
        f.error = kindOf(sb.st_mode);
    } else if (std::size_t(sb.st_size) > limit) {
        f.error = "is larger than " + megabytes(limit) + " (" + megabytes(std::size_t(sb.st_size)) + ")";
    } else {
        // The size can be wrong (a file of /proc says 0, a log grows): read
        // up to one byte past the limit and judge by what came.
        std::string text(std::size_t(sb.st_size) + 1, '\0');
        std::size_t got = 0;
        while (got <= limit) {
            // Doubles the buffer but stops at limit + 1: with limit 10 and a reported size of 0 it
            // grows 1, 2, 4, 8, 11.
            if (got == text.size()) text.resize(std::min(limit + 1, text.size() * 2));
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                f.error = std::string("cannot be read: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += std::size_t(n);
        }
        // got reaches limit + 1 when there was a byte too many; a file of exactly limit bytes ends
        // at n == 0 instead.
        if (f.error.empty() && got > limit) f.error = "is larger than " + megabytes(limit);
        if (f.error.empty()) {
            text.resize(got);
            f.text = std::move(text);
        }
    }
    ::close(fd);
    return f;
}

}  // namespace eng
