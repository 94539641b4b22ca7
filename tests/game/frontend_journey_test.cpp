#include "tests/game/frontend_support.h"

using frontend_test::Game;
using game::GameConstantLocal;

// A fresh install from the main menu through level selection and the garage
// into level 1, all through the screens' own buttons.
TEST(FrontEndJourney, FreshInstallReachesLevelOne) {
    Game g;
    g.load("MainMenu");
    g.tap("Canvas/Policy/ConsentRequest/Frame/Accept");
    // An interstitial request found no ad and the sibling game is not
    // installed: the house ad comes first.
    GameConstantLocal::showLocalAd = true;
    g.tap("Canvas/Play");
    g.tap("Canvas/LocalAd/Close");
    ASSERT_TRUE(g.reaches("LevelSelection"));
    g.frames(40);  // the fade uncovers
    EXPECT_EQ(GameConstantLocal::LevelId, 1);
    g.tap("Canvas/Next");
    ASSERT_TRUE(g.reaches("VehicleSelection"));
    g.frames(40);
    g.tap("Canvas/Select");
    EXPECT_EQ(g.engine.activeBuildIndex(), g.engine.buildIndexOf("VehicleSelection") + 1);
    EXPECT_EQ(GameConstantLocal::LevelId, 1);
    EXPECT_EQ(g.store.getInt("BusSelected"), 0);
    EXPECT_EQ(g.store.getInt("CurrentCash"), 20000);
}
