/*
 * Passes lines to the sinks and also keeps the game lines, both in order and as a count for each
 * exact text. That makes countEqual a lookup, while countStarting scans the whole list. Engine
 * lines are not kept.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

void Log::platform(std::string_view text) {
    platformLines_.emplace_back(text);
    ++counts_[platformLines_.back()];
    dispatch({{}, text});
}

void Log::engine(std::string_view subsystem, std::string_view text) {
    // An empty tag would mark this as a game line, so it becomes "engine".
    dispatch({subsystem.empty() ? std::string_view("engine") : subsystem, text});
}

int Log::addSink(Sink sink) {
    // Ids count up and are not reused, so removing an old id cannot hit a later sink.
    int id = nextSinkId_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

int Log::countEqual(std::string_view text) const {
    auto it = counts_.find(std::string(text));
    return it == counts_.end() ? 0 : it->second;
}

int Log::countStarting(std::string_view prefix) const {
    return static_cast<int>(std::count_if(platformLines_.begin(), platformLines_.end(),
        [prefix](const std::string& l) { return l.starts_with(prefix); }));
}

std::string Log::lastPlatformLine() const {
    return platformLines_.empty() ? std::string() : platformLines_.back();
}

void Log::clearHistory() {
    platformLines_.clear();
    counts_.clear();
}

void Log::dispatch(const LogRecord& rec) {
    // A sink may remove itself while we walk: iterate over a copy.
    auto sinks = sinks_;
    for (auto& [id, sink] : sinks) sink(rec);
}

}  // namespace eng
