#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/ads/AdColony.h"
#include "engine/platform/ads/AdMob.h"
#include "engine/platform/ads/AdScreen.h"
#include "engine/platform/ads/AdsConfig.h"
#include "engine/platform/ads/MainThreadQueue.h"
#include "engine/platform/ads/Reachability.h"
#include "engine/platform/ads/VideoNet.h"

namespace eng::ads {

enum class Network { AdMob, AdColony, VideoNet };

// The three simulated ad networks, the internet reachability and the ad
// screen they share, as one engine system: at the start of every frame
// (step 1) the main-thread queue hands over the networks' answers and the
// ad screen counts its real time. engine.system<AdPlatform>() creates it
// and provides each network to the game as a service.
//
// It lives as long as the engine, longer than any scene object, so scripts
// may unsubscribe from it when they are destroyed. Handles the game keeps
// in class-wide fields must go before the engine does.
class AdPlatform : public EngineSystem {
public:
    explicit AdPlatform(Engine& engine);
    ~AdPlatform() override;

    void configure(const AdsConfig& config);
    const AdsConfig& config() const { return config_; }

    // What a network can serve, while the game runs.
    void setFill(Network n, std::string_view id, bool fills);
    bool fills(Network n, std::string_view id) const;
    void setReachability(NetworkReachability r);

    AdMob& admob() { return admob_; }
    AdColony& adcolony() { return adcolony_; }
    VideoNet& videonet() { return videonet_; }
    InternetReachability& reachability() { return reachability_; }
    AdScreen& screen() { return *screen_; }
    MainThreadQueue& queue() { return queue_; }

    // The ad on the screen, for scenarios and the inspector: showing,
    // network, kind, secondsLeft, canClose, banner, adsShown.
    void describe(Describer& d);

    void processInput() override;

private:
    void refreshStatus();

    Engine& engine_;
    AdsConfig config_;
    MainThreadQueue queue_;
    std::unique_ptr<AdScreen> screen_;
    InternetReachability reachability_{config_};
    AdMob admob_;
    AdColony adcolony_;
    VideoNet videonet_;
    struct Status {
        bool showing = false;
        std::string network, kind;
        double secondsLeft = 0;
        bool canClose = false;
        bool banner = false;
        int adsShown = 0;
    } status_;
};

}  // namespace eng::ads
