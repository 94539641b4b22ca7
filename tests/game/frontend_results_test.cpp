/*
 * Loads the results scene after a level ending set up by hand and checks the panel, the score
 * paid, the rate-us counter, the video offer and the ways out. ended() writes the outcome into
 * class-wide values and the bus into the store; loading "Game Over" then runs the scene's first
 * frame, which picks the panel, adds the score to CurrentCash and moves RateUs. The fixture's
 * constructor resets the class-wide values, so ended() has to come after it and before the load.
 * When a breakdown is shown it lies over the panel's buttons and must be closed with Cross before
 * they can be tapped.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "game/frontend/GameOVer.h"
#include "game/state/GameSettings.h"
#include "tests/game/frontend_support.h"

using namespace eng;
using frontend_test::Game;
using game::AdsManagerVN;
using game::GameConstantLocal;
using game::GameOVer;

namespace {
constexpr const char* kMission = "Canvas/MissionScreen/Frame/";

struct Results : Game {
    // How the level ended, as the level scene leaves it.
    void ended(int level, float satisfaction, int bus, float timeLeft, bool cleared, bool timesUp) {
        GameConstantLocal::LevelId = level;
        GameConstantLocal::passengersSatisfactionInt = satisfaction;
        GameConstantLocal::timer = timeLeft;
        GameConstantLocal::LevelCleared = cleared;
        GameConstantLocal::timesup = timesUp;
        // The selected bus is a stored key, unlike the rest of the outcome, which passes between
        // scenes in class-wide values.
        store.setInt("BusSelected", bus);
    }
    // The defaults give a plain cleared level with no coach bonus. Calling it again on the same
    // fixture keeps the stored keys, so counters carry on from one cleared level to the next.
    void clearLevel(int level = 2) {
        ended(level, 100, 0, 10, true, false);
        load("Game Over");
    }
    // Looks at all four faces instead of stopping at the first active one, so that two shown
    // together are caught. Returns -1 when none is active.
    int face() {
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (at(std::string(kMission) + "Faces").child(std::size_t(i))->activeSelf()) {
                EXPECT_EQ(found, -1) << "one face";
                found = i;
            }
        return found;
    }
    std::string line(const char* name) { return text(std::string(kMission) + name); }
    int clicks() { return at("ButtonClick").getComponent<AudioSource>()->playCount(); }
};

// The panels exclude one another: the score table compares each of the three with this one value,
// so a second panel showing would fail. None means that no panel may show.
enum class Panel { None, TimesUp, Cleared, AllCleared };
}  // namespace

// Every way a level can end, and what the results pay for it.
TEST(Results, ScoreTable) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Color green{0, 1, 0, 1}, white{1, 1, 1, 1}, red{1, 0, 0, 1};
    struct Case {
        const char* name;
        int level;
        // Picks a share of the mission value: the rows at 95 and 120 add 40 %, 60 and 80 add
        // nothing, 40 takes off 20 % and 0 takes off 40 %. The bounds 80 and 40 belong to the
        // lower band.
        float satisfaction;
        // Buses 0 to 5 add 0, 30, 50, 60, 80 and 90 % of the mission value. An index outside that
        // range adds nothing.
        int bus;
        // Pays 10 coins for each whole second, rounded down: 5.5 gives 50, 0.4 gives 0, and -0.01
        // floors to -1 and costs 10.
        float timeLeft;
        bool cleared, timesUp;
        Panel panel;
        // Expected breakdown when paid: mission, satisfaction, coach, time, total.
        std::optional<std::array<int, 5>> score;
        // The two red bands share a colour, so the face is what tells them apart.
        int face;  // -1: none
        Color colour;
    };
    // The mission value is 3000 plus 2100 for each level after the first. In the worked example
    // level 3 gives 7200, satisfaction 95 adds 2880, bus 2 adds half, 3600, and 37.6 seconds count
    // as 37 and add 370, which makes 14050.
    const Case cases[] = {
        {"worked example", 3, 95, 2, 37.6f, true, false, Panel::Cleared, {{7200, 2880, 3600, 370, 14050}}, 3, green},
        {"level 1, full satisfaction, under a second left", 1, 120, 0, 0.4f, true, false, Panel::Cleared,
         {{3000, 1200, 0, 0, 4200}}, 3, green},
        {"90 % coach bonus of 3000 is 2700, not 2699", 1, 60, 5, 0, true, false, Panel::Cleared,
         {{3000, 0, 2700, 0, 5700}}, 2, white},
        {"satisfaction exactly 80: white band", 2, 80, 1, 10, true, false, Panel::Cleared,
         {{5100, 0, 1530, 100, 6730}}, 2, white},
        {"satisfaction exactly 40: first red band", 4, 40, 3, 0, true, false, Panel::Cleared,
         {{9300, -1860, 5580, 0, 13020}}, 1, red},
        {"satisfaction exactly 0: second red band", 5, 0, 4, 5.5f, true, false, Panel::Cleared,
         {{11400, -4560, 9120, 50, 16010}}, 0, red},
        {"level 15 with the best bus and no satisfaction", 15, 0, 5, 100, true, false, Panel::AllCleared,
         {{32400, -12960, 29160, 1000, 49600}}, 0, red},
        {"time left just below 0 floors to -1", 1, 120, 0, -0.01f, true, false, Panel::Cleared,
         {{3000, 1200, 0, -10, 4190}}, 3, green},
        {"bus outside 0-5: no coach bonus", 1, 120, 7, 0, true, false, Panel::Cleared, {{3000, 1200, 0, 0, 4200}},
         3, green},
        {"negative bus index: no coach bonus", 1, 120, -1, 0, true, false, Panel::Cleared,
         {{3000, 1200, 0, 0, 4200}}, 3, green},
        {"satisfaction not a number: no band", 1, kNaN, 0, 0, true, false, Panel::Cleared, {{3000, 0, 0, 0, 3000}},
         -1, white},
        {"time up", 6, 100, 2, -0.02f, false, true, Panel::TimesUp, std::nullopt, -1, white},
        {"both flags: time up wins", 6, 100, 2, 0, true, true, Panel::TimesUp, std::nullopt, -1, white},
        {"neither flag", 6, 100, 2, 50, false, false, Panel::None, std::nullopt, -1, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so neither class-wide values nor stored keys leak from one
        // case into the next.
        Results g;
        // A balance other than 0 shows that the score is added to it and does not replace it.
        g.store.setInt("CurrentCash", 1000);
        g.ended(c.level, c.satisfaction, c.bus, c.timeLeft, c.cleared, c.timesUp);
        g.load("Game Over");

        EXPECT_EQ(g.shown("Canvas/TimesUp"), c.panel == Panel::TimesUp);
        EXPECT_EQ(g.shown("Canvas/LevelCleared"), c.panel == Panel::Cleared);
        EXPECT_EQ(g.shown("Canvas/AllLevelsCleared"), c.panel == Panel::AllCleared);
        EXPECT_EQ(g.shown("Canvas/MissionScreen"), c.score.has_value());
        const int paid = c.score ? (*c.score)[4] : 0;
        EXPECT_EQ(g.store.getInt("CurrentCash"), 1000 + paid);
        EXPECT_EQ(g.text("Canvas/CoinBalance/Cash"), "x " + std::to_string(1000 + paid));
        EXPECT_EQ(g.store.getInt("RateUs"), c.score ? 1 : 0) << "the rate-us counter moves on cleared levels only";
        // Without a score the breakdown stays hidden, so there are no lines to compare.
        if (!c.score) continue;

        const auto& s = *c.score;
        auto& r = g.script<GameOVer>();
        EXPECT_EQ(r.missionConpleteValue(), s[0]);
        EXPECT_EQ(r.passengerSatisfactionValue(), s[1]);
        EXPECT_EQ(r.coachBonusValue(), s[2]);
        EXPECT_EQ(r.timeBonusValue(), s[3]);
        EXPECT_EQ(r.totalValue(), s[4]);
        EXPECT_EQ(g.line("MissionColpletion"), std::to_string(s[0]));
        EXPECT_EQ(g.line("CoachBonus"), std::to_string(s[2]));
        EXPECT_EQ(g.line("TimeBonus"), std::to_string(s[3]));
        EXPECT_EQ(g.line("Total"), std::to_string(s[4]));
        EXPECT_EQ(g.face(), c.face);
        auto* sat = g.at(std::string(kMission) + "PassengerSatisfaction").getComponent<ui::Text>();
        if (c.face >= 0) {
            EXPECT_EQ(sat->text, std::to_string(s[1]));
            EXPECT_EQ(sat->color, c.colour);
        } else {
            // Reached by the NaN row: a NaN compares false with every bound, so no band applies,
            // no face is chosen and the text is not touched.
            EXPECT_EQ(sat->text, "0") << "left as the scene has it";
        }
    }
}

// What a broken save or a stray game-wide value can bring to the results:
// the balance does not wrap round, nor the score overflow; a level outside
// 1..15 is reported.
TEST(Results, BrokenInputsNeitherWrapNorCrash) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int cash, level;
        float timeLeft;
        int total, cashAfter;
        const char* reportKey;  // the engine message names it and the value; nullptr: no message
        const char* reportValue;
    };
    // With satisfaction 120 and bus 0, level 1 pays 3000 + 1200 = 4200, and level 15 pays 32400 +
    // 12960 = 45360. The huge timer is held to a time bonus of 10000000, which gives 10004200. In
    // the first row the score is still 4200, but the balance stops at INT_MAX where a plain
    // addition would overflow.
    const Case cases[] = {
        {"largest balance stays the largest", INT_MAX, 1, 0, 4200, INT_MAX, nullptr, nullptr},
        {"a timer that is not a number pays no time", 0, 1, kNaN, 4200, 4200, nullptr, nullptr},
        {"a timer beyond any countdown", 0, 1, 1e30f, 10004200, 10004200, nullptr, nullptr},
        {"level 0 is scored as level 1", 0, 0, 0, 4200, 4200, "level", "0"},
        {"level 99 is scored as level 15", 0, 99, 0, 45360, 45360, "level", "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Results g;
        g.store.setInt("CurrentCash", c.cash);
        g.store.setInt("StartingReward", 1);
        g.ended(c.level, 120, 0, c.timeLeft, true, false);
        g.load("Game Over");
        EXPECT_EQ(g.script<GameOVer>().totalValue(), c.total);
        EXPECT_EQ(g.store.getInt("CurrentCash"), c.cashAfter);
        EXPECT_EQ(g.text("Canvas/CoinBalance/Cash"), "x " + std::to_string(c.cashAfter));
        // Rows without a message hold null for the value too, and a null pointer must not be
        // turned into the string_view that reported() takes.
        if (c.reportKey) {
            EXPECT_TRUE(g.reported({c.reportKey, c.reportValue}));
        }
    }
}

// RateUs counts down to a question. A cleared level moves 0 to 1 without asking; at 1 it asks and
// leaves the counter alone; above 1 it counts one down. Later sets 3, and Yes sets 4, which ends
// the questions.
TEST(Results, RateUsCounterAcrossClearedLevels) {
    Results g;
    auto rateShown = [&] { return g.shown("Canvas/RateUsScreen"); };

    g.clearLevel();
    EXPECT_FALSE(rateShown()) << "first cleared level ever";
    EXPECT_EQ(g.store.getInt("RateUs"), 1);

    g.clearLevel();
    EXPECT_TRUE(rateShown()) << "second cleared level";
    // Showing the question does not move the counter. That is why an unanswered question comes
    // back after the next cleared level.
    EXPECT_EQ(g.store.getInt("RateUs"), 1);
    g.tap("Canvas/RateUsScreen/Frame/Later");
    EXPECT_FALSE(rateShown());
    EXPECT_EQ(g.store.getInt("RateUs"), 3);

    g.ended(3, 100, 0, 0, false, true);
    g.load("Game Over");
    EXPECT_EQ(g.store.getInt("RateUs"), 3) << "a time-up does not count";

    // From 3, two cleared levels pass quietly as the counter goes to 2 and 1, and the third one
    // asks.
    for (int expected : {2, 1}) {
        g.clearLevel();
        EXPECT_FALSE(rateShown());
        EXPECT_EQ(g.store.getInt("RateUs"), expected);
    }
    g.clearLevel();
    EXPECT_TRUE(rateShown()) << "third cleared level after Later";

    g.clearLevel();
    EXPECT_TRUE(rateShown()) << "left unanswered: asked again";
    const int clicks = g.clicks();
    g.tap("Canvas/RateUsScreen/Frame/Yes");
    EXPECT_EQ(g.clicks(), clicks + 1);
    EXPECT_FALSE(rateShown());
    EXPECT_EQ(g.store.getInt("RateUs"), 4);
    EXPECT_EQ(g.lastLink(), "market://details?id=com.vorngames.transit.driver.android");

    // 4 is a resting value: it is not counted down like 3 and 2, or the question would return
    // after a few more levels.
    for (int i = 0; i < 3; ++i) {
        g.clearLevel();
        EXPECT_FALSE(rateShown());
        EXPECT_EQ(g.store.getInt("RateUs"), 4);
    }
}

TEST(Results, ANegativeRateUsCounterStartsOver) {
    Results g;
    // A negative counter is taken as 0, so this cleared level brings it to 1 and the next one
    // asks, as on a new save.
    g.store.setInt("RateUs", -2);
    g.clearLevel();
    EXPECT_EQ(g.store.getInt("RateUs"), 1);
    EXPECT_TRUE(g.reported({"RateUs", "-2"}));
    g.clearLevel();
    EXPECT_TRUE(g.shown("Canvas/RateUsScreen"));
}

TEST(Results, RateButtonEndsTheQuestionsFromAnyState) {
    Results g;
    // Starts in the middle of the countdown: the cleared level takes 2 to 1 without asking, and
    // the button then goes straight to 4.
    g.store.setInt("RateUs", 2);
    g.clearLevel();
    g.tap("Canvas/MissionScreen/Frame/Cross");
    EXPECT_FALSE(g.shown("Canvas/MissionScreen"));
    g.tap("Canvas/RateUs");
    EXPECT_EQ(g.store.getInt("RateUs"), 4);
    EXPECT_EQ(g.lastLink(), std::string(GameOVer::kRateLink));
}

TEST(Results, RewardedVideoOfferIsSingleUsePerVisit) {
    Results g;
    g.store.setInt("CurrentCash", 500);
    // A time-up pays no score and shows no breakdown, so the balance can change through the video
    // alone and the offer can be tapped at once.
    g.ended(2, 100, 0, 0, false, true);
    g.load("Game Over");
    const int clicks = g.clicks();
    g.tap("Canvas/RewardedVideo");
    EXPECT_TRUE(g.shown("Canvas/Reward"));
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Title"), "Oopsss!");
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Message"), "No Offers Currently Available");
    g.tap("Canvas/Reward/Frame/Close");
    EXPECT_FALSE(g.shown("Canvas/Reward"));
    // Closing the popup takes away the offer together with its shadow. Nothing of this is kept for
    // later, so the next load shows the offer again.
    EXPECT_FALSE(g.shown("Canvas/RewardedVideo"));
    EXPECT_FALSE(g.shown("Canvas/RewardedVideoShadow"));
    EXPECT_EQ(g.clicks(), clicks) << "neither the offer nor the close clicks";

    g.load("Game Over");
    EXPECT_TRUE(g.shown("Canvas/RewardedVideo")) << "back on the next visit";

    AdsManagerVN::rewardedVideoCompleted = true;
    AdsManagerVN::rewardedVideoCallBackReturned = true;
    // Several frames give a second payment the chance to happen; it would bring the balance to
    // 12900 instead of 6700.
    g.frames(3);
    EXPECT_EQ(g.store.getInt("CurrentCash"), 500 + 6200) << "paid once";
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Title"), "Congrats!");
    EXPECT_EQ(g.text("Canvas/Reward/Frame/Message"), "You Have Successfully Earned 6200 Coins");
    EXPECT_EQ(g.text("Canvas/CoinBalance/Cash"), "x 6700") << "the balance shown follows the grant";
    EXPECT_FALSE(AdsManagerVN::rewardedVideoCompleted);
}

TEST(Results, ButtonsLeadOn) {
    const int levelScene = 4;  // directly before the results
    {
        Results g;
        g.clearLevel(7);
        // Called directly because tap() runs a frame, after which the level scene is already
        // active and the loading screen gone. The level number changes at once, the scene in the
        // next frame.
        g.script<GameOVer>().OnClickNext();  // as the button does, seen before the frame's end
        EXPECT_EQ(GameConstantLocal::LevelId, 8);
        EXPECT_TRUE(g.shown("Canvas/LoadingScreen"));
        g.frames(1);
        EXPECT_EQ(g.engine.activeBuildIndex(), levelScene);
    }
    {
        Results g;
        g.clearLevel(7);
        g.tap("Canvas/LevelCleared/Restart");
        EXPECT_EQ(g.engine.activeScene().name(), "Game Over") << "the breakdown lies over the panel";
        g.tap("Canvas/MissionScreen/Frame/Cross");
        g.tap("Canvas/LevelCleared/Restart");
        EXPECT_EQ(GameConstantLocal::LevelId, 7);
        EXPECT_EQ(g.engine.activeBuildIndex(), levelScene);
    }
    {
        Results g;
        g.clearLevel(15);
        EXPECT_EQ(g.at("Canvas/AllLevelsCleared").findChild("Next"), nullptr) << "no level after the last";
        // There is no button to tap here, so the handler is called directly to check that the
        // level number stops at 15.
        g.script<GameOVer>().OnClickNext();
        EXPECT_EQ(GameConstantLocal::LevelId, 15) << "Next after the last level plays it again";
    }
    {
        Results g;
        g.clearLevel(3);
        g.tap("Canvas/MissionScreen/Frame/Cross");
        g.tap("Canvas/LevelCleared/SelectBus");
        EXPECT_TRUE(g.reaches("VehicleSelection"));
    }
    {
        Results g;
        // After a time-up there is no breakdown over the panel, so its buttons can be tapped
        // without closing anything first.
        g.ended(3, 100, 0, 0, false, true);
        g.load("Game Over");
        g.tap("Canvas/TimesUp/MainMenu");
        EXPECT_TRUE(g.reaches("MainMenu"));
    }
    {
        Results g;
        g.ended(3, 100, 0, 0, false, true);
        g.load("Game Over");
        const int clicks = g.clicks();
        g.tap("Canvas/MoreGames");
        EXPECT_EQ(g.lastLink(), "market://search?q=pub:Vorn+Games");
        g.tap("Canvas/Facebook");
        EXPECT_EQ(g.lastLink(), game::settingsOf(g.engine).facebookUrl);
        g.tap("Canvas/Twitter");
        EXPECT_EQ(g.lastLink(), game::settingsOf(g.engine).twitterUrl);
        EXPECT_EQ(g.clicks(), clicks + 3);
    }
}

TEST(Results, MenuMusicPlaysAgain) {
    Results g;
    // Created in the persistent scene, so that the object and the reference to its source outlast
    // the load of the results.
    GameObject& music = g.engine.persistentScene().createObject("MenuSound");
    auto& source = music.addComponent<AudioSource>();
    // Wakes the new object before the results start and look for the music.
    g.engine.persistentScene().flushAwake();
    g.ended(3, 100, 0, 0, false, true);
    g.load("Game Over");
    EXPECT_TRUE(source.isPlaying());

    // Building a second fixture resets the class-wide values, so the ending has to be set again
    // before its load.
    Results without;  // no music object: tolerated
    without.ended(3, 100, 0, 0, false, true);
    without.load("Game Over");
    EXPECT_TRUE(without.shown("Canvas/TimesUp"));
}
