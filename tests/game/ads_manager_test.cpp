/*
 * Drives the ad manager's static functions against simulated networks and checks which network
 * puts an ad on the screen, what each network is asked to load, and which flags the game can read
 * afterwards. A test builds an AdsFixture, whose constructor resets the manager's statics and
 * configures the platform, then normally calls startAdsManager to create the manager and let its
 * first loads settle. Ads are closed through the fixture, which also runs one frame so the close
 * can be handled. Because the manager's state is static, fill and settings have to be in place
 * before startAdsManager, and results are mostly judged by counts taken before and after a step.
 */
#include <gtest/gtest.h>

#include "tests/game/ads_support.h"

using ads_test::AdsFixture;
using game::AdsManagerVN;
using game::GameConstantLocal;

TEST(AdsManagerVN, CreationConfiguresEveryNetworkAndFetchesTheAdMobAdsInOrder) {
    AdsFixture f;
    f.startAdsManager();
    // The whole list is compared, so an added, missing or reordered platform line fails. AdColony
    // reports success after the AdMob fetches, although its configuring began before them. The
    // double space is part of the logged text.
    const std::vector<std::string> expected = {
        "VideoNet Initialized",      "AdColony  Ads Configured", "Banner Fetched", "Interstitial Fetched",
        "Video Fetched",             "AdColony  Ads Configured Successfully",      "Called CallBacks_AdColony",
    };
    EXPECT_EQ(f.log.platformLines(), expected);

    auto& ac = f.ads().adcolony();
    EXPECT_EQ(ac.appId(), f.settings.appAdColony);
    EXPECT_EQ(ac.appOptions().userId, "foo");
    EXPECT_EQ(ac.appOptions().adOrientation, eng::ads::AdOrientation::All);
    // One request per zone, in this order. The normal zone goes out plain, the rewarded one with
    // options in which both popups have to be off.
    ASSERT_EQ(ac.requests().size(), 2u);
    EXPECT_EQ(ac.requests()[0].zoneId, f.settings.normalVideoZoneAdColony);
    EXPECT_FALSE(ac.requests()[0].withOptions);
    EXPECT_EQ(ac.requests()[1].zoneId, f.settings.rewardedVideoZoneAdColony);
    EXPECT_TRUE(ac.requests()[1].withOptions);
    EXPECT_FALSE(ac.requests()[1].options.showPrePopup || ac.requests()[1].options.showPostPopup);
    EXPECT_EQ(f.ads().videonet().gameId(), f.settings.gameVideoNet);
    EXPECT_FALSE(f.ads().videonet().testMode());
}

TEST(AdsManagerVN, AdColonyWithoutZonesIsNotUsed) {
    AdsFixture f;
    // The fixture's constructor has already configured the platform from the default settings, so
    // the changed setting takes effect only after the config is rebuilt and applied again. Both
    // must happen before the manager starts.
    f.settings.adcolonyConfigures = false;
    eng::ads::AdsConfig c;
    std::string error;
    ASSERT_TRUE(game::networksConfig(f.settings, c, error));
    f.ads().configure(c);
    f.startAdsManager();
    // Long enough to pass two refill times, 15 s and 30 s. The static interstitial still has just
    // its first load request, which shows that no refill runs when AdColony failed to configure.
    f.seconds(31);
    EXPECT_EQ(f.log.countEqual("AdColony  Ads Configured Unsuccessfully"), 1);
    EXPECT_TRUE(f.ads().adcolony().requests().empty());
    EXPECT_EQ(f.ads().adcolony().subscriberCount(), 0);
    EXPECT_EQ(f.ads().admob().loadRequests(f.settings.staticInterstitialAdmob), 1) << "no refill routine";
}

