/*
 * Drives three ad networks that share one AdPlatform and one ad screen. A load request is answered
 * some frames later, show() puts the ad on the screen, and closing or failing it sends a result
 * that the handlers get when a later frame runs. The tests therefore alternate a call with a few
 * frames before they look at the outcome. Most run the game's frames under the ad; one runs the
 * screen's hostFrame() instead, as the host does.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/ads/AdPlatform.h"
#include "engine/ui/PointerDispatcher.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::ads;

namespace {

// A scene whose whole area is one button, so a tap that gets past an ad shows up in gameClicks.
// The fill lists decide which units are given an ad: "static" is, while "video" is filled for
// VideoNet but not for AdMob.
struct Platform : testing_support::EngineFixture {
    Platform() {
        engine.system<ui::PointerDispatcher>();
        addScene("Game", [this](Scene& s) {
            GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<ui::Canvas>();
            canvas.addComponent<ui::RectTransform>().stretch();
            GameObject& b = canvas.addChild("Button");
            b.addComponent<ui::RectTransform>().stretch();
            b.addComponent<ui::Image>();
            b.addComponent<ui::Button>().listeners.push_back([this] { ++gameClicks; });
        });
        engine.loadSceneNow(0);
        AdsConfig c;
        c.admobFill = {"static", "banner"};
        c.adcolonyFill = {"zoneA", "zoneR"};
        // The rewarded zone is also in the fill list above: one list gives it an ad, the other
        // makes it report a reward.
        c.adcolonyRewardedZones = {"zoneR"};
        c.videonetFill = {"video", "rewardedVideo"};
        ads().configure(c);
    }
    AdPlatform& ads() { return engine.system<AdPlatform>(); }
    void tap(vec2 p) {
        // Press and release are queued together, so the single frame below handles a whole click.
        engine.input().queuePointer({1, PointerAction::Down, p, true});
        engine.input().queuePointer({1, PointerAction::Up, p, true});
        frames(1);
    }
    vec2 closeButton() {
        // The spot is taken from the laid out rectangle, not from fixed numbers, so the taps
        // follow the button if its place or the screen size changes. The screen's object must
        // already have its Close child.
        auto* rt = ads().screen().screenObject().findChild("Close")->getComponent<ui::RectTransform>();
        return rt->screenRect(engine.input().screenSize()).center();
    }
    int gameClicks = 0;
};

}  // namespace

TEST(AdPlatform, LoadsAnswerFramesLaterAndOnlyUnitsWithFill) {
    Platform f;
    InterstitialAd filled = f.ads().admob().createInterstitial("static");
    InterstitialAd empty = f.ads().admob().createInterstitial("video");
    filled.loadAd({});
    empty.loadAd({});
    EXPECT_FALSE(filled.isLoaded()) << "never in the frame of the request";
    // The wait is read from the configuration, so the test still holds if the delay is changed
    // there.
    f.frames(f.ads().config().answerFrames);
    EXPECT_TRUE(filled.isLoaded());
    EXPECT_FALSE(empty.isLoaded());
    EXPECT_EQ(f.ads().admob().loadRequests("static"), 1);
}

// The native close comes from another thread; handlers see it on the main
// thread, once.
TEST(AdPlatform, InterstitialCloseReachesHandlersOnTheMainThreadAfterTheCloseButtonWakes) {
    Platform f;
    InterstitialAd ad = f.ads().admob().createInterstitial("static");
    ad.loadAd({});
    f.frames(5);
    std::vector<std::thread::id> calls;
    ad.onAdClosed([&](const AdEventArgs&) { calls.push_back(std::this_thread::get_id()); });
    ad.show();
    ASSERT_TRUE(f.ads().screen().showing());
    EXPECT_FALSE(ad.isLoaded()) << "an interstitial is shown once";

    // This tap comes too early to close the ad. The same tap is repeated once the configured time
    // has passed, so time alone makes the difference.
    f.tap(f.closeButton());
    EXPECT_TRUE(f.ads().screen().showing()) << "not closable for the first seconds";
    EXPECT_EQ(f.gameClicks, 0) << "pointers land on the ad, not on the game";
    f.seconds(f.ads().config().interstitialClosableAfter);
    f.tap(f.closeButton());
    EXPECT_FALSE(f.ads().screen().showing());
    // One more frame lets the close, raised on another thread, be handed over to this one. The ten
    // frames further down show that it is not handed over a second time.
    f.frames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::this_thread::get_id());
    f.frames(10);
    EXPECT_EQ(calls.size(), 1u);
    // The count was still zero after the first tap on the ad, so exactly one click here also shows
    // that the closing tap did not fall through to the button underneath.
    f.tap({500, 500});
    EXPECT_EQ(f.gameClicks, 1) << "the game takes pointers again";
}

TEST(AdPlatform, RewardedVideosReportWatchedOrSkipped) {
    struct Case {
        bool watch;
        ShowResult videonet;
    } cases[] = {{true, ShowResult::Finished}, {false, ShowResult::Skipped}};
    for (const Case& c : cases) {
        // A new platform for each case, so that no loaded ad, handler or count carries over from
        // the watched run to the skipped one.
        Platform f;
        VideoNet& vn = f.ads().videonet();
        vn.initialize("1234567", false);
        f.frames(5);
        ASSERT_TRUE(vn.isReady("rewardedVideo"));
        std::vector<ShowResult> results;
        vn.show("rewardedVideo", ShowOptions{[&](ShowResult r) { results.push_back(r); }});
        EXPECT_EQ(f.ads().screen().current().kind, "Rewarded video");
        // Showing uses up the loaded ad. The placement is ready again only after the close and a
        // few more frames, without a new request from the caller.
        EXPECT_FALSE(vn.isReady("rewardedVideo"));
        if (c.watch) f.ads().screen().watchToEnd();
        else f.seconds(2);
        EXPECT_TRUE(f.ads().screen().pressClose()) << "a rewarded video can be skipped at any time";
        f.frames(1);
        EXPECT_EQ(results, std::vector<ShowResult>{c.videonet});
        f.frames(5);
        EXPECT_TRUE(vn.isReady("rewardedVideo")) << "the placement loads its next ad";

        AdColony& ac = f.ads().adcolony();
        std::vector<bool> granted;
        int closes = 0;
        // This network hands the ad over through a callback, so the test keeps a copy to show
        // later. An empty optional means that the callback did not come.
        std::optional<AdColonyInterstitial> held;
        ac.onRewardGranted([&](const std::string&, bool ok, const std::string&, int) { granted.push_back(ok); });
        ac.onClosed([&](const AdColonyInterstitial&) { ++closes; });
        ac.onRequestInterstitial([&](const AdColonyInterstitial& ad) { held = ad; });
        ac.configure("app", {}, {"zoneA", "zoneR"});
        f.frames(5);
        ac.requestInterstitialAd("zoneR", nullptr);
        f.frames(5);
        ASSERT_TRUE(held);
        ac.showAd(*held);
        if (c.watch) f.ads().screen().watchToEnd();
        f.ads().screen().pressClose();
        f.frames(1);
        // The reward callback also comes for a skipped video, with false. Callers must look at the
        // flag and not take the call itself as the reward.
        EXPECT_EQ(granted, std::vector<bool>{c.watch});
        EXPECT_EQ(closes, 1);
    }
}

TEST(AdPlatform, BannerShowsOnceLoadedUnlessHidden) {
    Platform f;
    BannerView banner = f.ads().admob().createBannerView("banner", AdSize::SmartBanner, AdPosition::Top);
    // Loading is enough to make the banner appear, with no call to show(). Hiding and showing
    // afterwards take effect at once and need no new load, whereas destroy() is final for this
    // view.
    banner.loadAd({});
    EXPECT_FALSE(f.ads().screen().bannerVisible());
    f.frames(5);
    EXPECT_TRUE(f.ads().screen().bannerVisible());
    banner.hide();
    EXPECT_FALSE(f.ads().screen().bannerVisible());
    banner.show();
    EXPECT_TRUE(f.ads().screen().bannerVisible());
    banner.destroy();
    EXPECT_FALSE(f.ads().screen().bannerVisible());
    banner.show();
    EXPECT_FALSE(f.ads().screen().bannerVisible()) << "a destroyed view shows nothing";
}

// While an ad is up the host runs hostFrame() in place of the game's frame:
// the game waits, the ad counts its time and takes the touches.
TEST(AdPlatform, TheGameWaitsUnderAnAdUntilItsCloseButtonIsUsed) {
    Platform f;
    InterstitialAd ad = f.ads().admob().createInterstitial("static");
    ad.loadAd({});
    f.frames(5);
    ad.show();
    AdScreen& screen = f.ads().screen();
    const auto framesBefore = f.engine.frameCount();
    const double timeBefore = f.engine.time();
    // The tap() helper would run a game frame and spoil the frame count compared below, so this
    // one hands the queued pointers to the ad screen's own frame and returns its answer.
    auto hostTap = [&](vec2 p) {
        f.engine.input().queuePointer({1, PointerAction::Down, p, true});
        f.engine.input().queuePointer({1, PointerAction::Up, p, true});
        return screen.hostFrame(f.engine, testing_support::EngineFixture::kFrame);
    };
    EXPECT_TRUE(hostTap(f.closeButton()));
    EXPECT_TRUE(screen.showing()) << "not closable yet";
    // 300 frames of 1/60 s let 5 s pass on the ad's clock, enough for the close button to work.
    for (int i = 0; i < 60 * 5; ++i) EXPECT_TRUE(screen.hostFrame(f.engine, testing_support::EngineFixture::kFrame));
    EXPECT_TRUE(hostTap({500, 500}));
    EXPECT_TRUE(screen.showing()) << "a touch beside the button does nothing";
    // The frame that closes the ad still answers true, as the ad had that frame. Only the next
    // call answers false and gives the frames back to the game.
    EXPECT_TRUE(hostTap(f.closeButton()));
    EXPECT_FALSE(screen.showing());
    EXPECT_EQ(f.engine.frameCount(), framesBefore) << "no game frame ran";
    EXPECT_EQ(f.engine.time(), timeBefore);
    EXPECT_EQ(f.gameClicks, 0);
    EXPECT_FALSE(screen.hostFrame(f.engine, testing_support::EngineFixture::kFrame)) << "the game runs again";
}

TEST(AdPlatform, OfflineNothingLoadsAndAFailedVideoReportsFailed) {
    Platform f;
    f.ads().setReachability(NetworkReachability::NotReachable);
    InterstitialAd ad = f.ads().admob().createInterstitial("static");
    ad.loadAd({});
    VideoNet& vn = f.ads().videonet();
    vn.initialize("1234567", false);
    f.frames(5);
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_FALSE(vn.isReady("rewardedVideo"));
    f.ads().setReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    f.frames(5);
    ASSERT_TRUE(vn.isReady("rewardedVideo")) << "VideoNet loads by itself once online";
    // Losing the network stops new loads but does not take away an ad that is already there, so
    // the show below can start offline.
    f.ads().setReachability(NetworkReachability::NotReachable);
    EXPECT_TRUE(vn.isReady("rewardedVideo")) << "a loaded ad stays";

    std::vector<ShowResult> results;
    vn.show("rewardedVideo", ShowOptions{[&](ShowResult r) { results.push_back(r); }});
    // The screen is cleared within the call, but the result waits for the next frame, as it does
    // after a normal close.
    f.ads().screen().fail();
    EXPECT_FALSE(f.ads().screen().showing());
    f.frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
}
