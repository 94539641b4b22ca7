/*
 * Loads the main menu scene in a test engine and checks what a start of the menu does with the
 * stored keys, and what its buttons do to quality, volume, coins, links and scene changes. A test
 * builds its own fixture, writes the keys it needs, and then calls load(), whose first frame is
 * where the menu takes them up. After that it taps controls by path and reads back both the engine
 * state and the store. The flags in AdsManagerVN and GameConstantLocal are class-wide and reset by
 * the fixture's constructor, so a test must set them after building its fixture.
 */
#include <cmath>

#include "engine/render/QualitySettings.h"
#include "game/frontend/MainMenu.h"
#include "game/state/GameSettings.h"
#include "game/state/Keys.h"
#include "tests/game/frontend_support.h"

using namespace eng;
using frontend_test::Game;
using game::AdsManagerVN;
using game::GameConstantLocal;
using game::MainMenu;

namespace {
constexpr const char* kSettings = "Canvas/SettingScreen/Frame/";

// A menu past the consent question, so its buttons can be reached.
struct Menu : Game {
    Menu() { store.setInt("PolicyStatus", 1); }
    // The panel has to be opened before its controls are tapped: tap() fails on an object that is
    // not active in the hierarchy.
    void openSettings() {
        load("MainMenu");
        tap("Canvas/Settings");
    }
    int quality() { return engine.system<QualitySettings>().level(); }
    // at() also finds hidden objects, so the position can be read right after load(), while the
    // settings panel is still closed.
    int dropdown() { return at(std::string(kSettings) + "GraphicLevel").getComponent<ui::Dropdown>()->value(); }
    float volume() { return engine.system<AudioGlobal>().volume(); }
    // Asks for activeSelf, not activeInHierarchy: after a plain load() the panel around the
    // indicator is closed, and activeInHierarchy would be false whatever the mute state is.
    bool muteShown() { return at(std::string(kSettings) + "Sound/SoundOff").activeSelf(); }
    int clicks() { return at("ButtonSound").getComponent<AudioSource>()->playCount(); }
};
}  // namespace

TEST(MainMenu, FirstStartGrantsCoinsAndFullVolumeOnce) {
    Menu g;
    g.load("MainMenu");
    EXPECT_EQ(g.store.getInt("CurrentCash"), 20000);
    EXPECT_EQ(g.store.getFloat("MasterVolume"), 1.0f);
    EXPECT_EQ(g.store.getInt("StartingReward"), 1);

    // The balance must differ from the grant to tell the outcomes apart: a repeated grant would
    // give 20000 if it replaced the balance, or 20150 if it added to it.
    g.store.setInt("CurrentCash", 150);  // spent in the garage
    g.load("MainMenu");
    EXPECT_EQ(g.store.getInt("CurrentCash"), 150) << "no second grant";
}

// A kill during the first start never leaves the grant marked done without
// its coins (they would never come).
TEST(MainMenu, FirstRunGrantIsOneCommit) {
    Menu g;
    frontend_test::CommitLog disk;
    // The fixture wrote its consent into its own store, which setStore() replaces, so the key is
    // needed again here. This write is itself the first recorded commit.
    disk.setInt("PolicyStatus", 1);
    g.engine.setStore(disk);
    g.load("MainMenu");
    // Without this check the loop below could pass on a run where no grant happened.
    ASSERT_EQ(disk.getInt("StartingReward"), 1);
    // Both sides must agree in every snapshot. The commit with just PolicyStatus passes as false
    // == false; one with StartingReward 1 but no coins yet would be true == false and fail, and so
    // would coins without the mark.
    for (const auto& keys : disk.commits)
        EXPECT_EQ(frontend_test::CommitLog::intIn(keys, "StartingReward") == 1,
                  frontend_test::CommitLog::intIn(keys, "CurrentCash") == 20000);
}

