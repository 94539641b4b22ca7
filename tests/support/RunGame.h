#pragma once

// Runs the game binary (or a shell line around it) in a child process and
// collects what it printed.

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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

// Where a game started by a test keeps its settings file: beside its data
// folder, never in the player's own configuration.
inline std::string configBeside(const std::string& dataDir) { return dataDir + "-config"; }

// The shell line that plays the game headless on dataDir for some seconds.
inline std::string headlessGameLine(const std::string& dataDir, double seconds = 2.0) {
    return "XDG_CONFIG_HOME=" + shellQuoted(configBeside(dataDir)) + " " + shellQuoted(TD_GAME_BINARY) +
           " --headless --data-dir " + shellQuoted(dataDir) + " --seconds " + std::to_string(seconds);
}

inline GameRun runGameHeadless(const std::string& dataDir, double seconds = 2.0) {
    return runShell(headlessGameLine(dataDir, seconds));
}

// Starts the game binary with args and the test's environment, where env
// ("NAME=value") takes the place of the same names; its output goes where
// the test's goes. -1 when it cannot be started.
inline pid_t spawnGameWith(std::vector<std::string> args, std::vector<std::string> env) {
    args.insert(args.begin(), TD_GAME_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::vector<std::string> given = env;
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        bool replaced = false;
        for (const std::string& g : given) replaced = replaced || var.substr(0, var.find('=') + 1) == g.substr(0, g.find('=') + 1);
        if (!replaced) env.push_back(var);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TD_GAME_BINARY, nullptr, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    return pid;
}

// The game on dataDir with args, its settings beside the data folder.
inline pid_t spawnGame(const std::string& dataDir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dataDir});
    return spawnGameWith(std::move(args), {"XDG_CONFIG_HOME=" + configBeside(dataDir)});
}

// The exit status, or -1 when the game is still running after the guard
// (a hang, not a measure of speed), in which case it is killed.
inline int waitWithGuard(pid_t pid, std::chrono::seconds guard = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + guard;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Kills and reaps a child the test leaves early (a failed assertion), so
// no game outlives its test.
struct KillOnExit {
    pid_t pid;
    explicit KillOnExit(pid_t p) : pid(p) {}
    ~KillOnExit() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    KillOnExit(const KillOnExit&) = delete;
    KillOnExit& operator=(const KillOnExit&) = delete;
};

}  // namespace testing_support
