#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/ads/AdsConfig.h"

namespace eng::ads {

class AdScreen;
class MainThreadQueue;

enum class ShowResult { Failed, Skipped, Finished };
// How a showing reports back: the callback gets how the player left it.
struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

// The simulated VideoNet: initialised once with the game id, after which
// every placement that has fill loads by itself and is ready a few frames
// later, and again a few frames after each showing. In test mode every
// placement fills. The result callback runs on the main thread after the
// player closes the video.
class VideoNet {
public:
    VideoNet(MainThreadQueue& queue, AdScreen& screen, const AdsConfig& config);

    bool isSupported() const { return config_.videonetSupported; }
    bool isInitialized() const { return initialized_; }
    void initialize(std::string_view gameId, bool testMode);
    bool isReady() const;  // the default placement
    bool isReady(std::string_view placementId) const;
    void show(std::string_view placementId);
    void show(std::string_view placementId, ShowOptions options);

    // --- for the tests and the scenarios ---
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int shows(std::string_view placementId) const;
    int totalShows() const { return totalShows_; }
    // The fill changed: placements that now have an ad load it.
    void fillChanged();

private:
    struct Placement {
        bool ready = false;
        bool loading = false;
        bool onScreen = false;
        int shows = 0;
    };
    bool fills(std::string_view placementId) const;
    void loadIfDue(const std::string& placementId);

    MainThreadQueue& queue_;
    AdScreen& screen_;
    const AdsConfig& config_;
    std::string gameId_;
    bool testMode_ = false;
    bool initialized_ = false;
    int totalShows_ = 0;
    std::map<std::string, Placement, std::less<>> placements_;
};

}  // namespace eng::ads
