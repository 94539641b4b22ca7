#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// One line of the log. Game lines (the scripts' fixed diagnostic texts) have
// an empty subsystem and are written exactly as given; engine lines carry a
// subsystem tag such as "store" or "physics".
struct LogRecord {
    std::string_view subsystem;
    std::string_view text;
    bool isGameLine() const { return subsystem.empty(); }
};

// Where every line of the game goes: the engine's tagged lines and the
// scripts' plain ones reach each sink (the terminal, the log file, a test's
// recorder).
class Log {
public:
    using Sink = std::function<void(const LogRecord&)>;

    // The platform log of the game's scripts: plain fixed texts, no levels.
    void platform(std::string_view text);
    // An engine message, tagged with its subsystem.
    void engine(std::string_view subsystem, std::string_view text);

    // Sinks see every line; the host installs them (terminal, file).
    int addSink(Sink sink);
    void removeSink(int id);

    // Game lines so far, for the scenario runner and the tests.
    const std::vector<std::string>& platformLines() const { return platformLines_; }
    int countEqual(std::string_view text) const;
    int countStarting(std::string_view prefix) const;
    std::string lastPlatformLine() const;
    void clearHistory();

private:
    void dispatch(const LogRecord& rec);
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
    std::vector<std::string> platformLines_;
    std::unordered_map<std::string, int> counts_;
};

}  // namespace eng
