/*
 * Opens the level selection screen with different saved progress and checks which slots are open,
 * locked and highlighted. The stored count of cleared levels decides this at load, so it is set
 * first; the choice then travels to the next scene in the static LevelId. The other tests tap
 * slots and arrows and follow the choice or the scene change.
 */
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "game/frontend/LevelSelection.h"
#include "tests/game/frontend_support.h"

using frontend_test::Game;
using game::GameConstantLocal;

namespace {
struct Levels : Game {
    std::string slot(int n) { return "Canvas/LevelsButton/Level " + std::to_string(n); }
    bool open(int n) { return shown(slot(n) + "/Unlocked"); }
    bool locked(int n) { return shown(slot(n) + "/Locked"); }
    bool highlighted(int n) { return shown(slot(n) + "/Unlocked/Highlight"); }
    int clicks() { return at("BtnClick").getComponent<eng::AudioSource>()->playCount(); }
};
}  // namespace

TEST(LevelSelection, UnlocksFromTheClearedCountAndPreselectsTheNewest) {
    // The count is held to 0..15 and one more level is open, up to 15: 4 cleared opens 5, 22
    // becomes 15 and opens 15, and -3 becomes 0 and opens 1.
    struct Case {
        const char* name;
        int stored;  // "Levels"; -100: absent
        int unlocked;
        int preselected;
    };
    const Case cases[] = {
        {"fresh install", -100, 1, 1},
        {"four cleared", 4, 5, 5},
        {"all cleared: the last level stays chosen", 15, 15, 15},
        {"beyond the last level", 22, 15, 15},
        {"negative", -3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Levels g;
        // -100 only marks a missing key and is never stored.
        if (c.stored != -100) g.store.setInt("Levels", c.stored);
        g.load("LevelSelection");
        EXPECT_EQ(GameConstantLocal::LevelId, c.preselected);
        for (int n = 1; n <= 15; ++n) {
            EXPECT_EQ(g.open(n), n <= c.unlocked) << "level " << n;
            EXPECT_EQ(g.locked(n), n > c.unlocked) << "level " << n;
            EXPECT_EQ(g.highlighted(n), n == c.preselected) << "level " << n;
        }
        // Only counts outside 0..15 must be reported and corrected in the store.
        if (c.stored != -100 && (c.stored < 0 || c.stored > 15)) {
            EXPECT_TRUE(g.reported({"Levels", std::to_string(c.stored)}));
            EXPECT_EQ(g.store.getInt("Levels"), std::clamp(c.stored, 0, 15))
                << "stored back, so that clearing the newest level unlocks the next";
        }
    }
}

TEST(LevelSelection, PickingALevelMovesTheHighlightAndNextGoesToTheGarage) {
    Levels g;
    g.store.setInt("Levels", 4);
    g.load("LevelSelection");
    g.tap(g.slot(2) + "/Unlocked");
    EXPECT_EQ(GameConstantLocal::LevelId, 2);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(g.highlighted(n), n == 2) << n;
    // The highlight is a ring: it shows round the whole face it marks.
    const eng::vec2 screen(1920, 1080);
    const auto ring = g.at(g.slot(2) + "/Unlocked/Highlight").getComponent<eng::ui::RectTransform>()->screenRect(screen);
    const auto face = g.at(g.slot(2) + "/Unlocked").getComponent<eng::ui::RectTransform>()->screenRect(screen);
    // Holding both opposite corners means the ring's rectangle encloses the whole face.
    EXPECT_TRUE(ring.contains(face.min) && ring.contains(face.max));

    const int clicks = g.clicks();
    // Level 9 is locked with 4 cleared, so the tap may play the click but must leave level 2
    // chosen.
    g.tap(g.slot(9) + "/Locked");
    EXPECT_EQ(g.clicks(), clicks + 1);
    EXPECT_EQ(GameConstantLocal::LevelId, 2) << "a locked slot only clicks";
    EXPECT_TRUE(g.highlighted(2));

    g.tap("Canvas/Next");
    EXPECT_TRUE(g.reaches("VehicleSelection"));
    EXPECT_EQ(GameConstantLocal::LevelId, 2);
}

TEST(LevelSelection, BackGoesToTheMainMenu) {
    Levels g;
    g.load("LevelSelection");
    g.tap("Canvas/Back");
    EXPECT_EQ(g.clicks(), 1);
    EXPECT_TRUE(g.reaches("MainMenu"));
}
