#pragma once

#include <string>
#include <vector>

namespace eng::ads {

// How the device reaches the internet, as the platform reports it.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the simulated ad networks can serve, and how they behave. The app
// fills it from the settings file; scenarios change it while the game runs.
// The defaults: every network empty, the internet reachable.
struct AdsConfig {
    // Ad units (AdMob), zones (AdColony) and placements (VideoNet) that have
    // an ad to give, by identifier. An id not listed answers "no fill".
    std::vector<std::string> admobFill;
    std::vector<std::string> adcolonyFill;
    std::vector<std::string> videonetFill;
    // AdMob interstitial units that serve videos rather than still ads.
    std::vector<std::string> admobVideoUnits;

    // AdColony zones set up as rewarded: watching one to the end grants
    // the reward below, as the network reports it (the game pays its own).
    std::vector<std::string> adcolonyRewardedZones;
    std::string adcolonyRewardName = "Coins";
    int adcolonyRewardAmount = 1;
    // What a rewarded video announces up front on the ad screen.
    std::string rewardText = "a coin reward";
    // False: AdColony finishes configuration without any zone.
    bool adcolonyConfigures = true;

    bool videonetSupported = true;
    std::string videonetDefaultPlacement = "video";
    std::vector<std::string> videonetRewardedPlacements{"rewardedVideo"};

    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    // Frames from a request to the network's answer (at least 1).
    int answerFrames = 3;
    // Real seconds, counted on the ad screen.
    double interstitialClosableAfter = 5.0;  // a still interstitial's close button wakes up
    double videoSeconds = 15.0;              // a skippable video ad
    double videoSkippableAfter = 5.0;
    double rewardedVideoSeconds = 20.0;      // a rewarded video; skippable at once, unpaid
};

// "none", "carrier" or "wifi" (the settings file's and the scenarios' words).
const char* reachabilityName(NetworkReachability r);
bool parseReachability(const std::string& word, NetworkReachability& out);

}  // namespace eng::ads
