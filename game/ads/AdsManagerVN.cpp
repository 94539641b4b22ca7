// Until the ad networks exist: nothing is ever loaded, so every interstitial
// request falls back to the house ad and no rewarded video is available.
#include "game/ads/AdsManagerVN.h"

#include "game/state/GameConstantLocal.h"

namespace game {

void AdsManagerVN::ShowBanner() {}
void AdsManagerVN::HideBanner() {}
void AdsManagerVN::DestroyBanner() {}
void AdsManagerVN::ShowStaticInterstitial() { GameConstantLocal::showLocalAd = true; }
void AdsManagerVN::ShowVideoInterstitial() { GameConstantLocal::showLocalAd = true; }
void AdsManagerVN::CheckRewardedVideoInterstitialAvailablity() { rewardedVideoAvailability = false; }
void AdsManagerVN::ShowRewardedVideoInterstitial() {}

void AdsManagerVN::describeStatics(eng::Describer& d) {
    d.field("rewardedVideoAvailability", rewardedVideoAvailability);
    d.field("rewardedVideoCompleted", rewardedVideoCompleted);
    d.field("rewardedVideoCallBackReturned", rewardedVideoCallBackReturned);
}

void AdsManagerVN::resetStatics() {
    rewardedVideoAvailability = false;
    rewardedVideoCompleted = false;
    rewardedVideoCallBackReturned = false;
}

}  // namespace game
