#pragma once

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace game {

class GamePlay;
class LevelEndBanner;

// Children 0 to 10 of the level's HUD canvas are what a cut-scene hides:
// 0-8 the driving controls, 9 the time bar, 10 the pause button. After
// them: the stop and fuel fill bars, the satisfaction meter, the mission
// panel, the pause menu, the loading screen and the house-ad panel.
namespace hud {
inline constexpr int kCutSceneHidden = 11;  // children 0..10
inline constexpr int kDrivingControls = 9;  // children 0..8
inline constexpr int kTimeBar = 9;
inline constexpr int kPauseButton = 10;
inline constexpr int kStopBar = 11;
inline constexpr int kGasBar = 12;
inline constexpr int kSatisfaction = 13;
inline constexpr int kMission = 14;
inline constexpr int kPauseMenu = 15;
inline constexpr int kLoading = 16;
inline constexpr int kHouseAd = 17;
}  // namespace hud

struct HudRefs {
    eng::GameObject* canvas = nullptr;
    eng::GameObject* busStopBar = nullptr;
    eng::GameObject* gasFillingBar = nullptr;
    eng::GameObject* satisfactionBar = nullptr;
    eng::GameObject* missionScreen = nullptr;
    eng::ui::Text* levelNo = nullptr;
    eng::ui::Text* missionText = nullptr;
    eng::GameObject* pauseMenu = nullptr;
    eng::GameObject* loadingScreen = nullptr;
    eng::GameObject* localAd = nullptr;
    eng::ui::Image* timeFilled = nullptr;
    eng::ui::Text* timeLeftText = nullptr;      // m:ss on the time bar
    eng::ui::Text* satisfactionText = nullptr;  // the value on the meter
    eng::ui::Text* timeLimitText = nullptr;     // on the mission panel
    eng::AudioSource* buttonClick = nullptr;
};

// Makes the nine driving controls as children 0..8 of the canvas, in the
// order of hud:: above.
using DrivingControlsBuilder = std::function<void(eng::GameObject& canvas)>;

// The level's HUD canvas with its panels bound to gamePlay. Without a
// driving-controls builder, children 0..8 are empty placeholders.
HudRefs buildLevelHud(eng::Scene& scene, GamePlay& gamePlay, const DrivingControlsBuilder& drivingControls = {});

// A canvas of its own with the two banners of how the level ended, hidden;
// drawn above the stop routines' fade to black so a level decided behind
// one is told at once. It gives way to the HUD's panels (pause menu, house
// ad) while they show: set the banner's covers once the HUD is built.
LevelEndBanner& buildLevelEndBanner(eng::Scene& scene);

// The label under the objective arrow that tells the distance to the
// objective: a canvas of its own beneath the HUD, so every panel covers it.
struct ObjectiveLabelRefs {
    eng::GameObject* label = nullptr;
    eng::ui::Text* text = nullptr;
};
ObjectiveLabelRefs buildObjectiveLabel(eng::Scene& scene);

}  // namespace game
