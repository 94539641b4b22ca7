#pragma once

#include <cstdint>

namespace eng {
class Engine;
}

namespace app {

// The start-up benchmark's view from inside the process. It starts the game
// with TD_STARTUP_PROBE set to the steady clock's nanoseconds when it
// spawned the process; the game then prints, on stdout,
//   probe first-frame MS libraries N   (the first frame shown)
//   probe main-menu MS                 (a window only: the main menu drawn)
// and quits. Unset, none of this runs.
namespace probe {

bool enabled();
// After each frame a host showed. The window passes true: the first frame
// is followed by the main menu, loaded at once and drawn, then the run ends.
void frameShown(eng::Engine& engine, bool window);
// Shared libraries mapped into the process now.
int loadedLibraries();
// With TD_MEMORY_PROBE set: prints "probe heap MB", the heap in use now
// (the window calls it as it closes, before anything is torn down).
void reportHeap();

}  // namespace probe
}  // namespace app
