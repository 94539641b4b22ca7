/*
 * Gives each run a fresh log file and copies the engine's log into it. Call open() first, as
 * attach() does nothing without an open file. Call detach() before this object goes, because the
 * sink holds a pointer to it.
 */
#include "app/LogFile.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace app {

bool LogFile::open(const std::string& dataDir) {
    std::error_code ec;
    fs::path dir = fs::path(dataDir) / "logs";
    fs::create_directories(dir, ec);
    fs::path base = dir / "transit-driver.log";
    auto numbered = [&base](int n) { return fs::path(base.string() + "." + std::to_string(n)); };
    fs::remove(numbered(kKeptRuns), ec);
    // Oldest first, so each name is free before a file moves into it: .4 to .5, then .3 to .4.
    for (int n = kKeptRuns - 1; n >= 1; --n)
        if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
    if (fs::exists(base, ec)) fs::rename(base, numbered(1), ec);
    out_.open(base, std::ios::out | std::ios::trunc);
    if (!out_) {
        error_ = "cannot write the log file " + base.string();
        return false;
    }
    path_ = base.string();
    return true;
}

void LogFile::attach(eng::Log& log) {
    if (!out_) return;
    sinkId_ = log.addSink([this](const eng::LogRecord& r) {
        std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        out_ << stamp << ' ';
        if (r.isGameLine()) out_ << r.text << '\n';
        else out_ << '[' << r.subsystem << "] " << r.text << '\n';
        // Flushed per record, so lines already logged survive a crash.
        out_.flush();
    });
}

void LogFile::detach(eng::Log& log) {
    if (sinkId_) log.removeSink(sinkId_);
    sinkId_ = 0;
}

}  // namespace app
