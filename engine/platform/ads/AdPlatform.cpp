/*
 * Ties three simulated ad networks to one queue, one ad screen and one configuration, and offers
 * the networks to the engine. Setters change the shared configuration in place and tell VideoNet
 * where it is affected. processInput() has to be called regularly, as it drains the queue the
 * answers wait in and advances the screen. describe() publishes a read-only snapshot of the
 * screen.
 */
#include "engine/platform/ads/AdPlatform.h"

#include <algorithm>

namespace eng::ads {

namespace {
// A template so that a const configuration yields a const list and a mutable one a list setFill()
// can edit.
template <class Config>
auto& fillList(Config& c, Network n) {
    switch (n) {
    case Network::AdMob: return c.admobFill;
    case Network::AdColony: return c.adcolonyFill;
    case Network::VideoNet: break;
    }
    return c.videonetFill;
}

FieldRef readOnly(FieldRef::Kind k, void* p) {
    FieldRef r{k, p};
    r.readOnly = true;
    return r;
}
}  // namespace

const char* reachabilityName(NetworkReachability r) {
    switch (r) {
    case NetworkReachability::NotReachable: return "none";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "carrier";
    case NetworkReachability::ReachableViaLocalAreaNetwork: break;
    }
    return "wifi";
}

// An unknown word returns false and leaves out as it was.
bool parseReachability(const std::string& word, NetworkReachability& out) {
    if (word == "none") out = NetworkReachability::NotReachable;
    else if (word == "carrier") out = NetworkReachability::ReachableViaCarrierDataNetwork;
    else if (word == "wifi") out = NetworkReachability::ReachableViaLocalAreaNetwork;
    else return false;
    return true;
}

AdPlatform::AdPlatform(Engine& engine)
    : engine_(engine),
      screen_(std::make_unique<AdScreen>(engine)),
      admob_(queue_, *screen_, config_),
      adcolony_(queue_, *screen_, config_),
      videonet_(queue_, *screen_, config_) {
    engine.provide<AdMob>(&admob_);
    engine.provide<AdColony>(&adcolony_);
    engine.provide<VideoNet>(&videonet_);
    engine.provide<InternetReachability>(&reachability_);
}

AdPlatform::~AdPlatform() = default;

void AdPlatform::configure(const AdsConfig& config) {
    // Assigned in place: AdMob and AdColony hold references to config_ and see the new values at
    // once.
    config_ = config;
    // Answers are at least one frame away; a setting of 0 becomes 1.
    config_.answerFrames = std::max(1, config_.answerFrames);
    videonet_.fillChanged();
}

void AdPlatform::setFill(Network n, std::string_view id, bool on) {
    auto& list = fillList(config_, n);
    // Removed first even when turning on, so repeated calls leave a single entry.
    std::erase(list, std::string(id));
    if (on) list.emplace_back(id);
    if (n == Network::VideoNet) videonet_.fillChanged();
}

void AdPlatform::setReachability(NetworkReachability r) {
    config_.reachability = r;
    videonet_.fillChanged();  // VideoNet loads by itself once it can
}

bool AdPlatform::fills(Network n, std::string_view id) const {
    const auto& list = fillList(config_, n);
    return std::find(list.begin(), list.end(), id) != list.end();
}

void AdPlatform::processInput() {
    // Flushed before the drain so that a close already handed to the platform thread is on the
    // queue by then.
    admob_.flushPlatformThread();
    queue_.drain();
    screen_->tick(engine_.unscaledDeltaTime());
}

void AdPlatform::refreshStatus() {
    const AdScreen& s = *screen_;
    status_.showing = s.showing();
    // current() is asked only while an ad is showing; otherwise the texts are emptied, not left
    // over from the last ad.
    status_.network = s.showing() ? s.current().network : std::string();
    status_.kind = s.showing() ? s.current().kind : std::string();
    status_.secondsLeft = s.secondsLeft();
    status_.canClose = s.canClose();
    status_.banner = s.bannerVisible();
    status_.adsShown = s.shownCount();
}

void AdPlatform::describe(Describer& d) {
    // The fields point into status_, so it has to be brought up to date first.
    refreshStatus();
    d.field("showing", readOnly(FieldRef::Kind::Bool, &status_.showing));
    d.field("network", readOnly(FieldRef::Kind::String, &status_.network));
    d.field("kind", readOnly(FieldRef::Kind::String, &status_.kind));
    d.field("secondsLeft", readOnly(FieldRef::Kind::Double, &status_.secondsLeft));
    d.field("canClose", readOnly(FieldRef::Kind::Bool, &status_.canClose));
    d.field("banner", readOnly(FieldRef::Kind::Bool, &status_.banner));
    d.field("adsShown", readOnly(FieldRef::Kind::Int, &status_.adsShown));
}

}  // namespace eng::ads
