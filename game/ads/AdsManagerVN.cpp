/*
 * Requests, holds and shows ads from AdMob, AdColony and VideoNet, and falls back to a local ad
 * flag when an interstitial cannot be served. One object finds the networks in awake and makes the
 * first AdMob requests in start, while AdColony requests wait for its configuration to complete.
 * From then on, close handlers and a repeating routine refill what has been used. Ads, network
 * pointers and reward flags are static, so the show operations work without an object, and
 * resetStatics must clear them before the engine goes.
 */
#include "game/ads/AdsManagerVN.h"

#include "engine/core/Engine.h"
#include "engine/platform/ads/Reachability.h"
#include "game/ads/AdsSettings.h"
#include "game/state/GameConstantLocal.h"

namespace game {

namespace {
// Static operations can run before awake or after resetStatics, when there is no log, so null is
// accepted here.
void log(eng::Log* l, std::string_view text) {
    if (l) l->platform(text);
}
}  // namespace

// ---------------------------------------------------------------- creation

void AdsManagerVN::awake() {
    eng::Engine& e = engine();
    // Each service may be absent, which is why later code tests these pointers. They are static,
    // so the class-wide operations can use them from here on.
    admob_ = e.service<eng::ads::AdMob>();
    adcolony_ = e.service<eng::ads::AdColony>();
    videonet_ = e.service<eng::ads::VideoNet>();
    internet_ = e.service<eng::ads::InternetReachability>();
    log_ = &e.log();

    // The isInitialized test keeps a later object from initializing the network a second time.
    if (videonet_ && videonet_->isSupported() && !videonet_->isInitialized()) {
        videonet_->initialize(id_Game_VideoNetAd, testMode_VideoNetAd);
        log(log_, "VideoNet Initialized");
    }
    if (adcolony_) {
        eng::ads::AppOptions options;
        options.adOrientation = eng::ads::AdOrientation::All;
        options.userId = "foo";
        adcolony_->configure(id_App_AdColony, options, {id_NormalVideoZone_AdColony, id_RewardedVideoZone_AdColony});
        log(log_, "AdColony  Ads Configured");
        // The handler captures this object, so its id is kept for onDestroy to unsubscribe.
        configurationSubscription_ = adcolony_->onConfigurationCompleted(
            [this](const std::vector<eng::ads::Zone>* zones) { AdColonyConfigurationCompleted(zones); });
    }
}

void AdsManagerVN::start() {
    // Without AdMob there is no banner and no interstitial handle, and the operations that depend
    // on them return early.
    if (!admob_) return;
    bannerViewAdmob = admob_->createBannerView(id_Banner_Admob, eng::ads::AdSize::SmartBanner, eng::ads::AdPosition::Top);
    bannerViewAdmob.loadAd({});
    // These messages follow the request directly. None of them tests whether an ad has loaded.
    log(log_, "Banner Fetched");
    RequestStaticInterstitialAdmob();
    log(log_, "Interstitial Fetched");
    RequestVideoInterstitialAdmob();
    log(log_, "Video Fetched");
}

void AdsManagerVN::onDestroy() {
    // The class-wide ads stay; the handlers of this object go with it.
    if (adcolony_ && configurationSubscription_) adcolony_->unsubscribe(configurationSubscription_);
    // The interstitials are static and outlive this object, while their close handlers capture it.
    // Left in place, a handler would call into a destroyed object.
    if (staticClosedSubscription_) staticInterstitialAdmob.removeOnAdClosed(staticClosedSubscription_);
    if (videoClosedSubscription_) videoInterstitialAdmob.removeOnAdClosed(videoClosedSubscription_);
    // Zero means not subscribed, so a repeated call finds nothing to remove.
    configurationSubscription_ = staticClosedSubscription_ = videoClosedSubscription_ = 0;
}

void AdsManagerVN::AdColonyConfigurationCompleted(const std::vector<eng::ads::Zone>* zones) {
    // A null list and an empty one both count as failed configuration.
    if (zones && !zones->empty()) {
        log(log_, "AdColony  Ads Configured Successfully");
        RequestAdColonyNormalVideo();
        RequestAdColonyRewardedVideo();
        AdColonyAdsCallbacks();
        // The refill routine is first started here and nowhere else. It also serves AdMob, so
        // without a successful AdColony configuration AdMob is refilled only by its close
        // handlers.
        startRoutine(RequestAdcolonyAds(15.0f));
    } else {
        log(log_, "AdColony  Ads Configured Unsuccessfully");
    }
}

// ---------------------------------------------------------------- AdMob

void AdsManagerVN::RequestStaticInterstitialAdmob() {
    if (!admob_) return;
    // This replaces the class-wide handle. The close handler belongs to one ad, so it has to be
    // attached again to each new one, and the stored id follows the current ad.
    staticInterstitialAdmob = admob_->createInterstitial(id_StaticInterstitial_Admob);
    staticInterstitialAdmob.loadAd({});
    staticClosedSubscription_ = staticInterstitialAdmob.onAdClosed(
        [this](const eng::ads::AdEventArgs& args) { AdMobStaticInterstitialAdClosed(args); });
}

void AdsManagerVN::RequestVideoInterstitialAdmob() {
    if (!admob_) return;
    videoInterstitialAdmob = admob_->createInterstitial(id_VideoInterstitial_Admob);
    videoInterstitialAdmob.loadAd({});
    videoClosedSubscription_ = videoInterstitialAdmob.onAdClosed(
        [this](const eng::ads::AdEventArgs& args) { AdMobVideoInterstitialAdClosed(args); });
}

void AdsManagerVN::AdMobStaticInterstitialAdClosed(const eng::ads::AdEventArgs&) {
    // An ad that is still loaded is kept, and only a used one is replaced.
    if (!staticInterstitialAdmob.isLoaded()) RequestStaticInterstitialAdmob();
}

void AdsManagerVN::AdMobVideoInterstitialAdClosed(const eng::ads::AdEventArgs&) {
    if (!videoInterstitialAdmob.isLoaded()) RequestVideoInterstitialAdmob();
}

// ---------------------------------------------------------------- AdColony

void AdsManagerVN::RequestAdColonyNormalVideo() {
    if (adcolony_) adcolony_->requestInterstitialAd(id_NormalVideoZone_AdColony, nullptr);
}

void AdsManagerVN::RequestAdColonyRewardedVideo() {
    if (!adcolony_) return;
    eng::ads::AdOptions options;
    // Both popups are turned off for the rewarded zone. The normal zone is requested with no
    // options at all.
    options.showPrePopup = false;
    options.showPostPopup = false;
    adcolony_->requestInterstitialAd(id_RewardedVideoZone_AdColony, &options);
}

void AdsManagerVN::AdColonyAdsCallbacks() {
    if (!adcolony_) return;
    // A nonzero id means the handler is already in place, so this function can be called after
    // configuration, after each close and on refill without doubling a handler. Doubled handlers
    // would request two ads for one close. The handlers are static functions and survive the
    // object until resetStatics removes them.
    if (!adReceivedSubscription_) adReceivedSubscription_ = adcolony_->onRequestInterstitial(&AdColonyAdReceived);
    log(log_, "Called CallBacks_AdColony");
    if (!rewardGrantedSubscription_) rewardGrantedSubscription_ = adcolony_->onRewardGranted(&AdColonyRewardGranted);
    if (!adClosedSubscription_) adClosedSubscription_ = adcolony_->onClosed(&AdColonyAdClosed);
}

void AdsManagerVN::AdColonyAdReceived(const eng::ads::AdColonyInterstitial& ad) {
    // The zone id picks the slot, and a newly arrived ad replaces the one held there. An ad from
    // an unknown zone is logged and dropped.
    if (ad.zoneId == id_NormalVideoZone_AdColony) {
        log(log_, "NormalVideoZone_AdColony AD RECIEVED");
        adcolonyNormalVideoAd = ad;
    } else if (ad.zoneId == id_RewardedVideoZone_AdColony) {
        log(log_, "RewardedVideoZone_AdColony AD RECIEVED");
        adcolonyRewardedVideoAd = ad;
    } else {
        log(log_, "No Zone_AdColony");
    }
}

void AdsManagerVN::AdColonyRewardGranted(const std::string&, bool success, const std::string&, int) {
    // The outcome is written before the flag that announces it, so code that waits for the flag
    // reads the matching result. In this class only resetStatics lowers the flag again, so whoever
    // polls it must clear it before the next video.
    rewardedVideoCompleted = success;
    rewardedVideoCallBackReturned = true;
}

void AdsManagerVN::AdColonyAdClosed(const eng::ads::AdColonyInterstitial& ad) {
    log(log_, "Ad Closed_AdColony");
    if (ad.zoneId == id_NormalVideoZone_AdColony) {
        log(log_, "NormalVideoZone_AdColony Closed");
        // The slot is emptied before the next request, so an ad that arrives for it later is the
        // only one held.
        adcolonyNormalVideoAd.reset();
        RequestAdColonyNormalVideo();
    } else if (ad.zoneId == id_RewardedVideoZone_AdColony) {
        log(log_, "RewardedVideoZone_AdColony Closed");
        adcolonyRewardedVideoAd.reset();
        RequestAdColonyRewardedVideo();
    }
    AdColonyAdsCallbacks();
}

// ---------------------------------------------------------------- refill

eng::Routine AdsManagerVN::RequestAdcolonyAds(float wait) {
    // The wait comes first, so the first pass runs 15 seconds after configuration and not at once.
    co_await eng::wait(wait);
    if (internet_ && internet_->reachable()) {
        // Only empty slots are asked for. An ad requested earlier but not yet received still
        // counts as missing, so it is requested again on the next pass.
        if (!adcolonyNormalVideoAd) RequestAdColonyNormalVideo();
        if (!videoInterstitialAdmob.isLoaded()) RequestVideoInterstitialAdmob();
        if (!staticInterstitialAdmob.isLoaded()) RequestStaticInterstitialAdmob();
        if (!adcolonyRewardedVideoAd) RequestAdColonyRewardedVideo();
        if (!adcolonyNormalVideoAd || !adcolonyRewardedVideoAd) AdColonyAdsCallbacks();
    }
    // This stands outside the reachability test, so being offline skips one pass without ending
    // the chain. Each pass starts the next as a new routine, giving passes at about 15, 30 and 45
    // seconds.
    startRoutine(RequestAdcolonyAds(15.0f));
}

// ---------------------------------------------------------------- class-wide operations
// Before the object's first frame there is no banner view and no
// interstitial: the banner and interstitial operations do nothing then.

void AdsManagerVN::ShowBanner() {
    if (!bannerViewAdmob) return;
    bannerViewAdmob.show();
    log(log_, "Banner Shown");
}

void AdsManagerVN::HideBanner() {
    if (bannerViewAdmob) bannerViewAdmob.hide();
}

void AdsManagerVN::DestroyBanner() {
    if (bannerViewAdmob) bannerViewAdmob.destroy();
}

void AdsManagerVN::ShowStaticInterstitial() {
    // This test guards the whole chain: with no AdMob interstitial handle, VideoNet, AdColony and
    // the local ad are not tried either. Otherwise the order is AdMob, VideoNet, AdColony, local
    // ad.
    if (!staticInterstitialAdmob) return;
    if (staticInterstitialAdmob.isLoaded()) {
        staticInterstitialAdmob.show();
    } else if (videonet_ && videonet_->isReady()) {
        videonet_->show(id_NormalVideoZone_VideoNetAd);
    } else if (adcolonyNormalVideoAd) {
        // The pointer needs no test of its own: a held ad arrives through a handler subscribed on
        // this network, and resetStatics drops both together.
        adcolony_->showAd(*adcolonyNormalVideoAd);
        // A shown ad is given up at once, so it cannot be shown twice. The close handler requests
        // its successor.
        adcolonyNormalVideoAd.reset();
    } else {
        GameConstantLocal::showLocalAd = true;
    }
}

void AdsManagerVN::ShowVideoInterstitial() {
    // VideoNet comes first here, ahead of the AdMob handle test, so a ready video plays even when
    // AdMob is absent.
    if (videonet_ && videonet_->isReady(id_NormalVideoZone_VideoNetAd)) {
        videonet_->show(id_NormalVideoZone_VideoNetAd);
        return;
    }
    if (!videoInterstitialAdmob) return;
    if (videoInterstitialAdmob.isLoaded()) {
        videoInterstitialAdmob.show();
    } else if (adcolonyNormalVideoAd) {
        adcolony_->showAd(*adcolonyNormalVideoAd);
        adcolonyNormalVideoAd.reset();
    } else {
        // No network had an ad ready, so the flag asks for the local one.
        GameConstantLocal::showLocalAd = true;
    }
}

void AdsManagerVN::CheckRewardedVideoInterstitialAvailablity() {
    // This is a snapshot, not a live value: call it again before reading the flag. It looks at the
    // same two sources as ShowRewardedVideoInterstitial, in the same order.
    if (adcolonyRewardedVideoAd) rewardedVideoAvailability = true;
    else rewardedVideoAvailability = videonet_ && videonet_->isReady(id_RewardedVideoZone_VideoNetAd);
}

void AdsManagerVN::ShowRewardedVideoInterstitial() {
    // With neither source ready nothing happens and the reward flags keep their old values, so a
    // caller that waits for the callback flag should check availability first.
    if (adcolonyRewardedVideoAd) {
        adcolony_->showAd(*adcolonyRewardedVideoAd);
        adcolonyRewardedVideoAd.reset();
    } else if (videonet_ && videonet_->isReady(id_RewardedVideoZone_VideoNetAd)) {
        eng::ads::ShowOptions options;
        // VideoNet reports through this per-show callback, AdColony through the handler set in
        // AdColonyAdsCallbacks. Both end in the same two flags, so callers need not know which
        // network played.
        options.resultCallback = &VideoNetRewardedVideoFinished;
        videonet_->show(id_RewardedVideoZone_VideoNetAd, std::move(options));
    }
}

void AdsManagerVN::VideoNetRewardedVideoFinished(eng::ads::ShowResult result) {
    // Only a video watched to the end counts. Any other result still raises the callback flag, but
    // with completed false.
    rewardedVideoCompleted = result == eng::ads::ShowResult::Finished;
    rewardedVideoCallBackReturned = true;
}

// ---------------------------------------------------------------- describe, reset

void AdsManagerVN::describe(eng::Describer& d) {
    d.field("id_Banner_Admob", id_Banner_Admob);
    d.field("id_Game_VideoNetAd", id_Game_VideoNetAd);
    d.field("testMode_VideoNetAd", testMode_VideoNetAd);
    d.field("id_App_AdColony", id_App_AdColony);
    describeStatics(d);
    d.op("ShowBanner", [] { ShowBanner(); });
    d.op("HideBanner", [] { HideBanner(); });
    d.op("DestroyBanner", [] { DestroyBanner(); });
    d.op("ShowStaticInterstitial", [] { ShowStaticInterstitial(); });
    d.op("ShowVideoInterstitial", [] { ShowVideoInterstitial(); });
    d.op("CheckRewardedVideoInterstitialAvailablity", [] { CheckRewardedVideoInterstitialAvailablity(); });
    d.op("ShowRewardedVideoInterstitial", [] { ShowRewardedVideoInterstitial(); });
}

// Needs no object, so the flags and ids can be described even before the ad manager exists.
void AdsManagerVN::describeStatics(eng::Describer& d) {
    d.field("rewardedVideoAvailability", rewardedVideoAvailability);
    d.field("rewardedVideoCompleted", rewardedVideoCompleted);
    d.field("rewardedVideoCallBackReturned", rewardedVideoCallBackReturned);
    d.field("id_StaticInterstitial_Admob", id_StaticInterstitial_Admob);
    d.field("id_VideoInterstitial_Admob", id_VideoInterstitial_Admob);
    d.field("id_NormalVideoZone_VideoNetAd", id_NormalVideoZone_VideoNetAd);
    d.field("id_RewardedVideoZone_VideoNetAd", id_RewardedVideoZone_VideoNetAd);
    d.field("id_NormalVideoZone_AdColony", id_NormalVideoZone_AdColony);
    d.field("id_RewardedVideoZone_AdColony", id_RewardedVideoZone_AdColony);
}

void AdsManagerVN::resetStatics() {
    rewardedVideoAvailability = false;
    rewardedVideoCompleted = false;
    rewardedVideoCallBackReturned = false;
    bannerViewAdmob = {};
    staticInterstitialAdmob = {};
    videoInterstitialAdmob = {};
    adcolonyNormalVideoAd.reset();
    adcolonyRewardedVideoAd.reset();
    // Unsubscribing needs the network pointer, so it must come before the pointers are cleared
    // below.
    if (adcolony_)
        for (int s : {adReceivedSubscription_, rewardGrantedSubscription_, adClosedSubscription_})
            if (s) adcolony_->unsubscribe(s);
    adReceivedSubscription_ = rewardGrantedSubscription_ = adClosedSubscription_ = 0;
    admob_ = nullptr;
    adcolony_ = nullptr;
    videonet_ = nullptr;
    internet_ = nullptr;
    log_ = nullptr;
    id_StaticInterstitial_Admob.clear();
    id_VideoInterstitial_Admob.clear();
    // The VideoNet placements return to their built-in names because instantiateAdsManager does
    // not set them. The cleared ids are filled again from the settings there.
    id_NormalVideoZone_VideoNetAd = "video";
    id_RewardedVideoZone_VideoNetAd = "rewardedVideo";
    id_NormalVideoZone_AdColony.clear();
    id_RewardedVideoZone_AdColony.clear();
}

// ---------------------------------------------------------------- template

eng::GameObject& instantiateAdsManager(eng::Engine& engine) {
    eng::Scene& kept = engine.persistentScene();
    // An existing object is returned as it is, and its identifiers are not read from the settings
    // again.
    if (AdsManagerVN* existing = kept.findObjectOfType<AdsManagerVN>()) return existing->gameObject();
    const AdsSettings& s = adsSettingsOf(engine);
    // The static ids must be in place before flushAwake, since awake passes the AdColony zones to
    // configure.
    AdsManagerVN::id_StaticInterstitial_Admob = s.staticInterstitialAdmob;
    AdsManagerVN::id_VideoInterstitial_Admob = s.videoInterstitialAdmob;
    AdsManagerVN::id_NormalVideoZone_AdColony = s.normalVideoZoneAdColony;
    AdsManagerVN::id_RewardedVideoZone_AdColony = s.rewardedVideoZoneAdColony;
    eng::GameObject& obj = kept.createObject("AdsManager");
    AdsManagerVN& m = obj.addComponent<AdsManagerVN>();
    // Filled in between addComponent and flushAwake, because awake reads the VideoNet and AdColony
    // ids. Set any later, they would reach the networks empty.
    m.id_Banner_Admob = s.bannerAdmob;
    m.id_Game_VideoNetAd = s.gameVideoNet;
    m.testMode_VideoNetAd = s.testModeVideoNet;
    m.id_App_AdColony = s.appAdColony;
    kept.flushAwake();
    return obj;
}

}  // namespace game
