#pragma once

#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace app {

// The game's log in the data folder: logs/transit-driver.log for this run,
// the previous runs kept as .1 (newest) to .N, the oldest dropped.
class LogFile {
public:
    static constexpr int kKeptRuns = 5;

    // Rotates the old files and opens a new one; false (and a reason in
    // error()) when the folder cannot be written — the game runs on without.
    bool open(const std::string& dataDir);
    void attach(eng::Log& log);
    void detach(eng::Log& log);
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::ofstream out_;
    std::string path_;
    std::string error_;
    int sinkId_ = 0;
};

}  // namespace app
