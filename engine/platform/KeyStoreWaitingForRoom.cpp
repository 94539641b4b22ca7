#include "engine/platform/KeyStoreWaitingForRoom.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

KeyStoreWaitingForRoom::KeyStoreWaitingForRoom(std::string path, std::map<std::string, Value> entries,
                                               std::string problem, Log& log)
    : path_(std::move(path)), log_(log), memory_(entries), problem_(std::move(problem)) {
    reportSaveState(SaveTrouble::DiskFull);
}

KeyStoreWaitingForRoom::~KeyStoreWaitingForRoom() {
    // A last try: the room may be there by now. (Nothing changed, nothing to
    // try: a store made by a retry that found the disk still full ends here.)
    if (!file_ && !changed_.empty() && !retry())
        log_.engine("store", std::to_string(changed_.size()) + " change" + (changed_.size() == 1 ? "" : "s") +
                                 " kept in memory could not be written to " + path_ +
                                 " before the game closed: the disk is still full");
}

void KeyStoreWaitingForRoom::changed(std::string_view key) {
    if (file_) {
        // The real store reports its own troubles from now on.
        if (file_->saveState().serial != fileSerial_) {
            fileSerial_ = file_->saveState().serial;
            reportSaveState(file_->saveState().trouble, file_->saveState().detail);
        }
        return;
    }
    changed_.insert(std::string(key));
    if (depth_ == 0) retry();
}

void KeyStoreWaitingForRoom::setInt(std::string_view key, int value) {
    now().setInt(key, value);
    changed(key);
}

void KeyStoreWaitingForRoom::setFloat(std::string_view key, float value) {
    now().setFloat(key, value);
    changed(key);
}

void KeyStoreWaitingForRoom::setString(std::string_view key, std::string_view value) {
    now().setString(key, value);
    changed(key);
}

void KeyStoreWaitingForRoom::deleteKey(std::string_view key) {
    now().deleteKey(key);
    changed(key);
}

void KeyStoreWaitingForRoom::transaction(const std::function<void()>& writes) {
    if (file_) {
        file_->transaction(writes);
        changed({});
        return;
    }
    // The writes land in memory through this store, each noting its key;
    // an exception undoes them in memory and leaves the notes harmless.
    ++depth_;
    try {
        memory_.transaction(writes);
    } catch (...) {
        --depth_;
        throw;
    }
    if (--depth_ == 0) retry();
}

bool KeyStoreWaitingForRoom::retry() {
    if (depth_ > 0) return false;
    if (file_) {
        const bool ok = file_->retry();
        changed({});
        return ok;
    }
    // Quietly: a disk still full would say so every few seconds.
    Log attempt;
    std::vector<std::string> said;
    attempt.addSink([&said](const LogRecord& r) { said.emplace_back(r.text); });
    std::unique_ptr<KeyStore> fresh = openKeyStore(path_, attempt);
    if (!fresh->persistent()) return false;
    fresh->transaction([&] {
        for (const std::string& key : changed_) {
            const auto v = memory_.value(key);
            if (!v) fresh->deleteKey(key);
            else if (const int* i = std::get_if<int>(&*v)) fresh->setInt(key, *i);
            else if (const float* f = std::get_if<float>(&*v)) fresh->setFloat(key, *f);
            else fresh->setString(key, std::get<std::string>(*v));
        }
    });
    if (!fresh->persistent()) return false;
    for (const std::string& line : said) log_.engine("store", line);
    log_.engine("store", "saving again: there is room, and the " + std::to_string(changed_.size()) + " change" +
                             (changed_.size() == 1 ? "" : "s") + " kept in memory meanwhile are written to " + path_);
    changed_.clear();
    file_ = std::move(fresh);
    fileSerial_ = file_->saveState().serial;
    reportSaveState(file_->saveState().trouble, file_->saveState().detail);
    return true;
}

}  // namespace eng
