#pragma once

// Runs the game binary (or a shell line around it) in a child process and
// collects what it printed.

#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct GameRun {
    int exitCode = -1;    // -1 when it did not exit by itself
    std::string output;   // stdout and stderr together

    // Lines that begin with prefix.
    std::vector<std::string> lines(const std::string& prefix) const {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string l; std::getline(in, l);)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// A word for sh, in single quotes.
inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline GameRun runShell(const std::string& line) {
    GameRun r;
    FILE* p = ::popen((line + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = ::fread(buf.data(), 1, buf.size(), p)) > 0;) r.output.append(buf.data(), n);
    const int status = ::pclose(p);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

// The game headless on dataDir for a few seconds of play.
inline GameRun runGameHeadless(const std::string& dataDir, double seconds = 2.0) {
    return runShell(shellQuoted(TD_GAME_BINARY) + " --headless --data-dir " + shellQuoted(dataDir) + " --seconds " +
                    std::to_string(seconds));
}

}  // namespace testing_support
