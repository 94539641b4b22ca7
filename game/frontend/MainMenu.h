#pragma once

#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The hub scene's script: the first-run grant, the settings (graphics
// quality, master volume, mute, control type), the rewarded video, the
// links, and the way on to level selection (through the house ad when due).
class MainMenu : public eng::Behaviour {
public:
    static constexpr int kRewardedCash = 3000;  // the rewarded video's grant here
    std::string_view className() const override { return "MainMenu"; }

    // Set by the scene.
    eng::GameObject* soundButton = nullptr;    // mute indicator: shown while the sound is off
    eng::GameObject* settingScreen = nullptr;
    eng::AudioSource* ButtonSound = nullptr;
    eng::GameObject* controlButton = nullptr;  // children 0..2: the three control-type faces
    eng::ui::Dropdown* graphicLevel = nullptr;  // optional
    eng::ui::Slider* masterVolume = nullptr;    // optional, 0..1
    bool applyExpensiveGraphicChanges = true;
    eng::GameObject* localAd = nullptr;        // the house ad
    eng::GameObject* reward = nullptr;         // child 0: frame with title (0) and message (1)

    void start() override;
    void update() override;

    void OnClickPlay();
    void LoadNextScene();
    void OnClickMoreGames();
    void onClickFacebook();
    void onClickTweeter();
    void onClickExit();
    void onClickSettings();
    void onClickBack();
    void onClickSound();
    void onClickControlType();
    void SetGraphicsQuality(int level);
    void onClickRewardedVideo();
    void CloseReward();
    void LoadPreviousScene();
    // The house ad's picture, install button and close cross.
    void OnClickAd();
    void OnClickInstall();
    void OnCloseAd();
    bool IsAppInstalled(std::string_view bundleID);

    int rewardedCashValue() const { return rewardedCash; }
    const std::string& rewardedTextValue() const { return rewardedText; }

    void describe(eng::Describer& d) override;

    // Dropdown position d selects quality level 4 - d; other values pass as they are.
    static int qualityForDropdown(int value);

private:
    void GetGrahicLevelFromDropdown();
    void SetMasterVolFromSlider();
    void RewardedVideoStatus(bool completed);
    void applyQuality(int level);
    void refreshMuteIndicator();
    int shownControlType() const;

    int rewardedCash = 0;
    std::string rewardedText;
};

}  // namespace game
