#pragma once

#include "app/GameSession.h"

namespace app {

inline constexpr double kHeadlessFrame = 1.0 / 60.0;  // real seconds per headless frame

// Runs the started game without a window for the given real seconds (0:
// until it quits, or SIGTERM, SIGINT or SIGHUP comes), printing each scene
// it enters. Returns the exit code.
int runHeadless(GameSession& session, double seconds);

// Loads each scene of the build list in turn, runs it for a second and
// prints its name and what it shows. Returns 0 when every scene loaded.
int walkScenes(GameSession& session);

}  // namespace app
