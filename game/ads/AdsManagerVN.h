#pragma once

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/ads/AdColony.h"
#include "engine/platform/ads/AdMob.h"
#include "engine/platform/ads/VideoNet.h"

namespace eng {
class Log;
}
namespace eng::ads {
class InternetReachability;
}

namespace game {

// The game's single front to the three ad networks. Its operations and
// flags are class-wide: every scene calls them, with or without the object.
//
// The splash scene creates the one object from its template
// (instantiateAdsManager); it lives in the persistent scene, so its refill
// routine keeps running, every 15 s of game time, for the whole game.
class AdsManagerVN : public eng::Behaviour {
public:
    std::string_view className() const override { return "AdsManagerVN"; }

    // Outcome of rewarded videos, polled by the main menu and the results.
    static inline bool rewardedVideoAvailability = false;
    static inline bool rewardedVideoCompleted = false;
    static inline bool rewardedVideoCallBackReturned = false;

    // Identifiers (the template sets them from the settings).
    static inline std::string id_StaticInterstitial_Admob;
    static inline std::string id_VideoInterstitial_Admob;
    static inline std::string id_NormalVideoZone_VideoNetAd = "video";
    static inline std::string id_RewardedVideoZone_VideoNetAd = "rewardedVideo";
    static inline std::string id_NormalVideoZone_AdColony;
    static inline std::string id_RewardedVideoZone_AdColony;

    // The ads themselves: one banner, the current interstitial of each
    // kind, and an AdColony ad per zone held from its arrival until shown.
    static inline eng::ads::BannerView bannerViewAdmob;
    static inline eng::ads::InterstitialAd staticInterstitialAdmob;
    static inline eng::ads::InterstitialAd videoInterstitialAdmob;
    static inline std::optional<eng::ads::AdColonyInterstitial> adcolonyNormalVideoAd;
    static inline std::optional<eng::ads::AdColonyInterstitial> adcolonyRewardedVideoAd;

    // Fixed when the object is made.
    std::string id_Banner_Admob;
    std::string id_Game_VideoNetAd;
    bool testMode_VideoNetAd = false;
    std::string id_App_AdColony;

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void ShowStaticInterstitial();
    static void ShowVideoInterstitial();
    static void CheckRewardedVideoInterstitialAvailablity();
    static void ShowRewardedVideoInterstitial();

    void describe(eng::Describer& d) override;
    // The class-wide flags for the scenario runner and the inspector.
    static void describeStatics(eng::Describer& d);
    // Back to a fresh launch: flags cleared, every ad handle and network
    // link dropped. Call it before the engine that made them goes (tests
    // run many games in one process; the app calls it when it ends).
    static void resetStatics();

private:
    eng::Routine RequestAdcolonyAds(float wait);
    void RequestStaticInterstitialAdmob();
    void RequestVideoInterstitialAdmob();
    void AdMobStaticInterstitialAdClosed(const eng::ads::AdEventArgs& args);
    void AdMobVideoInterstitialAdClosed(const eng::ads::AdEventArgs& args);
    void AdColonyConfigurationCompleted(const std::vector<eng::ads::Zone>* zones);

    static void AdColonyAdsCallbacks();
    static void AdColonyAdReceived(const eng::ads::AdColonyInterstitial& ad);
    static void AdColonyRewardGranted(const std::string& zoneId, bool success, const std::string& name, int amount);
    static void AdColonyAdClosed(const eng::ads::AdColonyInterstitial& ad);
    static void VideoNetRewardedVideoFinished(eng::ads::ShowResult result);
    static void RequestAdColonyNormalVideo();
    static void RequestAdColonyRewardedVideo();

    // The networks this run's object found; class-wide, as the SDKs are.
    static inline eng::ads::AdMob* admob_ = nullptr;
    static inline eng::ads::AdColony* adcolony_ = nullptr;
    static inline eng::ads::VideoNet* videonet_ = nullptr;
    static inline eng::ads::InternetReachability* internet_ = nullptr;
    static inline eng::Log* log_ = nullptr;
    // Each AdColony handler is subscribed at most once.
    static inline int adReceivedSubscription_ = 0;
    static inline int rewardGrantedSubscription_ = 0;
    static inline int adClosedSubscription_ = 0;

    int configurationSubscription_ = 0;
    int staticClosedSubscription_ = 0;
    int videoClosedSubscription_ = 0;
};

// The ad manager's template: makes the object in the persistent scene with
// the identifiers of the settings, and runs its creation at once. A second
// call while one exists returns that one.
eng::GameObject& instantiateAdsManager(eng::Engine& engine);

}  // namespace game
