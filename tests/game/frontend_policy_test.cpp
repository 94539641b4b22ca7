/*
 * Checks when the menu asks for consent, how the answer is kept, and how the consent panels hold
 * back the ad banner. The answer lives in two places: the stored PolicyStatus, where 1 means
 * accepted and outlasts a relaunch, and the class-wide policyLater, which lasts for the run.
 * load() is therefore another menu start in the same run, while relaunch() resets the class-wide
 * state and keeps the stored keys.
 */
#include "engine/platform/ads/AdPlatform.h"
#include "game/ads/AdsSettings.h"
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
    // The relaunch clears policyLater, so the stored status alone has to keep the question away.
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
    // Opting out must set this as well: with the status back at 0, the next menu start in the same
    // run would otherwise ask at once.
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
    // Play is active beneath the panel, so tap() accepts it, but the pointer event lands on
    // whatever lies on top at that point.
    g.tap("Canvas/Play");  // under the consent panel
    g.frames(60);
    EXPECT_EQ(g.engine.activeScene().name(), "MainMenu");
    EXPECT_TRUE(g.asking());
}

// The banner stays away while a consent panel is up, and comes back with
// every way of closing one.
TEST(Policy, BannerHiddenWhileAPanelIsUp) {
    Consent g;
    // The ad manager's handles go before the engine does, however the test ends.
    struct DropAds {
        // Declared after the fixture and so destroyed before it, also when an ASSERT leaves the
        // test early.
        ~DropAds() { game::AdsManagerVN::resetStatics(); }
    } dropAds;
    game::AdsSettings ads;
    ads.fill = {"admob.banner"};
    g.engine.provide<game::AdsSettings>(&ads);
    eng::ads::AdsConfig config;
    std::string error;
    ASSERT_TRUE(game::networksConfig(ads, config, error)) << error;
    auto& platform = g.engine.system<eng::ads::AdPlatform>();
    platform.configure(config);
    // The splash makes the ad manager; the banner loads before the menu.
    g.load("LevelSelection");
    game::instantiateAdsManager(g.engine);
    g.frames(10);
    auto banner = [&] { return platform.screen().bannerVisible(); };
    // Proves that a banner can be shown with this setup, so its absence below is due to the panel.
    ASSERT_TRUE(banner());

    g.load("MainMenu");
    EXPECT_TRUE(g.asking());
    EXPECT_FALSE(banner()) << "fresh install: asked, no banner";
    g.tap("Canvas/Policy/ConsentRequest/Frame/Later");
    EXPECT_TRUE(banner());
    // Privacy opens the panel that fits the status: ConsentRequest while it is 0, as here after
    // Later, and ConsentGiven once Accept has stored 1.
    g.tap("Canvas/Privacy");
    EXPECT_FALSE(banner());
    g.tap("Canvas/Policy/ConsentRequest/Frame/Accept");
    EXPECT_TRUE(banner());
    g.tap("Canvas/Privacy");
    EXPECT_FALSE(banner());
    g.tap("Canvas/Policy/ConsentGiven/Frame/Ok");
    EXPECT_TRUE(banner());
    g.tap("Canvas/Privacy");
    g.tap("Canvas/Policy/ConsentGiven/Frame/Optout");
    EXPECT_TRUE(banner());
    g.load("MainMenu");
    EXPECT_TRUE(banner()) << "opted out this run: not asked, banner shown";
}