// Which network an interstitial comes from, for each mix of what is loaded.
TEST(AdsManagerVN, InterstitialFallbacks) {
    // The rows pin two orders. A static request tries AdMob static, then VideoNet, then AdColony;
    // a video request tries VideoNet, then AdMob video, then AdColony. With AdMob video, VideoNet
    // and AdColony loaded, both kinds get VideoNet; without VideoNet, static goes to AdColony and
    // video to AdMob. An AdMob video does not stand in for a static ad, as the third row shows.
    struct Case {
        bool admobStatic, admobVideo, videonet, adcolony;
        const char* staticFrom;  // "" : no ad, the house ad is due
        const char* videoFrom;
    } cases[] = {
        {true, false, true, false, "AdMob", "VideoNet"},
        {false, false, false, false, "", ""},
        {false, true, false, false, "", "AdMob"},
        {false, false, true, false, "VideoNet", "VideoNet"},
        {false, false, false, true, "AdColony", "AdColony"},
        {true, true, false, true, "AdMob", "AdMob"},
        {false, true, true, true, "VideoNet", "VideoNet"},
        {true, false, false, true, "AdMob", "AdColony"},
        {false, true, false, true, "AdColony", "AdMob"},
    };
    for (const Case& c : cases) {
        for (bool staticKind : {true, false}) {
            // A new fixture for each row and kind, so an ad spent by one show cannot change what
            // the next one finds loaded.
            std::vector<std::string> fill;
            if (c.admobStatic) fill.push_back("admob.static");
            if (c.admobVideo) fill.push_back("admob.video");
            if (c.videonet) fill.push_back("videonet.video");
            if (c.adcolony) fill.push_back("adcolony.skippable");
            AdsFixture f(fill);
            f.startAdsManager();
            if (staticKind) AdsManagerVN::ShowStaticInterstitial();
            else AdsManagerVN::ShowVideoInterstitial();
            const std::string expected = staticKind ? c.staticFrom : c.videoFrom;
            SCOPED_TRACE(::testing::Message() << (staticKind ? "static" : "video") << " with admob static "
                                              << c.admobStatic << " video " << c.admobVideo << ", videonet "
                                              << c.videonet << ", adcolony " << c.adcolony);
            EXPECT_EQ(f.onScreen(), expected);
            // The house ad flag has to be the exact opposite of a network ad being on screen: set
            // when no network had one, clear otherwise.
            EXPECT_EQ(GameConstantLocal::showLocalAd, expected.empty());
            if (expected == "AdColony") {
                EXPECT_FALSE(AdsManagerVN::adcolonyNormalVideoAd) << "shown and dropped";
            }
        }
    }
}

TEST(AdsManagerVN, BeforeItsFirstFrameTheBannerAndInterstitialsDoNothing) {
    AdsFixture f;
    // No startAdsManager here, so no manager object exists. The calls have to return quietly, and
    // even the house ad flag stays clear, unlike a show that finds every network empty after the
    // start.
    AdsManagerVN::ShowStaticInterstitial();
    AdsManagerVN::ShowVideoInterstitial();
    AdsManagerVN::ShowBanner();
    AdsManagerVN::HideBanner();
    EXPECT_FALSE(GameConstantLocal::showLocalAd);
    EXPECT_EQ(f.log.countEqual("Banner Shown"), 0);
}

TEST(AdsManagerVN, BannerShowsAndHidesOnRequest) {
    AdsFixture f({"admob.banner"});
    f.startAdsManager();
    // Nothing has called ShowBanner yet; the loaded banner appears by itself.
    EXPECT_TRUE(f.ads().screen().bannerVisible()) << "a loaded banner shows unless hidden";
    AdsManagerVN::HideBanner();
    EXPECT_FALSE(f.ads().screen().bannerVisible());
    AdsManagerVN::ShowBanner();
    EXPECT_TRUE(f.ads().screen().bannerVisible());
    // The banner became visible twice, once on loading and once on request, but the line is logged
    // once.
    EXPECT_EQ(f.log.countEqual("Banner Shown"), 1);
}

