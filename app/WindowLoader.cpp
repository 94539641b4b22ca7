/*
 * Finds the window module's shared library near the executable, loads it at run time and hands out
 * its function table. The search runs once per process; its result, or the reason it failed, is
 * kept for later calls.
 */
#include <dlfcn.h>

#include <filesystem>

#include "app/GameSession.h"
#include "app/WindowModule.h"

#ifndef TD_WINDOW_MODULE_DIR
#define TD_WINDOW_MODULE_DIR "lib/transit-driver"
#endif

namespace app {

namespace {
constexpr const char* kModuleFile = "transit-driver-window.so";
}

const WindowModule* windowModule(std::string& problem) {
    // Declared before module, whose initializer writes it; static, so later calls report the same
    // reason.
    static std::string why;
    static const WindowModule* const module = []() -> const WindowModule* {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        // Beside the binary in a build tree; installed, in the prefix's
        // library folder.
        const fs::path places[] = {exe.parent_path() / kModuleFile,
                                   exe.parent_path().parent_path() / TD_WINDOW_MODULE_DIR / kModuleFile};
        // With the default folder, /usr/bin/game looks in /usr/bin, then in
        // /usr/lib/transit-driver. The first file that exists decides: if it fails to load, the
        // next place is not tried.
        for (const fs::path& p : places) {
            if (!fs::exists(p, ec)) continue;
            // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its
            // first call. The handle stays open because the table lives in the module.
            void* handle = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                why = dlerror();
                return nullptr;
            }
            auto entry = reinterpret_cast<const WindowModule* (*)()>(dlsym(handle, "td_window_module"));
            if (!entry) {
                why = p.string() + " is not the game's window module";
                return nullptr;
            }
            return entry();
        }
        why = std::string("no ") + kModuleFile + " beside " + exe.parent_path().string() + " or in " +
              (exe.parent_path().parent_path() / TD_WINDOW_MODULE_DIR).string();
        return nullptr;
    }();
    problem = why;
    return module;
}

const WindowModule* openWindows(GameSession& session) {
    std::string problem;
    const WindowModule* m = windowModule(problem);
    if (!m) session.log().engine("window", "no window: " + problem + " (--headless runs without one)");
    return m;
}

}  // namespace app
