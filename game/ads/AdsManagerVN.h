#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The game's single front to the three ad networks. Its operations and
// flags are class-wide: every scene calls them, with or without the object.
class AdsManagerVN : public eng::Behaviour {
public:
    std::string_view className() const override { return "AdsManagerVN"; }

    // Outcome of rewarded videos, polled by the main menu and the results.
    static inline bool rewardedVideoAvailability = false;
    static inline bool rewardedVideoCompleted = false;
    static inline bool rewardedVideoCallBackReturned = false;

    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void ShowStaticInterstitial();
    static void ShowVideoInterstitial();
    static void CheckRewardedVideoInterstitialAvailablity();
    static void ShowRewardedVideoInterstitial();

    // The class-wide flags for the scenario runner and the inspector.
    static void describeStatics(eng::Describer& d);
    // Back to a fresh launch (tests run many games in one process).
    static void resetStatics();
};

}  // namespace game
