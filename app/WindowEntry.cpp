// The window module's one entry: the table the game calls it through.
#include "app/Window.h"
#include "app/WindowDriver.h"
#include "app/WindowModule.h"
#include "engine/backend/DesktopUrlOpener.h"

// C linkage keeps the name unmangled, because windowModule looks it up with dlsym as the string
// "td_window_module"; the two must change together.
extern "C" const app::WindowModule* td_window_module() {
    // Static, so the returned pointer stays valid after the call for as long as the module is
    // loaded.
    static const app::WindowModule table{
        [](app::GameSession& session, const app::WindowOptions& options) { return app::runWindowed(session, options); },
        [](app::GameSession& session, const app::WindowOptions& options) -> std::unique_ptr<app::scenario::FrameDriver> {
            auto driver = std::make_unique<app::WindowDriver>(session, options);
            // A null result tells the caller that no window opened; the failed driver is destroyed
            // here.
            if (!driver->ok()) return nullptr;
            return driver;
        },
        [](eng::Engine& engine) -> std::unique_ptr<eng::UrlOpener> {
            return std::make_unique<eng::DesktopUrlOpener>(engine);
        },
    };
    return &table;
}