TEST(AdsManagerVN, ClosingAnAdMobInterstitialRequestsAFreshOneOfItsKind) {
    AdsFixture f({"admob.static", "admob.video"});
    f.startAdsManager();
    auto& admob = f.ads().admob();
    // Both kinds run in one fixture, so the second pass starts with a manager that has already
    // handled a close.
    for (bool staticKind : {true, false}) {
        const std::string& unit = staticKind ? f.settings.staticInterstitialAdmob : f.settings.videoInterstitialAdmob;
        const std::string& other = staticKind ? f.settings.videoInterstitialAdmob : f.settings.staticInterstitialAdmob;
        // The first loads are already counted, so the checks compare with these values rather than
        // with fixed numbers.
        const int before = admob.loadRequests(unit), otherBefore = admob.loadRequests(other);
        if (staticKind) AdsManagerVN::ShowStaticInterstitial();
        else AdsManagerVN::ShowVideoInterstitial();
        ASSERT_EQ(f.onScreen(), "AdMob");
        f.closeAd();
        // closeAd has run one frame; these give the fresh request time to load before isLoaded is
        // checked.
        f.frames(5);
        EXPECT_EQ(admob.loadRequests(unit), before + 1);
        // A close handler shared by both kinds would also reload the unit that is still unspent,
        // and this count would rise.
        EXPECT_EQ(admob.loadRequests(other), otherBefore);
        EXPECT_TRUE((staticKind ? AdsManagerVN::staticInterstitialAdmob : AdsManagerVN::videoInterstitialAdmob)
                        .isLoaded());
    }
}

TEST(AdsManagerVN, RewardedVideoComesFromAdColonyBeforeVideoNet) {
    AdsFixture f({"adcolony.rewarded", "videonet.rewardedVideo"});
    f.startAdsManager();
    // Availability is a stored flag that this call refreshes; the game reads the flag and not the
    // networks.
    AdsManagerVN::CheckRewardedVideoInterstitialAvailablity();
    EXPECT_TRUE(AdsManagerVN::rewardedVideoAvailability);
    AdsManagerVN::ShowRewardedVideoInterstitial();
    EXPECT_EQ(f.onScreen(), "AdColony");
    EXPECT_FALSE(AdsManagerVN::adcolonyRewardedVideoAd) << "shown and dropped";
    // Watched to the end, so the reward is due. The completed flag says whether to pay, the other
    // flag that the ad is over.
    f.closeAd(true);
    EXPECT_TRUE(AdsManagerVN::rewardedVideoCompleted);
    EXPECT_TRUE(AdsManagerVN::rewardedVideoCallBackReturned);

    // While AdColony loads its next ad, VideoNet serves; skipped, it pays nothing.
    AdsManagerVN::rewardedVideoCompleted = false;
    // One frame has run since the close, so AdColony has no replacement yet and the request falls
    // through to VideoNet.
    AdsManagerVN::ShowRewardedVideoInterstitial();
    EXPECT_EQ(f.onScreen(), "VideoNet");
    f.closeAd(false);
    EXPECT_FALSE(AdsManagerVN::rewardedVideoCompleted);
    EXPECT_TRUE(AdsManagerVN::rewardedVideoCallBackReturned);
}

TEST(AdsManagerVN, SkippedVideoNetRewardedVideoPaysNothingButReports) {
    struct Case {
        bool watch, completed;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        AdsFixture f({"videonet.rewardedVideo"});
        f.startAdsManager();
        // Starts from the opposite of the expected result, so the close has to write the flag. In
        // the skipped case it goes from true to false; a handler that merely left it alone would
        // fail.
        AdsManagerVN::rewardedVideoCompleted = !c.completed;
        AdsManagerVN::ShowRewardedVideoInterstitial();
        ASSERT_EQ(f.onScreen(), "VideoNet");
        f.closeAd(c.watch);
        EXPECT_EQ(AdsManagerVN::rewardedVideoCompleted, c.completed);
        EXPECT_TRUE(AdsManagerVN::rewardedVideoCallBackReturned);
    }
}

