/*
 * Implements the simulated AdMob behind two move-only handles. A BannerView or InterstitialAd
 * holds just a network pointer and an id; the state sits in AdMob's maps, and calls and late
 * callbacks look the id up again, so one whose record is gone does nothing. Load answers come back
 * through the main-thread queue after config_.answerFrames drains. A close goes from the ad screen
 * to the platform thread, then to that queue, and ends in deliverClosed(), which lets the
 * interstitial load again and runs its handlers.
 */
#include "engine/platform/ads/AdMob.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/ads/AdScreen.h"
#include "engine/platform/ads/MainThreadQueue.h"

namespace eng::ads {

#ifdef __EMSCRIPTEN__
// A browser page has one thread, and its ad SDKs call back on it: the
// platform's jobs run when posted. The game sees them through the main-thread
// queue, a frame later, as on a phone.
class AdMob::PlatformThread {
public:
    void post(std::function<void()> job) { job(); }
    void flush() {}
};
#else
// The platform's own thread, on which the native side reports an
// interstitial's close.
class AdMob::PlatformThread {
public:
    PlatformThread() : thread_([this] { run(); }) {}
    // Jobs posted before the stop still run: run() returns only once jobs_ is empty, and join()
    // waits for that.
    ~PlatformThread() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }
    // Must not be called from inside a job: busy_ stays true until that job returns, so the wait
    // would never end.
    void flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock that took the job out, so flush() cannot see an empty queue
            // and return while the job has yet to run.
            busy_ = true;
            // The job runs unlocked, so post() neither blocks behind it nor deadlocks when the job
            // itself posts.
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    // Declared last: run() starts in the constructor and uses the mutex, conditions and flags
    // above, which must exist by then.
    std::thread thread_;
};
#endif

// --- handles ---

BannerView& BannerView::operator=(BannerView&& o) noexcept {
    // Without this check a self-move would release the view it is meant to keep.
    if (this != &o) {
        release();
        net_ = o.net_;
        id_ = o.id_;
        // The source must let go, or its destructor would release the view that now belongs here.
        o.net_ = nullptr;
    }
    return *this;
}

void BannerView::release() {
    if (net_) net_->releaseBanner(id_);
    net_ = nullptr;
}

void BannerView::loadAd(const AdRequest&) {
    if (!net_) return;
    auto it = net_->banners_.find(id_);
    if (it != net_->banners_.end()) net_->load(it->second, id_);
}

void BannerView::show() {
    if (!net_) return;
    auto it = net_->banners_.find(id_);
    if (it == net_->banners_.end()) return;
    it->second.visible = true;
    net_->updateBanner();
}

void BannerView::hide() {
    if (!net_) return;
    auto it = net_->banners_.find(id_);
    if (it == net_->banners_.end()) return;
    it->second.visible = false;
    net_->updateBanner();
}

// A destroyed view keeps its handle; the calls on it do nothing.
void BannerView::destroy() {
    // net_ stays set, so the handle still tests true after this.
    if (net_) net_->releaseBanner(id_);
}

InterstitialAd& InterstitialAd::operator=(InterstitialAd&& o) noexcept {
    if (this != &o) {
        release();
        net_ = o.net_;
        id_ = o.id_;
        o.net_ = nullptr;
    }
    return *this;
}

void InterstitialAd::release() {
    if (net_) net_->releaseInterstitial(id_);
    net_ = nullptr;
}

void InterstitialAd::loadAd(const AdRequest&) {
    if (!net_) return;
    auto it = net_->interstitials_.find(id_);
    if (it != net_->interstitials_.end()) net_->load(it->second, id_);
}

bool InterstitialAd::isLoaded() const {
    if (!net_) return false;
    auto it = net_->interstitials_.find(id_);
    return it != net_->interstitials_.end() && it->second.loaded;
}

void InterstitialAd::show() {
    if (net_) net_->showInterstitial(id_);
}

// Returns 0 when there is nothing to subscribe to. Real tokens start at 1, so passing that 0 to
// removeOnAdClosed() erases nothing.
int InterstitialAd::onAdClosed(ClosedHandler handler) {
    if (!net_) return 0;
    auto it = net_->interstitials_.find(id_);
    if (it == net_->interstitials_.end()) return 0;
    int token = net_->nextSubscription_++;
    it->second.closed.emplace(token, std::move(handler));
    return token;
}

void InterstitialAd::removeOnAdClosed(int subscription) {
    if (!net_) return;
    auto it = net_->interstitials_.find(id_);
    if (it != net_->interstitials_.end()) it->second.closed.erase(subscription);
}

// --- the network ---

AdMob::AdMob(MainThreadQueue& queue, AdScreen& screen, const AdsConfig& config)
    : queue_(queue), screen_(screen), config_(config), thread_(std::make_unique<PlatformThread>()) {}

// thread_ is AdMob's last member and so goes first, finishing its jobs while the other members
// still exist. Defined here because unique_ptr needs the complete PlatformThread to delete it.
AdMob::~AdMob() = default;

BannerView AdMob::createBannerView(std::string_view adUnitId, AdSize, AdPosition) {
    // One strip across the top serves every size and position here.
    BannerView v;
    v.net_ = this;
    // Banners and interstitials share one counter and ids are not reused, so a late answer cannot
    // reach a newer ad.
    v.id_ = nextId_++;
    banners_[v.id_].unit = std::string(adUnitId);
    return v;
}

