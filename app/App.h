#pragma once

namespace app {

// The game's front door: parses the command line and runs the game in a
// window, headless, or under a script. Returns the process exit code.
int run(int argc, char** argv);

}  // namespace app
