#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The results screen: one of three panels (time up, level cleared, all
// levels cleared); on a cleared level the score, paid into the balance,
// its breakdown and the rate-us counter; a rewarded video on every visit.
class GameOVer : public eng::Behaviour {
public:
    std::string_view className() const override { return "GameOVer"; }

    static constexpr int kRewardedCash = 6200;
    static constexpr std::string_view kRateLink = "market://details?id=com.vorngames.transit.driver.android";

    // Set by the scene.
    eng::GameObject* timesUp = nullptr;
    eng::GameObject* levelCleared = nullptr;
    eng::GameObject* AllLevelsCleared = nullptr;
    eng::AudioSource* buttonClick = nullptr;
    eng::GameObject* loadingScreen = nullptr;
    eng::GameObject* rateUsScreen = nullptr;
    eng::GameObject* missionScreen = nullptr;
    eng::ui::Text* missionColpletion = nullptr;
    eng::ui::Text* passengerSatisfaction = nullptr;
    eng::ui::Text* coachBonus = nullptr;
    eng::ui::Text* timeBonus = nullptr;
    eng::ui::Text* total = nullptr;
    eng::ui::Text* currentCash = nullptr;
    eng::GameObject* faces = nullptr;  // children 0..3: worst to best satisfaction band
    eng::GameObject* reward = nullptr;  // child 0: frame with title (0) and message (1)
    eng::GameObject* rewardedVideoButton = nullptr;
    eng::GameObject* rewardedVideoButtonShadow = nullptr;

    void start() override;
    void update() override;

    void CoachBonus();
    void updateScores();
    void rateUsPopUp();

    void OnClickNext();
    void OnClickRestart();
    void OnClickSelectBus();
    void OnClickMainMenu();
    void OnClickRateUS();
    void onClickRateUsYes();
    void onClickRateUsLater();
    void onClickMissionCross();
    void OnClickMoreGames();
    void OnFaceBook();
    void OnTweeter();
    void onClickRewardedVideo();
    void CloseReward();
    void LoadPreviousScene();

    // The score, as the breakdown shows it.
    int missionConpleteValue() const { return missionConpleteInt; }
    int passengerSatisfactionValue() const { return passengerSatisfactionInt; }
    int coachBonusValue() const { return coachBonusInt; }
    int timeBonusValue() const { return timeBonusint; }
    int totalValue() const { return totalInt; }

    // floor(m x factor), the product taken in 32-bit float: for every level
    // and factor here this is the exact decimal product (3000 x 0.9 = 2700),
    // where a double product of the float factor would give 2699.
    static int floorOfProduct(int m, float factor);

    void describe(eng::Describer& d) override;

private:
    int lastLevel();  // of data/levels.json; at least 1
    void RewardedVideoStatus(bool completed);
    void showCash();

    int missionConpleteInt = 0;
    int passengerSatisfactionInt = 0;
    int coachBonusInt = 0;
    int timeBonusint = 0;
    int totalInt = 0;
    float coachBonusFloat = 0.0f;
    eng::GameObject* menuSound = nullptr;
};

}  // namespace game
