#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ads/AdsConfig.h"

namespace eng::ads {

class AdScreen;
class MainThreadQueue;

enum class AdOrientation { Portrait, Landscape, All };
// Options of the whole app, given once at configure time.
struct AppOptions {
    AdOrientation adOrientation = AdOrientation::All;
    std::string userId;
};
// Options of a zone request; without them the zone's own settings stand.
struct AdOptions {
    bool showPrePopup = false;
    bool showPostPopup = false;
};
// A zone as configured: its id and whether its ads reward the player.
struct Zone {
    std::string identifier;
    bool rewarded = false;
};
// A loaded ad of a zone: a value the game holds until it shows it.
struct AdColonyInterstitial {
    std::string zoneId;
    std::uint64_t id = 0;
};

// The simulated AdColony: configured once with the app id and its zones,
// then asked for an ad per zone. Its events (configuration completed, ad
// received, reward granted, ad closed) reach the game through the main
// thread's queue, a frame or more after their cause, as the plugin's do.
class AdColony {
public:
    using ConfigurationHandler = std::function<void(const std::vector<Zone>* zones)>;
    using AdHandler = std::function<void(const AdColonyInterstitial& ad)>;
    using RewardHandler =
        std::function<void(const std::string& zoneId, bool success, const std::string& name, int amount)>;

    AdColony(MainThreadQueue& queue, AdScreen& screen, const AdsConfig& config);

    void configure(std::string_view appId, const AppOptions& options, std::vector<std::string> zoneIds);
    void requestInterstitialAd(std::string_view zoneId, const AdOptions* options = nullptr);
    void showAd(const AdColonyInterstitial& ad);

    // Each subscription returns a number that unsubscribes it.
    int onConfigurationCompleted(ConfigurationHandler h);
    int onRequestInterstitial(AdHandler h);
    int onRewardGranted(RewardHandler h);
    int onClosed(AdHandler h);
    void unsubscribe(int subscription);

    // --- for the tests and the scenarios ---
    struct RequestRecord {
        std::string zoneId;
        bool withOptions = false;
        AdOptions options;
    };
    const std::vector<RequestRecord>& requests() const { return requests_; }
    int requestCount(std::string_view zoneId) const;
    int subscriberCount() const;  // handlers of the ad events (not configuration)
    bool configured() const { return configured_; }
    const std::string& appId() const { return appId_; }
    const AppOptions& appOptions() const { return appOptions_; }
    // An ad for any zone, as if the network had sent one unasked.
    void deliverAd(std::string_view zoneId);
    int adsShown() const { return shown_; }

private:
    template <class H>
    using Handlers = std::map<int, H>;
    bool fills(std::string_view zone) const;
    bool rewarded(std::string_view zone) const;
    void received(const std::string& zoneId);
    void finished(AdColonyInterstitial ad, bool watched);

    MainThreadQueue& queue_;
    AdScreen& screen_;
    const AdsConfig& config_;
    std::string appId_;
    AppOptions appOptions_;
    std::vector<std::string> zones_;        // as configured
    std::vector<std::string> activeZones_;  // as the configuration completed
    bool configured_ = false;
    // Ads received and not yet shown; a newer ad of a zone replaces an older.
    std::map<std::string, std::uint64_t, std::less<>> waiting_;
    std::vector<RequestRecord> requests_;
    Handlers<ConfigurationHandler> configurationHandlers_;
    Handlers<AdHandler> receivedHandlers_, closedHandlers_;
    Handlers<RewardHandler> rewardHandlers_;
    std::uint64_t nextAd_ = 1;
    int nextSubscription_ = 1;
    int shown_ = 0;
};

}  // namespace eng::ads
