/*
 * Simulates a zone-based ad network whose answers are jobs on the main thread's queue. Configuring
 * fills the list of active zones; a request for one of them that has fill leads to received(),
 * which numbers the ad and records it as its zone's waiting one. showAd() accepts only that
 * recorded ad and gives the screen a callback, which queues the reward and close events. The
 * queued jobs and the callback hold this, so the object must outlive them.
 */
#include "engine/platform/ads/AdColony.h"

#include <algorithm>

#include "engine/platform/ads/AdScreen.h"
#include "engine/platform/ads/MainThreadQueue.h"

namespace eng::ads {

namespace {
bool listed(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Runs every handler of a copy: a handler may subscribe or unsubscribe.
template <class Map, class... Args>
void raise(const Map& handlers, const Args&... args) {
    auto copy = handlers;
    for (auto& [token, fn] : copy)
        if (fn) fn(args...);
}
}  // namespace

AdColony::AdColony(MainThreadQueue& queue, AdScreen& screen, const AdsConfig& config)
    : queue_(queue), screen_(screen), config_(config) {}

// Offline, every request goes unanswered.
bool AdColony::fills(std::string_view zone) const {
    return config_.reachability != NetworkReachability::NotReachable && listed(config_.adcolonyFill, zone);
}
bool AdColony::rewarded(std::string_view zone) const { return listed(config_.adcolonyRewardedZones, zone); }

void AdColony::configure(std::string_view appId, const AppOptions& options, std::vector<std::string> zoneIds) {
    appId_ = std::string(appId);
    appOptions_ = options;
    zones_ = std::move(zoneIds);
    queue_.post(
        [this] {
            configured_ = true;
            // Without adcolonyConfigures the active zones stay as they were, empty at first, yet
            // the handlers are still raised with that list.
            if (config_.adcolonyConfigures) activeZones_ = zones_;
            std::vector<Zone> zones;
            for (auto& z : activeZones_) zones.push_back({z, rewarded(z)});
            // The handlers get a pointer to a local list, valid only during the call.
            raise(configurationHandlers_, static_cast<const std::vector<Zone>*>(&zones));
        },
        config_.answerFrames);
}

void AdColony::requestInterstitialAd(std::string_view zoneId, const AdOptions* options) {
    RequestRecord r;
    r.zoneId = std::string(zoneId);
    r.withOptions = options != nullptr;
    if (options) r.options = *options;
    // Recorded before the checks, so requestCount() includes requests that get no answer.
    requests_.push_back(r);
    // A zone outside the configuration, or asked for before it, has nothing to give.
    if (!listed(activeZones_, zoneId) || !fills(zoneId)) return;
    queue_.post([this, zone = r.zoneId] { received(zone); }, config_.answerFrames);
}

void AdColony::deliverAd(std::string_view zoneId) {
    // Skips the zone and fill checks that a request goes through.
    queue_.post([this, zone = std::string(zoneId)] { received(zone); }, 1);
}

void AdColony::received(const std::string& zoneId) {
    AdColonyInterstitial ad{zoneId, nextAd_++};
    // One id per zone: if ads 1 and 2 arrive for the same zone, 2 is kept and showAd() turns 1
    // away.
    waiting_[zoneId] = ad.id;
    raise(receivedHandlers_, ad);
}

void AdColony::showAd(const AdColonyInterstitial& ad) {
    auto it = waiting_.find(ad.zoneId);
    if (it == waiting_.end() || it->second != ad.id || screen_.showing()) return;  // expired or shown
    waiting_.erase(it);
    AdShowing s;
    s.network = "AdColony";
    s.id = ad.zoneId;
    setVideoTimings(s, config_, rewarded(ad.zoneId));
    s.closed = [this, ad](bool watched) { finished(ad, watched); };
    if (screen_.show(std::move(s))) ++shown_;
}

void AdColony::finished(AdColonyInterstitial ad, bool watched) {
    queue_.post([this, ad, watched] {
        // The reward comes before the close, and a rewarded zone reports it even when watched is
        // false.
        if (rewarded(ad.zoneId))
            raise(rewardHandlers_, ad.zoneId, watched, config_.adcolonyRewardName, config_.adcolonyRewardAmount);
        raise(closedHandlers_, ad);
    });
}

int AdColony::onConfigurationCompleted(ConfigurationHandler h) {
    // One counter numbers all four kinds of subscription, so a number is in at most one map and
    // unsubscribe() can try them all.
    configurationHandlers_.emplace(nextSubscription_, std::move(h));
    return nextSubscription_++;
}
int AdColony::onRequestInterstitial(AdHandler h) {
    receivedHandlers_.emplace(nextSubscription_, std::move(h));
    return nextSubscription_++;
}
int AdColony::onRewardGranted(RewardHandler h) {
    rewardHandlers_.emplace(nextSubscription_, std::move(h));
    return nextSubscription_++;
}
int AdColony::onClosed(AdHandler h) {
    closedHandlers_.emplace(nextSubscription_, std::move(h));
    return nextSubscription_++;
}

void AdColony::unsubscribe(int s) {
    configurationHandlers_.erase(s);
    receivedHandlers_.erase(s);
    rewardHandlers_.erase(s);
    closedHandlers_.erase(s);
}

int AdColony::requestCount(std::string_view zoneId) const {
    return int(std::count_if(requests_.begin(), requests_.end(), [&](auto& r) { return r.zoneId == zoneId; }));
}

int AdColony::subscriberCount() const {
    return int(receivedHandlers_.size() + rewardHandlers_.size() + closedHandlers_.size());
}

}  // namespace eng::ads
