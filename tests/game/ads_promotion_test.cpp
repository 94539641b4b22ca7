/*
 * Exercises the cross-promotion button and the splash scene. The button tests load a scene with
 * one canvas, call the press handler directly, and compare the icon, the recorded link and the
 * stored position, which carries over from press to press and from load to load. The splash tests
 * load the game's build list or run the front end, and check the movie, the time scale and the
 * music that lasts into the main menu. Links go to a recording opener, so a press leaves a record
 * and opens nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Assets.h"
#include "engine/platform/Device.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/ui/Widgets.h"
#include "game/ads/OtherGames.h"
#include "game/ads/VornGameScript.h"
#include "game/navigation/SceneFlow.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/OtherGamesButton.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameConstantLocal.h"
#include "tests/game/frontend_support.h"
#include "tests/support/EngineFixture.h"

namespace {

// A scene with the cross-promotion button on its canvas, the list given.
struct Promotion : testing_support::EngineFixture {
    explicit Promotion(std::vector<game::GamesData> games = game::studioOtherGames()) {
        engine.provide<eng::UrlOpener>(&urls);
        // The list is captured by value because the scene is built when start loads it, after the
        // constructor's parameter is gone. Setting it here puts it in place before the script's
        // first frame.
        addScene("Menu", [this, games](eng::Scene& scene) {
            eng::GameObject& canvas = game::ui::makeCanvas(scene, "Canvas");
            button = &game::buildOtherGamesButton(canvas, nullptr);
            button->getComponent<game::OtherGames>()->otherGamesData = games;
        });
    }
    // The frame after loading lets the script choose its icon. Calling this again stands for a new
    // run of the game: the scene is rebuilt while the store keeps its values.
    void start() {
        engine.loadSceneNow(0);
        frames(1);
    }
    game::OtherGames& script() { return *button->getComponent<game::OtherGames>(); }
    std::string icon() { return button->child(0)->getComponent<eng::ui::Image>()->sprite; }
    eng::GameObject* button = nullptr;
    eng::RecordingUrlOpener urls;
};

}  // namespace

// Fresh install: presses open entries 0, 1, 2, 0, 1; the icon shown is always
// that of the entry the next press opens; the position survives restarts.
TEST(OtherGames, CyclesThroughTheListOneGamePerPress) {
    const auto games = game::studioOtherGames();
    // The cycle below is written for three entries, so a list of another length stops the test
    // here.
    ASSERT_EQ(games.size(), 3u);
    Promotion f;
    f.start();
    for (int press = 0; press < 5; ++press) {
        const auto& next = games[std::size_t(press % 3)];
        EXPECT_EQ(f.icon(), next.icon) << "press " << press;
        f.script().otherGames();
        EXPECT_EQ(f.urls.opened().back(), "market://details?id=" + next.link);
        // What is stored is the entry for the next press. After the third press, with press at 2,
        // it is (2 + 1) % 3 = 0 and the cycle starts over.
        EXPECT_EQ(f.store.getInt("OtherGames"), (press + 1) % 3);
    }
    f.start();  // a later run of the game
    // Five presses leave (4 + 1) % 3 = 2 in the store, so the third game's icon comes up after the
    // reload.
    EXPECT_EQ(f.icon(), games[2].icon);
}

TEST(OtherGames, AStoredPositionOutsideTheListShowsTheFirstGame) {
    // The first index past the end, one further out, and one below zero.
    for (int stored : {3, 7, -1}) {
        Promotion f;
        int reports = 0;
        // Added before start, so that a report made while the scene loads is counted too.
        f.log.addSink([&reports](const eng::LogRecord& r) { reports += r.text.find("outside the list") != std::string::npos; });
        f.store.setInt("OtherGames", stored);
        f.start();
        EXPECT_EQ(f.icon(), game::studioOtherGames()[0].icon) << stored;
        f.script().otherGames();
        EXPECT_EQ(f.urls.opened().back(), "market://details?id=" + game::studioOtherGames()[0].link);
        // The bad value counts as position 0, so the press opens the first game and stores 1, not
        // the bad value plus one.
        EXPECT_EQ(f.store.getInt("OtherGames"), 1) << "the next press writes a good position";
        EXPECT_EQ(reports, 1) << "reported once";
    }
}

TEST(OtherGames, WithNothingToPromoteThereIsNoButton) {
    Promotion f(std::vector<game::GamesData>{});
    f.start();
    // The button object itself is switched off, so no icon or link is looked up in an empty list.
    EXPECT_FALSE(f.button->activeSelf());
    EXPECT_EQ(f.store.getInt("OtherGames"), 0);
}

TEST(OtherGames, TheStudiosGamesHaveTheirIconsInTheData) {
    for (const auto& g : game::studioOtherGames()) {
        // Looks in the source data folder, so a game added to the list without its picture fails
        // here.
        EXPECT_TRUE(std::filesystem::exists(std::string(TD_SOURCE_DATA_DIR) + "/ui/" + g.icon + ".svg")) << g.icon;
        EXPECT_TRUE(g.link.starts_with("com.vorngames.")) << g.link;
    }
}

// The splash plays the intro movie full screen in the hidden mode (black
// behind, no controls, a touch does not end it), at game time scale 1.
TEST(VornGameScript, PlaysTheIntroMovieFullScreenAtTimeScaleOne) {
    testing_support::EngineFixture f;
    game::GameConstantLocal::resetToDefaults();
    eng::Assets assets{TD_SOURCE_DATA_DIR};
    eng::MoviePlayer movies(assets, f.log);
    f.engine.provide<eng::MoviePlayer>(&movies);
    f.engine.setBuildList(game::buildList());
    // Starts from stopped time, so the 1.0 at the end has to come from the splash itself.
    f.engine.setTimeScale(0);
    f.engine.loadSceneNow(0);
    f.frames(1);
    EXPECT_EQ(movies.played(), std::vector<std::string>{"vorngames.mp4"});
    EXPECT_EQ(movies.background(), eng::Color::black());
    EXPECT_EQ(f.engine.timeScale(), 1.0);
}

// Both ways out of the splash start the menu music, which outlives the
// splash scene.
TEST(VornGameScript, TheMenuMusicStartsAndSurvivesTheSplash) {
    // With the sibling game installed the splash goes on to the menu unaided; without it, the
    // house ad comes up and has to be closed first.
    for (bool installed : {true, false}) {
        frontend_test::Game g;
        g.installSibling(installed);
        g.load(game::scenes::SplashListName);
        if (!installed) {
            // The house ad appears after a delay, so the test waits before looking for it.
            g.seconds(3.5);
            auto& splash = g.script<game::VornGameScript>();
            ASSERT_TRUE(splash.localAd->activeInHierarchy());
            g.tap("Canvas/LocalAd/Close");
        }
        ASSERT_TRUE(g.reaches(game::scenes::MainMenu)) << installed;
        // Looked up once the main menu is reached, when an ordinary object of the splash scene
        // would be gone.
        eng::GameObject* music = g.engine.find("MenuSound");
        ASSERT_NE(music, nullptr) << installed;
        EXPECT_TRUE(music->getComponent<eng::AudioSource>()->isPlaying());
        // Closing the house ad must not count as a press on it.
        EXPECT_EQ(g.urls.opened().size(), 0u);
    }
}
