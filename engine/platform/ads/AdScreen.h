#pragma once

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/ads/AdsConfig.h"

namespace eng::ui {
class Button;
class Text;
class Image;
}  // namespace eng::ui

namespace eng::ads {

// One ad on the screen, as a network hands it over.
struct AdShowing {
    std::string network;        // "AdMob", "AdColony", "VideoNet"
    std::string kind;           // "Interstitial", "Video", "Rewarded video"
    std::string id;             // the ad unit, zone or placement it came from
    double lengthSeconds = 0;   // length of the video; 0: a still ad with no end
    double closableAfter = 0;   // real seconds before the close (or skip) button works
    std::string reward;         // for a rewarded video: what watching to the end pays
    // The player closed it; watchedToEnd tells a finished video from a
    // skipped one (a still ad counts as seen).
    std::function<void(bool watchedToEnd)> closed;
    // Playback broke off (optional; without it a failure counts as a skip).
    std::function<void()> failed;
};

// A video ad's kind and timings as the configuration gives them: a
// rewarded one runs longer, can be skipped at once (unpaid) and names its
// reward; a plain one becomes skippable after a while.
inline void setVideoTimings(AdShowing& s, const AdsConfig& config, bool rewarded) {
    if (rewarded) {
        s.kind = "Rewarded video";
        s.lengthSeconds = config.rewardedVideoSeconds;
        s.closableAfter = 0;
        s.reward = config.rewardText;
    } else {
        s.kind = "Video";
        s.lengthSeconds = config.videoSeconds;
        s.closableAfter = config.videoSkippableAfter;
    }
}

// The full-screen ad screen and the banner strip: canvases of the
// persistent scene above everything the game draws. While an ad is up the
// game waits, as a phone's ad activity holds it: the host calls hostFrame()
// instead of the engine's frame. Counts in real time.
class AdScreen {
public:
    static constexpr int kSortOrder = 32000;
    static constexpr int kBannerSortOrder = 31000;
    static constexpr float kBannerHeight = 90.0f;  // canvas units, across the top

    explicit AdScreen(Engine& engine);
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    // False (and nothing shown) while another ad is up.
    bool show(AdShowing ad);
    bool showing() const { return showing_; }
    const AdShowing& current() const { return ad_; }
    double elapsed() const { return elapsed_; }
    bool ended() const;     // a video that has played to its end
    bool canClose() const;  // the close or skip button works
    // Seconds until the button works, or until the video ends once it does.
    double secondsLeft() const;

    // The player presses the close (or skip) button. False when it does
    // not work yet; the ad stays.
    bool pressClose();
    // Plays the video to its end at once (scenarios that watch an ad).
    void watchToEnd();
    // The ad breaks off as a failed playback would; it goes at once.
    void fail();

    // Ads put on the screen so far, and the last one (also after it went).
    int shownCount() const { return shownCount_; }
    const AdShowing& last() const { return ad_; }

    // Counts real time and keeps the texts current; frame step 1.
    void tick(double realDt);

    // One frame of the host while an ad is up: only the ad counts its time
    // and takes the player's touches (a press and release on its close
    // button closes it). False when no ad is up: the host runs the game.
    bool hostFrame(Engine& engine, double realDt);

    void setBanner(bool visible, const std::string& label);
    bool bannerVisible() const { return bannerVisible_; }

    GameObject& screenObject() const { return *root_; }
    GameObject& bannerObject() const { return *banner_; }

private:
    void refresh();

    Engine& engine_;
    GameObject* root_ = nullptr;
    GameObject* banner_ = nullptr;
    ui::Text* header_ = nullptr;
    ui::Text* creative_ = nullptr;
    ui::Image* creativeBack_ = nullptr;
    ui::Text* reward_ = nullptr;
    ui::Text* countdown_ = nullptr;
    ui::Button* close_ = nullptr;
    ui::Text* closeLabel_ = nullptr;
    ui::Text* bannerLabel_ = nullptr;
    AdShowing ad_;
    bool showing_ = false;
    bool bannerVisible_ = false;
    double elapsed_ = 0;
    int shownCount_ = 0;
    int closePressedBy_ = -1;  // the pointer held down on the close button
};

}  // namespace eng::ads