// Dropdown position d selects quality level 4 - d; the choice must hold at
// every later start, on this run and after a relaunch.
TEST(MainMenu, QualityChosenInTheDropdownIsKeptAcrossStarts) {
    for (int d = 0; d <= 4; ++d) {
        SCOPED_TRACE("position " + std::to_string(d));
        Menu g;
        g.openSettings();
        g.choose(std::string(kSettings) + "GraphicLevel", d);
        EXPECT_EQ(g.quality(), 4 - d);
        EXPECT_EQ(g.store.getInt("GraphicLevel"), 4 - d);
        EXPECT_TRUE(g.engine.system<QualitySettings>().lastApplyExpensive());

        // The store holds the level, not the position, so a start has to convert back: position 1
        // is stored as 3 and must show as 1 again. Mixing the two up would flip 3 to 1 and back on
        // alternate starts, which is why more than one start is checked; position 2 could not
        // reveal it, since 4 - 2 is 2.
        for (int start = 1; start <= 3; ++start) {
            g.load("MainMenu");
            EXPECT_EQ(g.quality(), 4 - d) << "start " << start;
            EXPECT_EQ(g.store.getInt("GraphicLevel"), 4 - d) << "start " << start;
            EXPECT_EQ(g.dropdown(), d) << "the dropdown shows the level in effect";
        }

        Menu again;  // a relaunch: the renderer starts at its default level
        // The keys must be copied before the first load(), or that start would run as a fresh
        // install.
        again.keysFrom(g);
        for (int start = 1; start <= 2; ++start) {
            again.load("MainMenu");
            EXPECT_EQ(again.quality(), 4 - d) << "relaunch, start " << start;
            EXPECT_EQ(again.dropdown(), d);
        }
    }
}

TEST(MainMenu, BrokenStoredSettingsAreReportedAndTheNearestUsed) {
    {
        Menu g;
        // 9 is above the highest level, so it is brought down to 4, which is dropdown position 4 -
        // 4 = 0. The corrected level is also written back.
        g.store.setInt("GraphicLevel", 9);
        g.load("MainMenu");
        EXPECT_EQ(g.quality(), 4);
        EXPECT_EQ(g.store.getInt("GraphicLevel"), 4);
        EXPECT_EQ(g.dropdown(), 0);
        EXPECT_TRUE(g.reported({"GraphicLevel", "9"}));
    }
    // Values outside 0 to 1 go to the nearer end, 3.5 to 1 and -2 to 0. NaN has no nearest value
    // and falls back to full volume.
    const struct {
        float stored, used;
    } volumes[] = {{3.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 1.0f}};
    for (auto [stored, used] : volumes) {
        SCOPED_TRACE(stored);
        Menu g;
        // Marks the first start as done. That start sets full volume itself, which would get in
        // the way of the broken value under test.
        g.store.setInt("StartingReward", 1);
        g.store.setFloat("MasterVolume", stored);
        g.load("MainMenu");
        EXPECT_EQ(g.volume(), used);
        EXPECT_EQ(g.store.getFloat("MasterVolume"), used);
        EXPECT_TRUE(g.reported({"MasterVolume"}));
    }
}

TEST(MainMenu, ControlTypeButtonCyclesItsThreeFaces) {
    Menu g;
    g.openSettings();
    const std::string button = std::string(kSettings) + "ControlType";
    auto face = [&](int i) { return g.at(button).child(std::size_t(i))->activeSelf(); };
    EXPECT_TRUE(face(0));
    // Starting from face 0, three taps give 1, 2 and then the wrap to 0.
    for (int expected : {1, 2, 0}) {
        g.tap(button);
        EXPECT_EQ(g.store.getInt("ControlType"), expected);
        // Checks all three faces, so that an old face left on beside the new one fails too.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(face(i), i == expected) << "after " << expected << ", face " << i;
    }
}

