#pragma once

// The window and what only it needs (SDL, GL, the mixer, fonts, images)
// build into a module of their own that the game opens when it first asks
// for a window: a headless run, a test script or --version then loads none
// of those libraries (about 90 of them, with what they pull in). The
// module's code calls back into the game's, which the executable exports.

#include <memory>
#include <string>

namespace eng {
class Engine;
class UrlOpener;
}  // namespace eng

namespace app {

class GameSession;
struct WindowOptions;
namespace scenario {
class FrameDriver;
}

struct WindowModule {
    // runWindowed() of app/Window.h.
    int (*runWindowed)(GameSession& session, const WindowOptions& options);
    // A scenario's frames in a window (app/WindowDriver.h); null when the
    // window cannot open (the log says why).
    std::unique_ptr<scenario::FrameDriver> (*openWindowDriver)(GameSession& session, const WindowOptions& options);
    // The desktop's opener of links (engine/backend/DesktopUrlOpener.h).
    std::unique_ptr<eng::UrlOpener> (*desktopUrlOpener)(eng::Engine& engine);
};

// The module, opened at the first call; null when it cannot be, with the
// reason in problem.
const WindowModule* windowModule(std::string& problem);
// The same, saying on the session's log why there is no window.
const WindowModule* openWindows(GameSession& session);

}  // namespace app

// What the module exports: its table.
extern "C" const app::WindowModule* td_window_module();
