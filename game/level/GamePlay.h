#pragma once

#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/navigation/DefaultScreenFader.h"

namespace game {

class TargetObjectives;
class CameraViews;

// The level controller: places the selected bus at the level's start
// point, holds the level behind the mission panel until OK, then watches
// the end-of-level flags and draws the satisfaction meter every physics
// step, and ends the level into "Game Over". Owns pause, resume, restart and
// the way back to the main menu.
class GamePlay : public eng::Behaviour {
public:
    std::string_view className() const override { return "GamePlay"; }

    eng::GameObject* vehicleManager = nullptr;   // the bus list, one child per bus
    eng::GameObject* busStopBar = nullptr;
    eng::GameObject* gasFillingBar = nullptr;
    DefaultScreenFader* screenFader = nullptr;
    eng::GameObject* satisfactionBar = nullptr;  // child 0: filled image; its child 1: faces 0..3
    eng::AudioSource* buttonClick = nullptr;
    eng::GameObject* positionManager = nullptr;  // child i: start point of level i + 1
    eng::GameObject* pauseMenu = nullptr;
    eng::GameObject* loadingScreen = nullptr;
    eng::GameObject* missionScreen = nullptr;
    eng::ui::Text* levelNo = nullptr;
    TargetObjectives* targetObjectiveScript = nullptr;
    eng::GameObject* menuSound = nullptr;        // found by name at start; may be absent
    eng::GameObject* localAd = nullptr;          // the house-ad panel
    CameraViews* cameraViews = nullptr;          // the driving camera's views
    // The HUD's readouts: the countdown as m:ss on the time bar, the road
    // speed in km/h beside the dial (its own SpeedReadout writes it), the
    // satisfaction value on its meter.
    eng::ui::Text* timeLeftText = nullptr;
    eng::ui::Text* speedText = nullptr;
    eng::ui::Text* satisfactionText = nullptr;

    // "9:50": whole seconds left as minutes and seconds; a countdown a
    // step's float drift over a whole second still shows that second.
    static std::string minutesSeconds(float secondsLeft);

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void checker();
    void satisfactionBarHandeler();
    eng::Routine successful(float w);
    eng::Routine failed(float w);

    void LoadNextScene();
    void LoadPreviousScene();
    void LoadCurrentScene();

    void onClickObjectiveok();
    void onClickPause();
    void onClickResume();
    void onClickRestart();
    void onClickMainMenu();
    // The HUD's camera button: the next view (chase, high chase, driver's seat).
    void onClickCamera();

    // The house ad shown at a level end in place of a missing interstitial.
    void OnClickAd();
    void OnClickInstall();
    void OnCloseAd();
    bool IsAppInstalled(std::string_view bundleID);

    void describe(eng::Describer& d) override;

private:
    void click();
    eng::GameObject* selectedBus();
    eng::GameObject* startPointOf(int levelId);
    // After the wait of an end routine: the interstitial, then the house ad
    // or the results.
    void leaveLevel();
};

}  // namespace game
