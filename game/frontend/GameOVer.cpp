/*
 * Shows the outcome of a drive and, for a cleared level, works out the score, pays it into the
 * stored balance and shows its breakdown. start() picks the panel from the game-wide
 * GameConstantLocal flags, then runs CoachBonus() before updateScores(), because the score needs
 * the factor of the chosen bus. After that the buttons lead on, and update() polls the ad flags
 * for a finished rewarded video. The balance and the RateUs counter live in the engine's KeyStore,
 * so they outlast the scene.
 */
#include "game/frontend/GameOVer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/ads/HouseAd.h"
#include "game/frontend/FrontendUi.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/Coins.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/GameSettings.h"
#include "game/state/Keys.h"

namespace game {

using namespace frontend;

namespace {
constexpr std::string_view kMoreGames = "market://search?q=pub:Vorn+Games";
// Share of the mission score added for the bus driven, indexed by the stored BusSelected: bus 0
// adds nothing, bus 5 adds 90 %. A new bus needs an entry here, or it earns no bonus.
constexpr float kCoachBonus[] = {0.0f, 0.3f, 0.5f, 0.6f, 0.8f, 0.9f};

void setText(eng::ui::Text* t, int value) {
    if (t) t->text = std::to_string(value);
}
}  // namespace

int GameOVer::floorOfProduct(int m, float factor) {
    // Kept in a named float so that the product is rounded to 32 bits before floor sees it; 0.9f
    // lies slightly below 0.9, and without that rounding a whole product could drop by one.
    const float product = float(m) * factor;
    return int(std::floor(product));
}

void GameOVer::showCash() {
    if (currentCash) currentCash->text = coinBalanceText(engine().store().getInt(keys::CurrentCash));
}

void GameOVer::start() {
    // Comes before anything is shown or paid, so the stored coins are checked before the score is
    // added to them.
    checkStoredCoins(engine().store(), engine().log());
    AdsManagerVN::ShowBanner();
    if (eng::GameObject* music = engine().find("MenuSound")) {
        menuSound = music;
        if (auto* source = music->getComponent<eng::AudioSource>()) source->play();
    }
    // Time up wins over a cleared level: if both flags are set, no score is worked out or paid.
    // With neither set, no panel opens and just the balance appears.
    if (GameConstantLocal::timesup) {
        show(timesUp);
    } else if (GameConstantLocal::LevelCleared) {
        show(GameConstantLocal::LevelId == kLastLevel ? AllLevelsCleared : levelCleared);
        CoachBonus();
        updateScores();
        rateUsPopUp();
    }
    showCash();
}

void GameOVer::CoachBonus() {
    int bus = engine().store().getInt(keys::BusSelected);
    // An index outside the table leaves coachBonusFloat as it was, 0 on a fresh screen, so an
    // unknown bus gets no bonus.
    if (bus >= 0 && bus < int(std::size(kCoachBonus))) coachBonusFloat = kCoachBonus[bus];
}

void GameOVer::updateScores() {
    int level = GameConstantLocal::LevelId;
    if (level < 1 || level > kLastLevel) {
        engine().log().engine("results", "level " + std::to_string(level) + " is not a level 1.." +
                                             std::to_string(kLastLevel) + "; scored as the nearest");
        // Only the local copy is clamped. LevelId keeps its value, which the payment below relies
        // on.
        level = std::clamp(level, 1, kLastLevel);
    }
    // Level 1 gives 3000 and level 15 gives 32400. The satisfaction and coach lines are fractions
    // of this m.
    const int m = level * 2100 + 900;
    missionConpleteInt = m;
    setText(missionColpletion, m);

    // The bands' tests in this order; a satisfaction that is not a number
    // passes none and leaves the line as the scene has it.
    const float s = GameConstantLocal::passengersSatisfactionInt;
    // Stays -1 when no band matches, so neither a face nor the text is touched.
    int face = -1;
    eng::Color colour;
    // Because the tests run in order, the bands really split at 80, 40 and 0: 80.5 is already in
    // the best band, and 40.5 falls in the second although it is also below 41. On level 1 the
    // four bands give 1200, 0, -600 and -1200.
    if (s > 80) {
        passengerSatisfactionInt = floorOfProduct(m, 0.4f);
        face = 3;
        colour = eng::Color(0, 1, 0, 1);
    } else if (s < 81 && s > 40) {
        passengerSatisfactionInt = 0;
        face = 2;
        colour = eng::Color(1, 1, 1, 1);
    } else if (s < 41 && s > 0) {
        passengerSatisfactionInt = -floorOfProduct(m, 0.2f);
        face = 1;
        colour = eng::Color(1, 0, 0, 1);
    } else if (s < 1) {
        passengerSatisfactionInt = -floorOfProduct(m, 0.4f);
        face = 0;
        colour = eng::Color(1, 0, 0, 1);
    }
    if (face >= 0) {
        if (faces) show(faces->child(std::size_t(face)));
        if (passengerSatisfaction) {
            passengerSatisfaction->text = std::to_string(passengerSatisfactionInt);
            passengerSatisfaction->color = colour;
        }
    }

    // Uses the factor set by CoachBonus(); bus 2 on level 1 gives 3000 x 0.5 = 1500.
    coachBonusInt = floorOfProduct(m, coachBonusFloat);
    setText(coachBonus, coachBonusInt);

    // No countdown runs past 3000 s; a timer far beyond that (or not a
    // number) cannot come from a level and must not wrap the sum round.
    const float left = GameConstantLocal::timer;
    // Ten coins for each whole second left, so 42.7 s gives 420. The clamp comes before the
    // conversion because turning a float outside int's range into an int is undefined; it also
    // caps the bonus at ten million.
    timeBonusint = std::isfinite(left) ? int(std::clamp(std::floor(left), -1.0e6f, 1.0e6f)) * 10 : 0;
    setText(timeBonus, timeBonusint);

    // For example, level 1 with satisfaction 90, bus 2 and 42.7 s left totals 3000 + 1200 + 1500 +
    // 420 = 6120.
    totalInt = m + passengerSatisfactionInt + coachBonusInt + timeBonusint;
    setText(total, totalInt);

    // A level number from outside 1..15 was scored as the nearest; it keeps no best.
    payLevelScore(engine().store(), GameConstantLocal::LevelId, totalInt);
    showCash();
    show(missionScreen);
}

// RateUs counts down to the question. From 0 the first cleared level stores 1 and the second asks;
// at 1 nothing is stored, so it asks again after each cleared level until a button sets another
// value. "Later" stores 3, which goes to 2, then 1, then asks. 4 means never ask again.
void GameOVer::rateUsPopUp() {
    eng::KeyStore& store = engine().store();
    bool ask = false;
    // Reading and writing the counter share one transaction, and the popup is opened only after it
    // ends.
    store.transaction([&] {
        int r = store.getInt(keys::RateUs);
        if (r < 0) {
            // Counting down from below 0 would never ask again nor stop.
            engine().log().engine("rating", "stored RateUs " + std::to_string(r) + " is not 0..4; read as 0");
            r = 0;
        }
        if (r > 3) return;
        if (r == 0) store.setInt(keys::RateUs, 1);
        else if (r == 1) ask = true;
        else store.setInt(keys::RateUs, r - 1);
    });
    if (ask) show(rateUsScreen);
}

// The ad's result arrives through static flags rather than a call. The completed flag is cleared
// right after the grant, so the next frame does not pay the same video again.
void GameOVer::update() {
    if (AdsManagerVN::rewardedVideoCallBackReturned) {
        RewardedVideoStatus(AdsManagerVN::rewardedVideoCompleted);
        AdsManagerVN::rewardedVideoCompleted = false;
    }
}

// Differs from Restart only in raising LevelId, which must happen before the level scene is loaded
// again.
void GameOVer::OnClickNext() {
    click(buttonClick);
    // There is no level after the last: Next plays it again.
    if (GameConstantLocal::LevelId < kLastLevel) GameConstantLocal::LevelId += 1;
    AdsManagerVN::ShowStaticInterstitial();
    AdsManagerVN::HideBanner();
    show(loadingScreen);
    LoadPreviousScene();
}

void GameOVer::OnClickRestart() {
    click(buttonClick);
    AdsManagerVN::ShowStaticInterstitial();
    AdsManagerVN::HideBanner();
    show(loadingScreen);
    LoadPreviousScene();
}

void GameOVer::OnClickSelectBus() {
    click(buttonClick);
    AdsManagerVN::ShowVideoInterstitial();
    // The ways to the menus keep the banner on, while Next and Restart hide it before loading.
    AdsManagerVN::ShowBanner();
    FadeToScene(engine(), scenes::VehicleSelection);
}

void GameOVer::OnClickMainMenu() {
    click(buttonClick);
    AdsManagerVN::ShowVideoInterstitial();
    AdsManagerVN::ShowBanner();
    FadeToScene(engine(), scenes::MainMenu);
}

void GameOVer::OnClickRateUS() {
    click(buttonClick);
    // 4 stops rateUsPopUp() from asking from now on, whether or not the player really rates the
    // game.
    engine().store().setInt(keys::RateUs, 4);
    OpenLink(engine(), kRateLink);
}

void GameOVer::onClickRateUsYes() {
    click(buttonClick);
    hide(rateUsScreen);
    engine().store().setInt(keys::RateUs, 4);
    OpenLink(engine(), kRateLink);
}

void GameOVer::onClickRateUsLater() {
    click(buttonClick);
    // 3 puts the question off: the next two cleared levels count down, and the third asks again.
    engine().store().setInt(keys::RateUs, 3);
    hide(rateUsScreen);
}

// Closes just the breakdown. The score was already paid in updateScores(), so nothing is lost, and
// the panel opened by start() stays.
void GameOVer::onClickMissionCross() {
    click(buttonClick);
    hide(missionScreen);
}

void GameOVer::OnClickMoreGames() {
    click(buttonClick);
    OpenLink(engine(), kMoreGames);
}

void GameOVer::OnFaceBook() {
    click(buttonClick);
    OpenLink(engine(), settingsOf(engine()).facebookUrl);
}

void GameOVer::OnTweeter() {
    click(buttonClick);
    OpenLink(engine(), settingsOf(engine()).twitterUrl);
}

void GameOVer::onClickRewardedVideo() {
    // Must run before rewardedVideoAvailability is read, as the branch below depends on that flag.
    AdsManagerVN::CheckRewardedVideoInterstitialAvailablity();
    engine().setTimeScale(1.0);
    if (AdsManagerVN::rewardedVideoAvailability) {
        AdsManagerVN::ShowRewardedVideoInterstitial();
        return;
    }
    setRewardPopupTexts(reward, "Oopsss!", "No Offers Currently Available");
    show(reward);
}

// Reached from update() every frame once the callback flag is set, so a video that was not
// completed has to leave here without a popup.
void GameOVer::RewardedVideoStatus(bool completed) {
    if (!completed) return;
    addCoins(engine().store(), kRewardedCash);
    // The balance on screen follows the grant.
    showCash();
    // The amount is written out in the text, so it has to change together with kRewardedCash.
    setRewardPopupTexts(reward, "Congrats!", "You Have Successfully Earned 6200 Coins");
    show(reward);
}

// Serves both popups, the grant and the "no offers" one. Either way the video button goes too, and
// no method here brings it back.
void GameOVer::CloseReward() {
    hide(reward);
    hide(rewardedVideoButton);
    hide(rewardedVideoButtonShadow);
}

// The target is whatever scene stands directly before GameOver in the build order, so reordering
// the scenes changes where Next and Restart lead.
void GameOVer::LoadPreviousScene() { LoadSceneByIndex(engine(), engine().buildIndexOf(scenes::GameOver) - 1); }

void GameOVer::describe(eng::Describer& d) {
    d.field("timesUp", timesUp);
    d.field("levelCleared", levelCleared);
    d.field("AllLevelsCleared", AllLevelsCleared);
    d.field("buttonClick", buttonClick);
    d.field("loadingScreen", loadingScreen);
    d.field("rateUsScreen", rateUsScreen);
    d.field("missionScreen", missionScreen);
    d.field("missionColpletion", missionColpletion);
    d.field("passengerSatisfaction", passengerSatisfaction);
    d.field("coachBonus", coachBonus);
    d.field("timeBonus", timeBonus);
    d.field("total", total);
    d.field("currentCash", currentCash);
    d.field("faces", faces);
    d.field("reward", reward);
    d.field("rewardedVideoButton", rewardedVideoButton);
    d.field("rewardedVideoButtonShadow", rewardedVideoButtonShadow);
    // Registers the computed score values as read-only, unlike the plain fields above.
    auto ro = [&d](std::string_view name, eng::FieldRef::Kind k, void* p) {
        eng::FieldRef r(k, p);
        r.readOnly = true;
        d.field(name, std::move(r));
    };
    ro("missionConpleteInt", eng::FieldRef::Kind::Int, &missionConpleteInt);
    ro("passengerSatisfactionInt", eng::FieldRef::Kind::Int, &passengerSatisfactionInt);
    ro("coachBonusInt", eng::FieldRef::Kind::Int, &coachBonusInt);
    ro("timeBonusint", eng::FieldRef::Kind::Int, &timeBonusint);
    ro("totalInt", eng::FieldRef::Kind::Int, &totalInt);
    ro("coachBonusFloat", eng::FieldRef::Kind::Float, &coachBonusFloat);
    d.field("menuSound", menuSound);

    d.op("CoachBonus", [this] { CoachBonus(); });
    d.op("OnClickNext", [this] { OnClickNext(); });
    d.op("OnClickRestart", [this] { OnClickRestart(); });
    d.op("OnClickSelectBus", [this] { OnClickSelectBus(); });
    d.op("OnClickMainMenu", [this] { OnClickMainMenu(); });
    d.op("OnClickRateUS", [this] { OnClickRateUS(); });
    d.op("onClickRateUsYes", [this] { onClickRateUsYes(); });
    d.op("onClickRateUsLater", [this] { onClickRateUsLater(); });
    d.op("onClickMissionCross", [this] { onClickMissionCross(); });
    d.op("OnClickMoreGames", [this] { OnClickMoreGames(); });
    d.op("OnFaceBook", [this] { OnFaceBook(); });
    d.op("OnTweeter", [this] { OnTweeter(); });
    d.op("onClickRewardedVideo", [this] { onClickRewardedVideo(); });
    d.op("CloseReward", [this] { CloseReward(); });
    d.op("LoadPreviousScene", [this] { LoadPreviousScene(); });
}

}  // namespace game