TEST(MainMenu, StoredControlTypeOutOfRangeShowsTheFirstFaceAndCyclesOnFromIt) {
    Menu g;
    g.store.setInt("ControlType", 7);
    g.openSettings();
    const std::string button = std::string(kSettings) + "ControlType";
    EXPECT_TRUE(g.at(button).child(0)->activeSelf());
    EXPECT_TRUE(g.reported({"ControlType", "7"}));
    EXPECT_EQ(g.store.getInt("ControlType"), 0) << "the stored value means something again";
    // The cycle goes on from the corrected 0, not from 7, so one tap gives 1.
    g.tap(button);
    EXPECT_EQ(g.store.getInt("ControlType"), 1);
    EXPECT_TRUE(g.at(button).child(1)->activeSelf());
    EXPECT_FALSE(g.at(button).child(0)->activeSelf());
}

TEST(MainMenu, SoundButtonMutesOnlyFromFullOrSilent) {
    Menu g;
    g.openSettings();
    const std::string sound = std::string(kSettings) + "Sound";
    // The first start stored full volume, which is what lets the next tap mute.
    ASSERT_EQ(g.volume(), 1.0f);
    g.tap(sound);
    EXPECT_EQ(g.volume(), 0.0f);
    EXPECT_TRUE(g.muteShown());
    g.tap(sound);
    EXPECT_EQ(g.volume(), 1.0f);
    EXPECT_FALSE(g.muteShown());

    // The value comes from a pointer position on the slider, hence the tolerance.
    g.slide(std::string(kSettings) + "MasterVolume", 0.5f);
    EXPECT_NEAR(g.store.getFloat("MasterVolume"), 0.5f, 0.01f);
    // Kept as read, so that the comparison after the tap is exact and even a small change of
    // volume fails.
    const float v = g.volume();
    EXPECT_NEAR(v, 0.5f, 0.01f);
    const int clicksBefore = g.clicks();
    g.tap(sound);
    EXPECT_EQ(g.volume(), v) << "between 0 and 1 the button does nothing";
    EXPECT_FALSE(g.muteShown());
    EXPECT_EQ(g.clicks(), clicksBefore + 1) << "but it clicks";
}

TEST(MainMenu, MuteLastsUntilTheMenuStartsAgainAndTheIndicatorFollows) {
    Menu g;
    g.openSettings();
    g.tap(std::string(kSettings) + "Sound");
    ASSERT_EQ(g.volume(), 0.0f);
    EXPECT_EQ(g.store.getFloat("MasterVolume"), 1.0f) << "the mute stores nothing";

    g.load("MainMenu");
    EXPECT_EQ(g.volume(), 1.0f) << "the stored volume is back";
    EXPECT_FALSE(g.muteShown()) << "and the indicator says so";

    // No button is pressed here: a stored volume of 0 must show the indicator by itself, so it
    // follows the volume and not the last tap.
    g.store.setFloat("MasterVolume", 0.0f);
    g.load("MainMenu");
    EXPECT_EQ(g.volume(), 0.0f);
    EXPECT_TRUE(g.muteShown());
}

