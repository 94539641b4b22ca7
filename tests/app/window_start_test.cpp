// The game started in a window as a player starts it, through the start-up
// probe (first frame, then the main menu, then it quits): with the movie's
// libraries, and where they cannot be loaded, when the splash goes on
// without its clip and says so once.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

extern "C" {
#include <libavutil/version.h>
}

#include "tests/support/RunGame.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::shellQuoted;

TEST(WindowStart, ReachesTheMainMenuWithOrWithoutTheMovieLibraries) {
    struct Case {
        const char* what;
        bool brokenLibraries;
    } cases[] = {{"the libraries are there", false}, {"they cannot be loaded", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder dir;
        std::string env = "XDG_CONFIG_HOME=" + shellQuoted(dir.file("config")) + " TD_STARTUP_PROBE=" +
                          std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
        if (c.brokenLibraries) {
            // An empty file, found first under the name the player opens.
            std::ofstream(dir.file("libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)));
            env += " LD_LIBRARY_PATH=" + shellQuoted(dir.path());
        }
        auto run = testing_support::runShell(env + " " + shellQuoted(TD_GAME_BINARY) + " --data-dir " +
                                             shellQuoted(dir.file("data")));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.lines("probe first-frame").size(), 1u) << run.output;
        EXPECT_EQ(run.lines("probe main-menu").size(), 1u) << run.output;
        EXPECT_EQ(run.lines("[movie] no movie playback").size(), c.brokenLibraries ? 1u : 0u) << run.output;
    }
}

}  // namespace
