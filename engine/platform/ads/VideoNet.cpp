/*
 * Takes each placement through a cycle of loading, ready and on screen. initialize() starts the
 * first loads, whose answers arrive through the main-thread queue; show() hands a ready placement
 * to the shared ad screen, and the end of that ad starts the next load. The configuration is read
 * afresh at each step, but a change of fill starts loads only when fillChanged() is called.
 */
#include "engine/platform/ads/VideoNet.h"

#include <algorithm>

#include "engine/platform/ads/AdScreen.h"
#include "engine/platform/ads/MainThreadQueue.h"

namespace eng::ads {

namespace {
bool listed(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

VideoNet::VideoNet(MainThreadQueue& queue, AdScreen& screen, const AdsConfig& config)
    : queue_(queue), screen_(screen), config_(config) {}

bool VideoNet::fills(std::string_view placementId) const {
    return testMode_ || listed(config_.videonetFill, placementId);
}

void VideoNet::initialize(std::string_view gameId, bool testMode) {
    if (initialized_ || !isSupported()) return;
    gameId_ = std::string(gameId);
    testMode_ = testMode;
    initialized_ = true;
    fillChanged();
}

void VideoNet::fillChanged() {
    if (!initialized_) return;
    std::vector<std::string> ids(config_.videonetFill.begin(), config_.videonetFill.end());
    // The default and rewarded placements may be missing from the fill list yet fill in test mode.
    // An id that appears twice is harmless: the second loadIfDue() finds it already loading.
    ids.push_back(config_.videonetDefaultPlacement);
    for (auto& r : config_.videonetRewardedPlacements) ids.push_back(r);
    for (auto& id : ids) loadIfDue(id);
    // A placement whose fill went away has nothing ready any more.
    for (auto& [id, p] : placements_)
        if (!fills(id)) p.ready = false;
}

void VideoNet::loadIfDue(const std::string& placementId) {
    Placement& p = placements_[placementId];
    // Offline nothing loads; an ad loaded before stays ready.
    const bool online = config_.reachability != NetworkReachability::NotReachable;
    if (p.ready || p.loading || p.onScreen || !online || !fills(placementId)) return;
    // Set before posting, so further calls cannot queue a second answer for the same placement.
    p.loading = true;
    queue_.post(
        [this, placementId] {
            Placement& q = placements_[placementId];
            q.loading = false;
            // Asked again, as the fill may have gone while the answer was under way.
            q.ready = fills(placementId);
        },
        config_.answerFrames);
}

bool VideoNet::isReady() const { return isReady(config_.videonetDefaultPlacement); }

bool VideoNet::isReady(std::string_view placementId) const {
    if (!initialized_) return false;
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready;
}

void VideoNet::show(std::string_view placementId) { show(placementId, ShowOptions{}); }

void VideoNet::show(std::string_view placementId, ShowOptions options) {
    auto callback = std::move(options.resultCallback);
    auto it = placements_.find(placementId);
    if (!isReady(placementId) || screen_.showing()) {
        // Even a refusal is answered through the queue, so the callback does not run inside
        // show().
        if (callback) queue_.post([callback] { callback(ShowResult::Failed); });
        return;
    }
    // An owned copy, because the callbacks below outlive the caller's string_view.
    const std::string id(placementId);
    Placement& p = it->second;
    AdShowing s;
    s.network = "VideoNet";
    s.id = id;
    setVideoTimings(s, config_, listed(config_.videonetRewardedPlacements, placementId));
    auto ended = [this, id, callback](ShowResult result) {
        // Cleared first, since loadIfDue() skips a placement that is on screen.
        placements_[id].onScreen = false;
        loadIfDue(id);  // the next ad of the placement
        if (callback) queue_.post([callback, result] { callback(result); });
    };
    s.closed = [ended](bool watched) { ended(watched ? ShowResult::Finished : ShowResult::Skipped); };
    s.failed = [ended] { ended(ShowResult::Failed); };
    if (!screen_.show(std::move(s))) return;
    // Reached only when the screen took the ad, so a refused one stays ready and is not counted.
    p.ready = false;
    p.onScreen = true;
    ++p.shows;
    ++totalShows_;
}

int VideoNet::shows(std::string_view placementId) const {
    auto it = placements_.find(placementId);
    return it == placements_.end() ? 0 : it->second.shows;
}

}  // namespace eng::ads
