#include "game/frontend/Policy.h"
#include "game/state/GameSettings.h"
#include "tests/game/frontend_support.h"

using frontend_test::Game;

namespace {
struct Consent : Game {
    bool asking() { return shown("Canvas/Policy/ConsentRequest"); }
    bool given() { return shown("Canvas/Policy/ConsentGiven"); }
};
}  // namespace

TEST(Policy, FreshInstallAsksAndAcceptIsRemembered) {
    Consent g;
    g.load("MainMenu");
    EXPECT_TRUE(g.asking());
    EXPECT_FALSE(g.given());
    g.tap("Canvas/Policy/ConsentRequest/Frame/Accept");
    EXPECT_FALSE(g.asking());
    EXPECT_EQ(g.store.getInt("PolicyStatus"), 1);

    g.load("MainMenu");
    EXPECT_FALSE(g.asking());
    g.relaunch("MainMenu");
    EXPECT_FALSE(g.asking()) << "accepted once: never asked at start again";
}

TEST(Policy, LaterHoldsForTheRunOnly) {
    Consent g;
    g.load("MainMenu");
    g.tap("Canvas/Policy/ConsentRequest/Frame/Later");
    EXPECT_FALSE(g.asking());
    EXPECT_TRUE(game::Policy::policyLater);
    EXPECT_EQ(g.store.getInt("PolicyStatus"), 0);

    g.load("MainMenu");
    EXPECT_FALSE(g.asking()) << "same run: not asked again";
    g.relaunch("MainMenu");
    EXPECT_TRUE(g.asking()) << "after a relaunch the question is back";
}

TEST(Policy, ReviewShowsTheStateAndOptOutWithdraws) {
    Consent g;
    g.store.setInt("PolicyStatus", 1);
    g.load("MainMenu");
    g.tap("Canvas/Privacy");
    EXPECT_TRUE(g.given());
    EXPECT_FALSE(g.asking());
    g.tap("Canvas/Policy/ConsentGiven/Frame/PolicyLink");
    EXPECT_EQ(g.lastLink(), game::settingsOf(g.engine).privacyPolicyUrl);
    g.tap("Canvas/Policy/ConsentGiven/Frame/Ok");
    EXPECT_FALSE(g.given());
    EXPECT_EQ(g.store.getInt("PolicyStatus"), 1);

    g.tap("Canvas/Privacy");
    g.tap("Canvas/Policy/ConsentGiven/Frame/Optout");
    EXPECT_FALSE(g.given());
    EXPECT_EQ(g.store.getInt("PolicyStatus"), 0);
    EXPECT_TRUE(game::Policy::policyLater);

    g.tap("Canvas/Privacy");
    EXPECT_TRUE(g.asking()) << "withdrawn: review asks again";
    g.load("MainMenu");
    EXPECT_FALSE(g.asking()) << "not at start in the same run";
    g.relaunch("MainMenu");
    EXPECT_TRUE(g.asking());
}

TEST(Policy, TheQuestionCoversTheMenu) {
    Consent g;
    g.load("MainMenu");
    g.tap("Canvas/Play");  // under the consent panel
    g.frames(60);
    EXPECT_EQ(g.engine.activeScene().name(), "MainMenu");
    EXPECT_TRUE(g.asking());
}
