/*
 * Turns the ad settings into what the rest of the game needs: slots looked up by name or by id,
 * the configuration of the simulated networks, and a list of malformed identifiers. The slot names
 * listed here and the lookup by name must agree, because the reverse lookup walks the list and
 * relies on each name being known. A bad fill name or internet word stops the configuration, while
 * a badly formed identifier is only reported.
 */
#include "game/ads/AdsSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"

namespace game {

namespace {

using eng::ads::Network;

bool digits(std::string_view s, std::size_t n) {
    // The length must match exactly. Taking unsigned char matters because isdigit is undefined for
    // negative values, which a plain char can hold for non-ASCII bytes.
    return s.size() == n && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool alnum(std::string_view s, std::size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); });
}

bool admobUnit(std::string_view id) {
    constexpr std::string_view prefix = "ca-app-pub-";
    // The prefix fills positions 0 to 10, the publisher number 11 to 26, the slash 27 and the unit
    // number 28 to 37, which makes 38. Length is tested first so that reading position 27 stays in
    // range.
    if (id.size() != 38 || !id.starts_with(prefix) || id[27] != '/') return false;
    return digits(id.substr(11, 16), 16) && digits(id.substr(28), 10);
}

}  // namespace

const std::vector<std::string_view>& adSlotNames() {
    // The order matters to slotOf, which returns the first match.
    static const std::vector<std::string_view> names = {
        "admob.banner",   "admob.static",      "admob.video",           "adcolony.skippable",
        "adcolony.rewarded", "videonet.video", "videonet.rewardedVideo",
    };
    return names;
}

std::optional<AdSlot> adSlot(const AdsSettings& s, std::string_view name) {
    if (name == "admob.banner") return AdSlot{Network::AdMob, s.bannerAdmob};
    if (name == "admob.static") return AdSlot{Network::AdMob, s.staticInterstitialAdmob};
    if (name == "admob.video") return AdSlot{Network::AdMob, s.videoInterstitialAdmob};
    if (name == "adcolony.skippable") return AdSlot{Network::AdColony, s.normalVideoZoneAdColony};
    if (name == "adcolony.rewarded") return AdSlot{Network::AdColony, s.rewardedVideoZoneAdColony};
    // The two placements are VideoNet's own names, not settings.
    if (name == "videonet.video") return AdSlot{Network::VideoNet, "video"};
    if (name == "videonet.rewardedVideo") return AdSlot{Network::VideoNet, "rewardedVideo"};
    return std::nullopt;
}

std::string_view slotOf(const AdsSettings& s, Network network, std::string_view id) {
    for (std::string_view name : adSlotNames()) {
        // Used below without a test, so a name added to the list must also be added to adSlot.
        auto slot = adSlot(s, name);
        // The network is compared too, since two networks could use the same id. If admob.banner
        // and admob.static shared one id, the answer would be admob.banner.
        if (slot->network == network && slot->id == id) return name;
    }
    return {};
}

bool networksConfig(const AdsSettings& s, eng::ads::AdsConfig& out, std::string& error) {
    // Built in a local and moved out at the end, so a failure leaves the caller's configuration
    // untouched.
    eng::ads::AdsConfig c;
    for (const std::string& name : s.fill) {
        auto slot = adSlot(s, name);
        if (!slot) {
            error = "ads: unknown ad slot \"" + name + "\" in fill (known: admob.banner, admob.static, "
                    "admob.video, adcolony.skippable, adcolony.rewarded, videonet.video, videonet.rewardedVideo)";
            return false;
        }
        auto& list = slot->network == Network::AdMob      ? c.admobFill
                     : slot->network == Network::AdColony ? c.adcolonyFill
                                                          : c.videonetFill;
        // A slot listed twice, or two slots of one network with the same id, gives a single entry.
        if (std::find(list.begin(), list.end(), slot->id) == list.end()) list.push_back(slot->id);
    }
    if (!eng::ads::parseReachability(s.internet, c.reachability)) {
        error = "ads: internet = \"" + s.internet + "\" is not one of none, carrier, wifi";
        return false;
    }
    c.admobVideoUnits = {s.videoInterstitialAdmob};
    c.adcolonyRewardedZones = {s.rewardedVideoZoneAdColony};
    c.adcolonyConfigures = s.adcolonyConfigures;
    out = std::move(c);
    return true;
}

std::vector<std::string> identifierProblems(const AdsSettings& s) {
    std::vector<std::string> out;
    auto check = [&out](bool ok, const char* key, const std::string& value, const char* form) {
        if (!ok) out.push_back(std::string("ads: ") + key + " = \"" + value + "\" is not " + form);
    };
    const char* unitForm = "an AdMob ad-unit id (ca-app-pub-, 16 digits, /, 10 digits)";
    check(admobUnit(s.bannerAdmob), "banner_admob", s.bannerAdmob, unitForm);
    check(admobUnit(s.staticInterstitialAdmob), "static_interstitial_admob", s.staticInterstitialAdmob, unitForm);
    check(admobUnit(s.videoInterstitialAdmob), "video_interstitial_admob", s.videoInterstitialAdmob, unitForm);
    // Prefix and publisher number together are 11 + 16 = 27 characters. A shorter id just gives a
    // shorter view, and the comparison below runs only when the banner id is well formed.
    const std::string_view publisher = std::string_view(s.bannerAdmob).substr(0, 27);
    if (admobUnit(s.bannerAdmob) && (!s.staticInterstitialAdmob.starts_with(publisher) ||
                                     !s.videoInterstitialAdmob.starts_with(publisher)))
        out.push_back("ads: the three AdMob ad units do not share one publisher number");
    check(alnum(s.appAdColony, 21), "app_adcolony", s.appAdColony, "an AdColony app id (21 letters and digits)");
    check(alnum(s.normalVideoZoneAdColony, 20), "normal_video_zone_adcolony", s.normalVideoZoneAdColony,
          "an AdColony zone id (20 letters and digits)");
    check(alnum(s.rewardedVideoZoneAdColony, 20), "rewarded_video_zone_adcolony", s.rewardedVideoZoneAdColony,
          "an AdColony zone id (20 letters and digits)");
    check(digits(s.gameVideoNet, 7), "game_videonet", s.gameVideoNet, "a VideoNet game id (7 digits)");
    return out;
}

const AdsSettings& adsSettingsOf(const eng::Engine& engine) {
    // Static, so the returned reference stays valid after the call when the engine has no settings
    // of its own.
    static const AdsSettings defaults;
    const AdsSettings* s = engine.service<AdsSettings>();
    return s ? *s : defaults;
}

}  // namespace game
