#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/MoviePlayer.h"

using namespace eng;

// Built with the player of a build made without the movie decoder (the
// browser's): every movie is skipped at once, said once a run, whether it
// was opened where it was asked or on a worker.
TEST(MoviePlayerWithoutDecoder, SkipsEveryMovieAndSaysSoOnce) {
    for (bool background : {false, true}) {
        Log log;
        Assets assets;
        assets.root = TD_SOURCE_DATA_DIR;
        std::vector<std::string> lines;
        log.addSink([&](const LogRecord& r) {
            if (r.subsystem == "movie") lines.emplace_back(r.text);
        });
        MoviePlayer player{assets, log};
        player.setPlaybackEnabled(true);
        player.setOpenInBackground(background);
        for (int i = 0; i < 2; ++i) {
            player.playFullScreenMovie("vorngames.mp4", Color::black(), MovieControlMode::Hidden);
            player.stop();
            EXPECT_FALSE(player.isPlaying());
            EXPECT_EQ(player.currentFrame().serial, 0u);
        }
        ASSERT_EQ(lines.size(), 1u) << "background " << background;
        EXPECT_EQ(lines[0], "no movie playback (no clip decoder in this build): vorngames.mp4 and any later movie "
                            "are skipped");
        EXPECT_EQ(player.played().size(), 2u);
    }
}
