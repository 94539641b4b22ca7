// The browser build links the window's code with the rest of the game
// (there is nothing to open at run time): the window module's table is the
// one app/WindowEntry.cpp makes, always there.
#include "app/GameSession.h"
#include "app/WindowModule.h"

namespace app {

const WindowModule* windowModule(std::string& problem) {
    problem.clear();
    return td_window_module();
}

const WindowModule* openWindows(GameSession&) { return td_window_module(); }

}  // namespace app