TEST(AdsManagerVN, NoRewardedVideoAnywhere) {
    // The one loaded ad is a static interstitial, which must not be offered as a rewarded video.
    AdsFixture f({"admob.static"});
    f.startAdsManager();
    // Set beforehand to show that the check clears an old answer as well as setting a new one.
    AdsManagerVN::rewardedVideoAvailability = true;
    AdsManagerVN::CheckRewardedVideoInterstitialAvailablity();
    EXPECT_FALSE(AdsManagerVN::rewardedVideoAvailability);
    AdsManagerVN::ShowRewardedVideoInterstitial();
    EXPECT_EQ(f.onScreen(), "");
    // With no ad shown there is no close to report, so code waiting on this flag gets no signal
    // from the call.
    EXPECT_FALSE(AdsManagerVN::rewardedVideoCallBackReturned);
}

// However many ads were shown before, a close makes one request for its
// zone, one registration, and each handler runs once.
TEST(AdsManagerVN, EachAdColonyCloseRequestsItsZoneOnceAndRegistersOnce) {
    AdsFixture f({"adcolony.skippable", "adcolony.rewarded"});
    f.startAdsManager();
    auto& ac = f.ads().adcolony();
    // Taken after the start and compared after each close. Registering again without first
    // removing the old handlers would raise it, and each later close would then be handled several
    // times.
    const int subscribers = ac.subscriberCount();
    EXPECT_EQ(subscribers, 3);
    for (int round = 0; round < 3; ++round) {
        for (bool rewarded : {false, true}) {
            const std::string& zone =
                rewarded ? f.settings.rewardedVideoZoneAdColony : f.settings.normalVideoZoneAdColony;
            const std::string& other =
                rewarded ? f.settings.normalVideoZoneAdColony : f.settings.rewardedVideoZoneAdColony;
            // Read before the show, so each difference belongs to this one show and close. Six of
            // them run in all, three for each zone.
            const int requests = ac.requestCount(zone), otherRequests = ac.requestCount(other);
            const int registrations = f.log.countEqual("Called CallBacks_AdColony");
            const int closes = f.log.countEqual("Ad Closed_AdColony");
            // AdMob and VideoNet have nothing loaded here, so the static request falls through to
            // AdColony's normal zone.
            if (rewarded) AdsManagerVN::ShowRewardedVideoInterstitial();
            else AdsManagerVN::ShowStaticInterstitial();
            ASSERT_EQ(f.onScreen(), "AdColony") << "round " << round;
            f.closeAd();
            EXPECT_EQ(ac.requestCount(zone), requests + 1);
            EXPECT_EQ(ac.requestCount(other), otherRequests);
            EXPECT_EQ(f.log.countEqual("Called CallBacks_AdColony"), registrations + 1);
            EXPECT_EQ(f.log.countEqual("Ad Closed_AdColony"), closes + 1);
            // Each zone's line appears once per round, so the count is 1, 2, 3. A handler
            // registered twice would push it ahead of the round.
            EXPECT_EQ(f.log.countEqual(rewarded ? "RewardedVideoZone_AdColony Closed" : "NormalVideoZone_AdColony Closed"),
                      round + 1);
            EXPECT_EQ(ac.subscriberCount(), subscribers);
            // Time for the requested ad to arrive; the next round can show it only if the manager
            // holds it again.
            f.frames(5);
            EXPECT_TRUE(rewarded ? bool(AdsManagerVN::adcolonyRewardedVideoAd)
                                 : bool(AdsManagerVN::adcolonyNormalVideoAd));
        }
    }
    // A refill pass at 15 s could add requests and registrations of its own and spoil the exact
    // counts above.
    EXPECT_LT(f.engine.time(), 15.0) << "the refill routine stayed out of the count";
}

