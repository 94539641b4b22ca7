#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "engine/platform/Assets.h"
#include "engine/platform/MoviePlayer.h"
#include "tests/support/EngineFixture.h"

using namespace eng;

namespace {
struct Movie : testing_support::EngineFixture {
    Movie() {
        assets.root = TD_SOURCE_DATA_DIR;
        addScene("Splash");
        engine.loadSceneNow(0);
    }
    // Declared before the player, which is built from it: members are constructed in the order
    // they are declared.
    Assets assets;
    MoviePlayer player{assets, log};
};

// Red, green, blue of the picture's pixel at (x, y) from the top left.
std::array<int, 3> pixel(const MovieFrame& f, int x, int y) {
    // Rows are packed without padding, four bytes a pixel. In a picture 640 wide, (255, 150)
    // starts at byte (150 * 640 + 255) * 4 = 385020. The caller keeps x and y inside the picture;
    // the fourth byte is dropped.
    const std::uint8_t* p = f.rgba + (std::size_t(y) * std::size_t(f.width) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}
}  // namespace

// The intro: a few seconds of the studio's logo, in step with the time the
// host hands over, over black, not cut short by a tap.
TEST(MoviePlayer, PlaysTheIntroInStepWithTimeAndIgnoresTaps) {
    Movie f;
    f.player.setPlaybackEnabled(true);
    f.player.playFullScreenMovie("vorngames.mp4", Color::black(), MovieControlMode::Hidden);
    ASSERT_TRUE(f.player.isPlaying());
    MovieFrame first = f.player.currentFrame();
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 360);
    EXPECT_EQ(first.serial, 1u);
    EXPECT_LT(pixel(first, 255, 150)[0], 40) << "fades in from black";

    // Pictures are counted by changes of the serial, not by host frames: 90 frames at 60 a second
    // cover 1.5 s, in which a movie of 30 pictures a second moves on about 45 times.
    std::uint64_t lastSerial = first.serial;
    int newPictures = 0;
    const int framesBefore = int(f.engine.frameCount());
    for (int i = 0; i < 90; ++i) {  // 1.5 s at 60 frames a second
        if (i == 30) f.engine.input().queuePointer({1, PointerAction::Down, {100, 100}, true});
        ASSERT_TRUE(f.player.hostFrame(f.engine, 1.0 / 60.0));
        if (f.player.currentFrame().serial != lastSerial) ++newPictures;
        lastSerial = f.player.currentFrame().serial;
    }
    EXPECT_NEAR(newPictures, 45, 2) << "a 30 pictures a second movie over 1.5 s";
    EXPECT_EQ(int(f.engine.frameCount()), framesBefore) << "the game waits while the movie plays";
    auto logo = pixel(f.player.currentFrame(), 255, 150);  // in the emblem's frame
    EXPECT_GT(logo[0], 200);
    EXPECT_GT(logo[1], 130);
    EXPECT_LT(logo[2], 80);

    // The 1.5 s already played and at most 100 frames (1.67 s) more exceed the movie's 3 s. The
    // limit keeps a movie that does not end from hanging the test.
    for (int i = 0; i < 100 && f.player.isPlaying(); ++i) f.player.hostFrame(f.engine, 1.0 / 60.0);
    EXPECT_FALSE(f.player.isPlaying());
    EXPECT_NEAR(f.player.position(), 3.0, 0.05);
    EXPECT_FALSE(f.player.hostFrame(f.engine, 1.0 / 60.0)) << "the game's frames run again";
}

TEST(MoviePlayer, SkippedWithoutPlaybackOrWhenTheFileCannotBePlayed) {
    struct Case {
        bool playback;
        const char* file;
        const char* logged;  // start of the engine line, or "" for none
    } cases[] = {
        {false, "vorngames.mp4", ""},
        {true, "missing.mp4", "cannot play "},
        {true, "../settings.toml", "refused the movie name"},
    };
    for (const Case& c : cases) {
        Movie f;
        std::vector<std::string> lines;
        f.log.addSink([&](const LogRecord& r) {
            if (r.subsystem == "movie") lines.emplace_back(r.text);
        });
        f.player.setPlaybackEnabled(c.playback);
        f.player.playFullScreenMovie(c.file, Color::black(), MovieControlMode::Hidden);
        EXPECT_FALSE(f.player.isPlaying()) << c.file;
        // The name is recorded even though nothing plays: the list tells what was asked for, not
        // what was seen.
        EXPECT_EQ(f.player.played(), std::vector<std::string>{c.file});
        if (*c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.file;
            EXPECT_TRUE(lines[0].starts_with(c.logged)) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// A window holds a movie's opening until its own first frame is shown: the
// game waits on the background meanwhile, and the clip then starts at its
// beginning. A movie stopped while held is never opened.
TEST(MoviePlayer, AHeldMovieWaitsOnTheBackgroundAndStartsAtItsBeginningOnceReleased) {
    Movie f;
    f.player.setPlaybackEnabled(true);
    f.player.setOpenInBackground(true);
    f.player.holdOpening(true);
    f.player.playFullScreenMovie("vorngames.mp4", Color::black(), MovieControlMode::Hidden);
    const int framesBefore = int(f.engine.frameCount());
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(f.player.isPlaying());
        ASSERT_TRUE(f.player.hostFrame(f.engine, 1.0 / 60.0)) << "the game waits while the movie is held";
    }
    EXPECT_EQ(f.player.currentFrame().serial, 0u) << "nothing is decoded while held";

    f.player.holdOpening(false);
    // The worker opens it: the host's frames go on showing the background until then.
    for (int i = 0; i < 2000 && f.player.currentFrame().serial == 0; ++i) {
        ASSERT_TRUE(f.player.hostFrame(f.engine, 1.0 / 60.0));
        if (f.player.currentFrame().serial == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(f.player.currentFrame().serial, 1u);
    EXPECT_EQ(f.player.position(), 0.0) << "the clip's clock starts when its first picture shows";
    EXPECT_EQ(int(f.engine.frameCount()), framesBefore);
    f.player.stop();

    f.player.holdOpening(true);
    f.player.playFullScreenMovie("vorngames.mp4", Color::black(), MovieControlMode::Hidden);
    f.player.stop();
    EXPECT_FALSE(f.player.isPlaying());
    f.player.holdOpening(false);
    EXPECT_FALSE(f.player.isPlaying()) << "a stopped movie is not opened on release";
    EXPECT_FALSE(f.player.hostFrame(f.engine, 1.0 / 60.0));
    EXPECT_EQ(f.player.played().size(), 2u);
}

TEST(MoviePlayer, ATapEndsAMovieThatCancelsOnInput) {
    Movie f;
    f.player.setPlaybackEnabled(true);
    f.player.playFullScreenMovie("vorngames.mp4", Color::black(), MovieControlMode::CancelOnInput);
    // Queued before the host frame, since the player looks at the pointers while it runs that
    // frame.
    f.engine.input().queuePointer({1, PointerAction::Down, {100, 100}, true});
    f.player.hostFrame(f.engine, 1.0 / 60.0);
    EXPECT_FALSE(f.player.isPlaying());
}
