/*
 * Checks the values a reset gives the shared static game state, and which saved key names the key
 * table accepts and with what type. The two tests do not depend on each other.
 */
#include <gtest/gtest.h>

#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

using namespace game;

TEST(GameState, DefaultsOfAFreshStart) {
    // Moves one field off its default first, so a reset that did nothing would leave 9 and fail
    // the check for 3.
    GameConstantLocal::LevelId = 9;
    GameConstantLocal::resetToDefaults();
    EXPECT_EQ(GameConstantLocal::LevelId, 3);
    EXPECT_EQ(GameConstantLocal::Race, 1);
    EXPECT_EQ(GameConstantLocal::parkingPosition, -1);
    EXPECT_EQ(GameConstantLocal::spawnMovingCars, 1);
    EXPECT_EQ(GameConstantLocal::localAdId, "com.vorngames.depot.shuttle.android");
    EXPECT_FLOAT_EQ(GameConstantLocal::timer, 0.0f);
    EXPECT_FALSE(GameConstantLocal::showLocalAd);
}

TEST(GameState, KeyTableTypes) {
    struct Case { const char* name; bool known; keys::KeyType type; };
    // Numbered names are tested at both ends of their range: Bus runs 0 to 5, LevelBest 1 to 15. A
    // missing number or trailing letters make a name unknown.
    const Case cases[] = {
        {"CurrentCash", true, keys::KeyType::Int},  {"MasterVolume", true, keys::KeyType::Float},
        {"SceneToLoad", true, keys::KeyType::String}, {"Bus0", true, keys::KeyType::Int},
        {"Bus5", true, keys::KeyType::Int},          {"Bus6", false, {}},
        {"Bus", false, {}},                          {"Bus1x", false, {}},
        {"LevelBest1", true, keys::KeyType::Int},   {"LevelBest15", true, keys::KeyType::Int},
        {"LevelBest0", false, {}},                   {"LevelBest16", false, {}},
        {"ControlsHint", true, keys::KeyType::Int},  {"Nothing", false, {}},
    };
    for (const Case& c : cases) {
        // Made afresh for each name, so a type found for an earlier one cannot carry over. For
        // unknown names only the false result counts.
        keys::KeyType t{};
        EXPECT_EQ(keys::keyType(c.name, t), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(t, c.type) << c.name;
        }
    }
    EXPECT_EQ(keys::Bus(3), "Bus3");
    EXPECT_EQ(keys::LevelBest(12), "LevelBest12");
}