TEST(AdsManagerVN, AnAdForAnUnknownZoneIsLoggedAndNotHeld) {
    AdsFixture f;
    f.startAdsManager();
    // Delivers an ad that was not asked for, under a zone that matches neither setting. It must
    // not land in either held ad.
    f.ads().adcolony().deliverAd("vz0000000000000000ff");
    f.frames(2);
    EXPECT_EQ(f.log.lastPlatformLine(), "No Zone_AdColony");
    EXPECT_FALSE(AdsManagerVN::adcolonyNormalVideoAd);
    EXPECT_FALSE(AdsManagerVN::adcolonyRewardedVideoAd);
    // A known zone delivered next is still taken, so the stray ad did not upset the handler.
    f.ads().adcolony().deliverAd(f.settings.normalVideoZoneAdColony);
    f.frames(2);
    EXPECT_EQ(f.log.lastPlatformLine(), "NormalVideoZone_AdColony AD RECIEVED");
    EXPECT_TRUE(AdsManagerVN::adcolonyNormalVideoAd);
}

// Every 15 s of game time, while the internet is reachable, whatever is
// missing is asked for again.
TEST(AdsManagerVN, RefillEveryFifteenSecondsOfGameTimeWhenReachable) {
    AdsFixture f;
    // A short settle keeps configuredAt close to the moment the routine starts; the time limits
    // below leave only 0.1 s on either side.
    f.startAdsManager(1);
    f.frames(5);  // configured
    auto& ac = f.ads().adcolony();
    auto& admob = f.ads().admob();
    const std::string& zone = f.settings.normalVideoZoneAdColony;
    const std::string& unit = f.settings.staticInterstitialAdmob;
    const double configuredAt = f.engine.time();
    // Runs frames until that many seconds after configuring, then returns the request counts of
    // one AdColony zone and one AdMob unit. Game time does not go back, so successive calls need
    // growing times.
    auto requestsAfter = [&](double s) {
        while (f.engine.time() < configuredAt + s) f.frames(1);
        return std::pair{ac.requestCount(zone), admob.loadRequests(unit)};
    };
    // Nothing is filled, so each pass finds everything missing. The counts just before and just
    // after 15 s pin the period.
    EXPECT_EQ(requestsAfter(14.9), std::pair(1, 1));
    EXPECT_EQ(requestsAfter(15.1), std::pair(2, 2));

    f.ads().setReachability(eng::ads::NetworkReachability::NotReachable);
    EXPECT_EQ(requestsAfter(30.1), std::pair(2, 2)) << "offline: the pass skips every request";
    // Stops game time while frames keep running. The network is reachable again, so a timer based
    // on real time or frames would ask during these 1200 frames.
    f.engine.setTimeScale(0);
    f.ads().setReachability(eng::ads::NetworkReachability::ReachableViaCarrierDataNetwork);
    f.frames(20 * 60);
    EXPECT_EQ(ac.requestCount(zone), 2) << "game time stands still";
    f.engine.setTimeScale(1);
    EXPECT_EQ(requestsAfter(45.1), std::pair(3, 3)) << "the routine re-armed while offline";
    // One registration on configuring, one at 15 s and one at 45 s; the offline pass at 30 s added
    // none.
    EXPECT_EQ(f.log.countEqual("Called CallBacks_AdColony"), 3);

    // Held ads are not asked for again.
    f.fill("adcolony.skippable", true);
    f.fill("adcolony.rewarded", true);
    f.fill("admob.static", true);
    f.fill("admob.video", true);
    // The pass at 60 s still finds the ads missing and asks once more; this time they load. The
    // counts are therefore taken after it, and the pass at 75 s must leave them alone.
    requestsAfter(60.1);
    const auto held = std::pair{ac.requestCount(zone), admob.loadRequests(unit)};
    EXPECT_EQ(requestsAfter(75.1), held);
    // The three from before plus the pass at 60 s. The one at 75 s has nothing to wait for and
    // does not register.
    EXPECT_EQ(f.log.countEqual("Called CallBacks_AdColony"), 4) << "registration only while an ad is missing";
}
