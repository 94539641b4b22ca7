#pragma once

// A store file in a folder of its own that does not exist yet, as on a first
// run, with the store's log lines collected.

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

}  // namespace testing_support
