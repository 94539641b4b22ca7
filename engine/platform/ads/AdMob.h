#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ads/AdsConfig.h"

namespace eng::ads {

class AdMob;
class AdScreen;
class MainThreadQueue;

enum class AdSize { Banner, SmartBanner };  // a smart banner spans the screen's width
enum class AdPosition { Top, Bottom };
struct AdRequest {};  // an empty request: no targeting, no extras
struct AdEventArgs {
    std::uint64_t adId = 0;
    std::string adUnitId;
};

// The banner view: loaded, shown, hidden, destroyed. As the SDK's, a banner
// shows as soon as it has loaded unless it was hidden. A handle: the view
// goes when its handle does; an empty handle is "no banner view".
class BannerView {
public:
    BannerView() = default;
    ~BannerView() { release(); }
    BannerView(BannerView&& o) noexcept : net_(o.net_), id_(o.id_) { o.net_ = nullptr; }
    BannerView& operator=(BannerView&& o) noexcept;
    explicit operator bool() const { return net_ != nullptr; }

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();

private:
    friend class AdMob;
    void release();
    AdMob* net_ = nullptr;
    std::uint64_t id_ = 0;
};

// An interstitial: created from an ad-unit id, loaded, asked whether it is
// loaded, shown once. Its closed event is delivered on the main thread.
// A handle: the interstitial goes when its handle does (an ad on the
// screen stays until closed).
class InterstitialAd {
public:
    using ClosedHandler = std::function<void(const AdEventArgs&)>;

    InterstitialAd() = default;
    ~InterstitialAd() { release(); }
    InterstitialAd(InterstitialAd&& o) noexcept : net_(o.net_), id_(o.id_) { o.net_ = nullptr; }
    InterstitialAd& operator=(InterstitialAd&& o) noexcept;
    explicit operator bool() const { return net_ != nullptr; }

    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    void show();
    // Subscribes to the closed event; the returned number unsubscribes.
    int onAdClosed(ClosedHandler handler);
    void removeOnAdClosed(int subscription);
    std::uint64_t id() const { return id_; }

private:
    friend class AdMob;
    void release();
    AdMob* net_ = nullptr;
    std::uint64_t id_ = 0;
};

// The simulated AdMob: fills the ad units its configuration lists, answers
// loads a few frames later, shows interstitials on the ad screen and the
// banner in the strip at the top. Like the real plugin's, the closed event
// of an interstitial comes from the platform's own thread; this layer hands
// it to the main thread's queue before any handler sees it.
class AdMob {
public:
    AdMob(MainThreadQueue& queue, AdScreen& screen, const AdsConfig& config);
    ~AdMob();
    AdMob(const AdMob&) = delete;
    AdMob& operator=(const AdMob&) = delete;

    BannerView createBannerView(std::string_view adUnitId, AdSize size, AdPosition position);
    InterstitialAd createInterstitial(std::string_view adUnitId);

    // --- for the platform, the tests and the scenarios ---
    int loadRequests(std::string_view adUnitId) const;  // loads asked for, per unit
    int interstitialsShown() const { return shown_; }
    bool bannerOnScreen() const;
    // Waits until the platform thread has handed over everything it was
    // given (so a close is on the main queue before the next drain).
    void flushPlatformThread();

private:
    friend class BannerView;
    friend class InterstitialAd;
    struct Banner {
        std::string unit;
        bool loaded = false;
        bool visible = true;  // the SDK shows a banner once loaded unless hidden
    };
    struct Interstitial {
        std::string unit;
        bool loading = false;
        bool loaded = false;
        bool onScreen = false;
        bool released = false;  // its handle went while it was on the screen
        std::map<int, InterstitialAd::ClosedHandler> closed;
    };
    class PlatformThread;

    bool fills(const std::string& unit) const;
    void load(Banner& b, std::uint64_t id);
    void load(Interstitial& i, std::uint64_t id);
    void showInterstitial(std::uint64_t id);
    void deliverClosed(std::uint64_t id);  // main thread
    void releaseBanner(std::uint64_t id);
    void releaseInterstitial(std::uint64_t id);
    void updateBanner();

    MainThreadQueue& queue_;
    AdScreen& screen_;
    const AdsConfig& config_;
    std::map<std::uint64_t, Banner> banners_;
    std::map<std::uint64_t, Interstitial> interstitials_;
    std::map<std::string, int, std::less<>> loadRequests_;
    std::uint64_t nextId_ = 1;
    int nextSubscription_ = 1;
    int shown_ = 0;
    std::unique_ptr<PlatformThread> thread_;
};

}  // namespace eng::ads
