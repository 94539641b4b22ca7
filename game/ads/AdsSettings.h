#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ads/AdPlatform.h"

namespace eng {
class Engine;
}

namespace game {

// The [ads] section of the settings file: the identifiers the networks
// issued to the game, and what the simulated networks can serve. The
// defaults stand when the file says nothing: every network empty, the
// internet reachable.
struct AdsSettings {
    // AdMob ad units: "ca-app-pub-", the 16-digit publisher number, "/", a 10-digit unit number.
    std::string bannerAdmob = "ca-app-pub-4938271650392817/3728194056";
    std::string staticInterstitialAdmob = "ca-app-pub-4938271650392817/1947382650";
    std::string videoInterstitialAdmob = "ca-app-pub-4938271650392817/8462019375";
    // AdColony: an app id of 21 characters, zone ids of 20.
    std::string appAdColony = "app5f3c9a1e2b7d4e6f80";
    std::string normalVideoZoneAdColony = "vz3a7c1e9f5b2d4e6a80";
    std::string rewardedVideoZoneAdColony = "vz9e2b4d6f8a1c3e5b70";
    // VideoNet: a game id of 7 digits.
    std::string gameVideoNet = "3187462";
    bool testModeVideoNet = false;

    // The slots that have an ad to give (adSlotNames()); empty: none.
    std::vector<std::string> fill;
    std::string internet = "wifi";  // none | carrier | wifi
    bool adcolonyConfigures = true; // false: configuration finishes without zones
};

// The game's ad slots by name: "admob.banner", "admob.static",
// "admob.video", "adcolony.skippable", "adcolony.rewarded", "videonet.video",
// "videonet.rewardedVideo".
struct AdSlot {
    eng::ads::Network network;
    std::string id;
};
const std::vector<std::string_view>& adSlotNames();
std::optional<AdSlot> adSlot(const AdsSettings& s, std::string_view name);
// The slot an ad of that network and identifier fills; "" when none.
std::string_view slotOf(const AdsSettings& s, eng::ads::Network network, std::string_view id);

// The simulated networks' configuration. False, with a message that names
// the bad value, for an unknown slot or internet word.
bool networksConfig(const AdsSettings& s, eng::ads::AdsConfig& out, std::string& error);

// Identifiers that are not in the form their network issues, one message
// each (they are passed on as they are; the network will have no fill).
std::vector<std::string> identifierProblems(const AdsSettings& s);

// The settings the engine was given, or the defaults.
const AdsSettings& adsSettingsOf(const eng::Engine& engine);

}  // namespace game
