// Temporary: the SQLite store replaces this file.
#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"

namespace eng {
std::unique_ptr<KeyStore> openKeyStore(const std::string&, Log&) { return std::make_unique<MemoryKeyStore>(); }
}  // namespace eng