InterstitialAd AdMob::createInterstitial(std::string_view adUnitId) {
    InterstitialAd ad;
    ad.net_ = this;
    ad.id_ = nextId_++;
    interstitials_[ad.id_].unit = std::string(adUnitId);
    return ad;
}

// Asked when the answer arrives, not when the load is requested: with answerFrames at 3, going
// offline one frame after loadAd() still makes that load fail.
bool AdMob::fills(const std::string& unit) const {
    // Offline, every load fails.
    return config_.reachability != NetworkReachability::NotReachable &&
           std::find(config_.admobFill.begin(), config_.admobFill.end(), unit) != config_.admobFill.end();
}

int AdMob::loadRequests(std::string_view adUnitId) const {
    auto it = loadRequests_.find(adUnitId);
    return it == loadRequests_.end() ? 0 : it->second;
}

void AdMob::load(Banner& b, std::uint64_t id) {
    ++loadRequests_[b.unit];
    queue_.post(
        [this, id] {
            auto it = banners_.find(id);
            if (it == banners_.end()) return;
            // A banner that has no fill keeps what it showed.
            if (fills(it->second.unit)) it->second.loaded = true;
            updateBanner();
        },
        config_.answerFrames);
}

void AdMob::load(Interstitial& i, std::uint64_t id) {
    ++loadRequests_[i.unit];
    // The request is counted but dropped while the ad is up; loading works again once
    // deliverClosed() has cleared onScreen.
    if (i.onScreen) return;
    // Two loadAd() calls before an answer post two callbacks. The first clears this flag and
    // settles the result; the second finds it false and returns.
    i.loading = true;
    queue_.post(
        [this, id] {
            auto it = interstitials_.find(id);
            if (it == interstitials_.end() || !it->second.loading) return;
            it->second.loading = false;
            // Unlike a banner, an interstitial that reloads without fill loses the ad it had.
            it->second.loaded = fills(it->second.unit);
        },
        config_.answerFrames);
}

void AdMob::showInterstitial(std::uint64_t id) {
    auto it = interstitials_.find(id);
    if (it == interstitials_.end() || !it->second.loaded || screen_.showing()) return;
    AdShowing ad;
    ad.network = "AdMob";
    ad.id = it->second.unit;
    const auto& videos = config_.admobVideoUnits;
    // With the default settings a video unit runs 15 seconds and can be skipped after 5; another
    // unit keeps lengthSeconds at 0, a still ad with no end, and can be closed after 5.
    if (std::find(videos.begin(), videos.end(), it->second.unit) != videos.end()) {
        ad.kind = "Video interstitial";
        ad.lengthSeconds = config_.videoSeconds;
        ad.closableAfter = config_.videoSkippableAfter;
    } else {
        ad.kind = "Interstitial";
        ad.closableAfter = config_.interstitialClosableAfter;
    }
    // The flag for watched or skipped is ignored: both lead to the same closed event.
    ad.closed = [this, id](bool) {
        // The native side reports the close on its own thread.
        thread_->post([this, id] { queue_.post([this, id] { deliverClosed(id); }); });
    };
    // If the screen refuses the ad, the interstitial stays loaded and is not counted as shown.
    if (!screen_.show(std::move(ad))) return;
    it->second.loaded = false;  // an interstitial is shown once
    it->second.onScreen = true;
    ++shown_;
}

void AdMob::deliverClosed(std::uint64_t id) {
    auto it = interstitials_.find(id);
    if (it == interstitials_.end()) return;
    // Cleared before the handlers run, so a handler can call loadAd() on this same interstitial,
    // and dropping the handle there erases the record at once.
    it->second.onScreen = false;
    // Iterating a copy also lets handlers subscribe or unsubscribe; one removed during delivery is
    // still called this time.
    auto handlers = it->second.closed;  // a handler may replace this interstitial
    const AdEventArgs args{id, it->second.unit};
    // Read before the handlers, like args, because the iterator may be dangling after them.
    const bool released = it->second.released;
    for (auto& [token, fn] : handlers)
        if (fn) fn(args);
    // The handle went while the ad was up, so its record was kept just for this delivery.
    if (released) interstitials_.erase(id);
}

void AdMob::releaseBanner(std::uint64_t id) {
    banners_.erase(id);
    updateBanner();
}

void AdMob::releaseInterstitial(std::uint64_t id) {
    auto it = interstitials_.find(id);
    if (it == interstitials_.end()) return;
    // An ad on the screen stays until the player closes it.
    if (it->second.onScreen) it->second.released = true;
    else interstitials_.erase(it);
}

bool AdMob::bannerOnScreen() const {
    for (auto& [id, b] : banners_)
        if (b.loaded && b.visible) return true;
    return false;
}

// Recomputed from all the banners, so hiding or releasing one leaves the strip up while another is
// loaded and visible.
void AdMob::updateBanner() { screen_.setBanner(bannerOnScreen(), "AdMob banner \u00b7 test ad"); }

void AdMob::flushPlatformThread() { thread_->flush(); }

}  // namespace eng::ads