TEST(MainMenu, RewardedVideoPopupAndGrant) {
    Menu g;
    g.load("MainMenu");
    auto& menu = g.script<MainMenu>();
    EXPECT_EQ(menu.rewardedCashValue(), 3000);
    EXPECT_EQ(menu.rewardedTextValue(), "You Have Successfully Earned: 3000 Coins.");

    const int clicks = g.clicks();
    // A stopped clock shows that tapping the offer sets the time scale back to 1.
    g.engine.setTimeScale(0);
    g.tap("Canvas/RewardedVideo");  // nothing to show
    EXPECT_EQ(g.engine.timeScale(), 1.0);
    EXPECT_TRUE(g.shown("Canvas/Reward"));
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Title"), "Sorry!");
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Message"), "No Offers Currently Available");
    EXPECT_EQ(g.store.getInt("CurrentCash"), 20000);
    g.tap("Canvas/Reward/Frame/Close");
    EXPECT_FALSE(g.shown("Canvas/Reward"));
    EXPECT_EQ(g.clicks(), clicks) << "the offer and the popup's close do not click";

    // A video watched to its end somewhere: paid once, here.
    AdsManagerVN::rewardedVideoCompleted = true;
    AdsManagerVN::rewardedVideoCallBackReturned = true;
    // Several frames run so that a repeated payment would show: 20000 + 3000 = 23000 once, 26000
    // or more if paid again.
    g.frames(3);
    EXPECT_EQ(g.store.getInt("CurrentCash"), 23000);
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Title"), "Congrats!");
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Message"), "You Have Successfully Earned: 3000 Coins.");
    // The payment clears the completed flag but leaves the returned flag set. The returned flag
    // alone must therefore not pay, which the skipped video below checks.
    EXPECT_FALSE(AdsManagerVN::rewardedVideoCompleted);
    EXPECT_TRUE(AdsManagerVN::rewardedVideoCallBackReturned);

    // A skipped one pays nothing and shows nothing.
    g.tap("Canvas/Reward/Frame/Close");
    AdsManagerVN::rewardedVideoCallBackReturned = true;
    g.frames(2);
    EXPECT_EQ(g.store.getInt("CurrentCash"), 23000);
    EXPECT_FALSE(g.shown("Canvas/Reward"));
}

TEST(MainMenu, PlayGoesOnOrShowsTheHouseAdWhenItIsDue) {
    {
        Menu g;
        g.installSibling(true);
        g.load("MainMenu");
        g.tap("Canvas/Play");
        EXPECT_TRUE(g.reaches("LevelSelection"));
    }
    {
        Menu g;
        g.installSibling(false);
        g.load("MainMenu");
        GameConstantLocal::showLocalAd = true;  // an earlier request found no ad
        g.tap("Canvas/Play");
        EXPECT_TRUE(g.shown("Canvas/LocalAd"));
        EXPECT_FALSE(GameConstantLocal::showLocalAd);
        // Sixty frames outlast the half-second fade, so a scene change started by Play would have
        // shown by now.
        g.frames(60);
        EXPECT_EQ(g.engine.activeScene().name(), "MainMenu") << "the house ad waits for the player";
        g.tap("Canvas/LocalAd/Install");
        EXPECT_EQ(g.lastLink(), "market://details?id=com.vorngames.depot.shuttle.android");
        EXPECT_TRUE(g.reaches("LevelSelection"));
    }
    {
        Menu g;
        g.load("MainMenu");
        // Set after the fixture is built, whose constructor resets it. No answer about the sibling
        // package is given here, and the ad still comes up, since Close can be tapped.
        GameConstantLocal::showLocalAd = true;
        g.tap("Canvas/Play");
        g.tap("Canvas/LocalAd/Close");
        EXPECT_TRUE(g.urls.opened().empty());
        EXPECT_TRUE(g.reaches("LevelSelection"));
    }
}

TEST(MainMenu, LinksSettingsPanelAndExit) {
    Menu g;
    g.load("MainMenu");
    const int clicks = g.clicks();
    g.tap("Canvas/MoreGames");
    EXPECT_EQ(g.lastLink(), "market://search?q=pub:Vorn+Games");
    g.tap("Canvas/Facebook");
    EXPECT_EQ(g.lastLink(), game::settingsOf(g.engine).facebookUrl);
    g.tap("Canvas/Twitter");
    EXPECT_EQ(g.lastLink(), game::settingsOf(g.engine).twitterUrl);

    g.tap("Canvas/Settings");
    EXPECT_TRUE(g.shown("Canvas/SettingScreen"));
    g.tap(std::string(kSettings) + "Back");
    EXPECT_FALSE(g.shown("Canvas/SettingScreen"));
    // The five clicks are MoreGames, Facebook, Twitter, Settings and Back.
    EXPECT_EQ(g.clicks(), clicks + 5);

    EXPECT_FALSE(g.engine.quitRequested());
    g.tap("Canvas/Exit");
    EXPECT_TRUE(g.engine.quitRequested());
}
