#pragma once

// Reading the small files a player or a designer may point the game at
// (settings, data files, scenario scripts), which need not be what they
// seem: a named pipe would block the game before its first frame, a device
// such as /dev/zero never ends, a link may loop.

#include <cstddef>
#include <string>

namespace eng {

// Larger than any settings, data or script file of the game by far.
inline constexpr std::size_t kSmallFileLimit = std::size_t(4) << 20;  // bytes

struct SmallFile {
    std::string text;
    // Empty when read, else what was wrong in a few words: "does not exist",
    // "is a loop of symbolic links", "is a folder", "is not a regular file
    // (a named pipe)", "is larger than 4 MB", "cannot be read: ...".
    std::string error;
    bool missing = false;  // nothing at all is there (a dangling link counts)
    bool ok() const { return error.empty(); }
};

// The whole of the regular file at path, of at most limit bytes. Never
// blocks on what is not a regular file, and reads no more than limit + 1
// bytes of one that grows while it is read.
SmallFile readSmallFile(const std::string& path, std::size_t limit = kSmallFileLimit);

}  // namespace eng
