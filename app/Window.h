#pragma once

#include "app/GameSession.h"

namespace app {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

// Runs the game in a window until the player quits. Returns the exit code.
int runWindowed(GameSession& session, const WindowOptions& options);

}  // namespace app
