/*
 * Steps the two fades frame by frame and compares their opacity with the timeline they must keep.
 * FadeToScene covers the screen, loads the named scene and uncovers it, keeping the target's name
 * in the store until the change is over; DefaultScreenFader goes black and clears again within one
 * scene, queueing calls that overlap. Both run on game time, so a time scale of zero holds them
 * where they are.
 */
#include <gtest/gtest.h>

#include "engine/fx/SceneFade.h"
#include "game/navigation/DefaultScreenFader.h"
#include "game/navigation/SceneFlow.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// MainMenu must be added first, since the constructor loads index 0. Its builder sets fader, which
// belongs to that scene and is set anew whenever MainMenu is loaded again.
struct Scenes : EngineFixture {
    Scenes() {
        addScene("MainMenu", [this](Scene& s) {
            fader = &s.createObject("dsf").addComponent<game::DefaultScreenFader>();
        });
        addScene("LevelSelection");
        engine.loadSceneNow(0);
        frames(1);
    }
    game::DefaultScreenFader* fader = nullptr;
};
}  // namespace

TEST(FadeToScene, CoversLoadsAfterHalfASecondAndUncovers) {
    Scenes f;
    game::FadeToScene(f.engine, "LevelSelection");
    EXPECT_EQ(f.store.getString("SceneToLoad"), "LevelSelection");
    SceneFader& overlay = SceneFader::instance(f.engine);
    EXPECT_TRUE(overlay.onTop());
    EXPECT_EQ(&overlay.gameObject().scene(), &f.engine.persistentScene()) << "the overlay survives loads";

    const double t0 = f.engine.time();
    std::uint64_t steps0 = f.engine.physicsSteps();
    float lastOpacity = 0;
    int loadFrame = -1;
    for (int i = 1; i <= 60; ++i) {
        f.frames(1);
        // The cover grows by 0.04 per physics step, not per frame: 10 steps give 0.4 and 25 give
        // 1. Counting the steps keeps the check exact in frames that run no step.
        int steps = int(f.engine.physicsSteps() - steps0);
        if (loadFrame < 0 && f.engine.activeScene().name() == "LevelSelection") {
            loadFrame = i;
            // The small allowance takes up rounding in the summed frame times. The next check
            // takes one frame off: 30 frames make 0.5 s, 29 only about 0.483 s, so the load came
            // neither early nor late.
            EXPECT_GE(f.engine.time() - t0, 0.5 - 1e-9);
            EXPECT_LT(f.engine.time() - t0 - 1.0 / 60.0, 0.5) << "loaded in the first frame past 0.5 s";
            EXPECT_NEAR(overlay.opacity(), 1.0f, 1e-5f);
        }
        if (loadFrame < 0) {
            EXPECT_NEAR(overlay.opacity(), std::min(1.0f, 0.04f * float(steps)), 1e-4f);
            EXPECT_GE(overlay.opacity(), lastOpacity);
        }
        lastOpacity = overlay.opacity();
    }
    EXPECT_EQ(loadFrame, 30);  // 0.5 s of 1/60 s frames
    // Uncovered 25 steps (0.5 s) later: the change is over.
    EXPECT_FLOAT_EQ(overlay.opacity(), 0.0f);
    EXPECT_FALSE(overlay.onTop());
    EXPECT_FALSE(f.store.hasKey("SceneToLoad"));
}

// A scene loaded straight away by index just after the fade's own load
// (before the overlay saw its scene come) is uncovered all the same.
TEST(FadeToScene, AnotherSceneLoadedRightAfterTheFadesOwnIsUncoveredToo) {
    Scenes f;
    game::FadeToScene(f.engine, "LevelSelection");
    SceneFader& overlay = SceneFader::instance(f.engine);
    // Stops in the very frame the fade's load shows, so that no frame runs before the next load.
    // The limit of 60 keeps a fade that never loads from hanging the test.
    for (int i = 0; i < 60 && f.engine.activeScene().name() != "LevelSelection"; ++i) f.frames(1);
    ASSERT_EQ(f.engine.activeScene().name(), "LevelSelection");
    ASSERT_TRUE(f.engine.loadSceneNow("MainMenu"));
    f.frames(60);
    EXPECT_FLOAT_EQ(overlay.opacity(), 0.0f);
    EXPECT_FALSE(overlay.onTop());
    EXPECT_FALSE(f.store.hasKey("SceneToLoad"));
}

TEST(FadeToScene, StandsStillWhileTimeIsStopped) {
    Scenes f;
    f.engine.setTimeScale(0);
    game::FadeToScene(f.engine, "LevelSelection");
    f.frames(120);
    EXPECT_EQ(f.engine.activeScene().name(), "MainMenu");
    EXPECT_FLOAT_EQ(SceneFader::instance(f.engine).opacity(), 0.0f);
    f.engine.setTimeScale(1);
    // One frame more than the 30 that make up the half second before the load.
    f.frames(31);
    EXPECT_EQ(f.engine.activeScene().name(), "LevelSelection");
}

// One second to black, one second held, one second to clear.
TEST(ScreenFader, BlackSequenceTimeline) {
    Scenes f;
    f.fader->myScreenFadeerFunction();
    // (seconds after the call, opacity)
    const std::pair<double, float> expected[] = {{0.5, 0.5f}, {1.0, 1.0f}, {1.5, 1.0f}, {2.0, 1.0f},
                                                 {2.5, 0.5f}, {3.0, 0.0f}, {4.0, 0.0f}};
    int done = 0;
    for (auto [t, o] : expected) {
        // Runs only the frames still lacking since the last row, so times count from the call: 1.5
        // s is frame 90, and with 60 done 30 more are run.
        f.frames(int(t * 60 + 0.5) - done);
        done = int(t * 60 + 0.5);
        EXPECT_NEAR(f.fader->opacity, o, 0.02f) << "at " << t << " s";
    }
    EXPECT_EQ(f.fader->color, Color::black());
}

TEST(ScreenFader, TwoCallsOneSecondApartGoBlackTwiceOverSixSeconds) {
    Scenes f;
    f.fader->myScreenFadeerFunction();
    f.seconds(1.0);
    f.fader->myScreenFadeerFunction();  // queued behind the first
    int blackSpells = 0;
    bool black = false;
    for (int i = 0; i < 6 * 60; ++i) {
        f.frames(1);
        // Counts each change from not black to black. As black starts out false, the first call's
        // spell, reached just before the loop, is counted too.
        bool nowBlack = f.fader->opacity > 0.999f;
        if (nowBlack && !black) ++blackSpells;
        black = nowBlack;
        if (i == 2 * 60 - 1) {
            EXPECT_NEAR(f.fader->opacity, 0.0f, 0.02f) << "clear at 3 s between the two";
        }
    }
    EXPECT_EQ(blackSpells, 2);
    EXPECT_NEAR(f.fader->opacity, 0.0f, 1e-6f);
}

TEST(ScreenFader, CallUnderStoppedTimeWaitsForTime) {
    Scenes f;
    f.engine.setTimeScale(0);
    f.fader->myScreenFadeerFunction();
    f.frames(90);
    EXPECT_FLOAT_EQ(f.fader->opacity, 0.0f);
    f.engine.setTimeScale(1);
    f.seconds(1.0);
    EXPECT_NEAR(f.fader->opacity, 1.0f, 1e-5f);
}
