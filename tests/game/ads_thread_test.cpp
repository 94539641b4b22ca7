#include <gtest/gtest.h>

#include "tests/game/ads_support.h"

using ads_test::AdsFixture;
using game::AdsManagerVN;

// AdMob reports an interstitial's close from its own thread. While that
// thread runs, the main thread goes on reading the ad manager's fields, as
// a scene does. Built under ThreadSanitizer (the ads.tsan test), any write
// to them from the other thread is reported.
TEST(AdsThreads, AdMobClosesAreHandledOnTheMainThread) {
    AdsFixture f({"admob.static"});
    f.startAdsManager();
    for (int i = 0; i < 20; ++i) {
        AdsManagerVN::ShowStaticInterstitial();
        ASSERT_EQ(f.onScreen(), "AdMob");
        f.ads().screen().watchToEnd();
        ASSERT_TRUE(f.ads().screen().pressClose());
        int loaded = 0;
        for (int k = 0; k < 200; ++k) loaded += AdsManagerVN::staticInterstitialAdmob.isLoaded() ? 1 : 0;
        EXPECT_EQ(loaded, 0) << "the shown interstitial is spent until the fresh one loads";
        f.frames(5);
        EXPECT_TRUE(AdsManagerVN::staticInterstitialAdmob.isLoaded());
    }
    EXPECT_EQ(f.ads().admob().loadRequests(f.settings.staticInterstitialAdmob), 21);
}
