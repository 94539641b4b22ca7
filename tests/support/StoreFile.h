#pragma once

// A store file in a folder of its own that does not exist yet, as on a first
// run, with the store's log lines collected.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/TempFolder.h"

namespace testing_support {

struct StoreFile {
    StoreFile() {
        log.addSink([this](const eng::LogRecord& r) {
            if (r.subsystem == "store") storeLines.emplace_back(r.text);
        });
    }
    std::unique_ptr<eng::KeyStore> open() { return eng::openKeyStore(path, log); }

    TempFolder folder;
    std::string dir = folder.file("data/transit-driver");
    std::string path = dir + "/store.db";
    eng::Log log;
    std::vector<std::string> storeLines;
};

// A store file at path holding entries, as an earlier run of the game left it.
inline void plantStore(const std::string& path, const std::map<std::string, eng::KeyStore::Value>& entries) {
    eng::Log log;
    auto store = eng::openKeyStore(path, log);
    store->transaction([&] {
        for (const auto& [key, value] : entries) {
            if (const int* i = std::get_if<int>(&value)) store->setInt(key, *i);
            else if (const float* f = std::get_if<float>(&value)) store->setFloat(key, *f);
            else store->setString(key, std::get<std::string>(value));
        }
    });
}

}  // namespace testing_support
