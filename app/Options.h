#pragma once

#include <optional>
#include <string>

namespace app {

// Longest headless run (--seconds), about eleven days, and largest monkey
// run (--events): far beyond any real use, and far from the ends of the
// frame and event counters.
inline constexpr double kMaxSeconds = 1e6;
inline constexpr double kMaxEvents = 1e9;

// Everything the command line can say. Parsed in CommandLine.cpp only.
struct Options {
    // game
    std::string dataDir;       // empty: $XDG_DATA_HOME/transit-driver (or ~/.local/share/...)
    std::string settingsFile;  // empty: $XDG_CONFIG_HOME/transit-driver/settings.toml
    std::string assetsDir;     // empty: found next to the binary or in the source tree
    std::string input;         // "touch" or "axes"; empty: the settings file decides

    // window
    int windowWidth = 0;       // 0: from settings
    int windowHeight = 0;
    bool fullscreen = false;

    // testing
    bool headless = false;
    std::string script;        // scenario file
    double seconds = 0.0;      // headless run length without a script; 0: until the game quits
    bool walk = false;         // load each scene of the build list in turn and report it
    bool testGround = false;   // start on the driving test ground instead of the splash
    bool inspector = false;    // show the debug overlay from the start (F1 toggles it)
    bool monkey = false;       // seeded random play (--monkey SEED)
    unsigned long long monkeySeed = 0;
    long monkeyEvents = 10000;  // events of a monkey run
    bool trace = false;        // monkey: print each event

    // demo: the driver bot plays
    bool autoplay = false;
    int level = 0;             // --level N: that level only; 0: every level (also --all-levels)
    bool allLevels = false;
    int bus = -1;              // garage slot the bot drives; -1: the stored choice
    unsigned seed = 0;         // varies the bot's style repeatably; 0: its own style
    bool showVersion = false;
};

// Parses argv. On a mistake prints the usage line and the problem to stderr
// and returns nullopt with exitCode 2; on --help/--version prints and
// returns nullopt with exitCode 0.
std::optional<Options> parseCommandLine(int argc, char** argv, int& exitCode);

}  // namespace app
