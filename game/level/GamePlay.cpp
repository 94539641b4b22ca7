/*
 * Runs a level from the placing of the bus to the change of scene, steered by the shared flags in
 * GameConstantLocal. start() leaves isEnd true, so fixedUpdate() does nothing until
 * onClickObjectiveok() clears it. From then on each physics step looks at LevelCleared and
 * timesup; the first one found sets isEnd again and starts an end routine, which waits and calls
 * leaveLevel(). That either opens the house-ad panel, whose handlers load the next scene, or loads
 * it directly.
 */
#include "game/level/GamePlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/ads/HouseAd.h"
#include "game/driving/CameraViews.h"
#include "game/level/TargetObjectives.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace game {

namespace {
using G = GameConstantLocal;

void setActive(eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void GamePlay::start() {
    AdsManagerVN::HideBanner();

    menuSound = engine().find("MenuSound");
    if (menuSound)
        if (auto* music = menuSound->getComponent<eng::AudioSource>()) music->pause();

    eng::GameObject* bus = selectedBus();
    eng::GameObject* startPoint = startPointOf(G::LevelId);
    // Placed first and activated after, so whatever wakes with the bus finds it at the start point
    // already.
    bus->transform().setPosition(startPoint->transform().position());
    bus->transform().setLocalRotation(startPoint->transform().localRotation());
    bus->setActive(true);

    // These are static and outlive the scene: without the reset, a restarted level would begin
    // with the flags of the run before and end at once.
    G::timesup = false;
    G::LevelCleared = false;
    G::isEnd = true;
    G::passengerSatisfactionCheck = false;
    G::passengersSatisfactionInt = 120.0f;

    levelNo->text = "Level " + std::to_string(G::LevelId);
    missionScreen->setActive(true);
}

// A stored bus number or a level without a place of its own (a save from
// another version, a hand-edited key) must not end the game: the first bus
// and the first start point stand in, and the log says so.
eng::GameObject* GamePlay::selectedBus() {
    const int b = engine().store().getInt(keys::BusSelected);
    // The lookup comes before the sign test, so a negative b goes in as a huge index; b >= 0 then
    // rejects whatever came back.
    if (eng::GameObject* bus = vehicleManager->child(std::size_t(b)); b >= 0 && bus) return bus;
    engine().log().engine("level", "stored BusSelected " + std::to_string(b) + " names no bus of the level (" +
                                       std::to_string(vehicleManager->childCount()) + " buses): driving bus 0");
    return vehicleManager->child(0);
}

eng::GameObject* GamePlay::startPointOf(int levelId) {
    // Levels count from 1 and children from 0, so level 3 takes child 2. Testing levelId first
    // keeps 0 from wrapping round to a huge index.
    if (eng::GameObject* p = levelId >= 1 ? positionManager->child(std::size_t(levelId - 1)) : nullptr) return p;
    engine().log().engine("level", "level " + std::to_string(levelId) + " has no start point (" +
                                       std::to_string(positionManager->childCount()) +
                                       " levels): starting at the first one");
    return positionManager->child(0);
}

std::string GamePlay::minutesSeconds(float secondsLeft) {
    // A countdown of 600 s stepped 500 times by 0.02 s stands at 589.99 in
    // 32-bit float; the display is not to drop a second for that.
    constexpr float kDrift = 0.05f;
    if (!std::isfinite(secondsLeft) || secondsLeft <= kDrift) return "0:00";
    // Rounds up, so a started second still shows: 65.3 gives 66 and "1:06". Taking off kDrift
    // first makes 589.99 come out as 590, "9:50", and 590.01 as 590 too, not 591. The cap keeps
    // the conversion to int in range; it shows as "5999:59".
    const int whole = int(std::ceil(std::min(secondsLeft, 359999.0f) - kDrift));
    const int seconds = whole % 60;
    return std::to_string(whole / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

void GamePlay::update() {
    if (timeLeftText) timeLeftText->text = minutesSeconds(G::timer);
    if (satisfactionText) {
        const float v = G::passengersSatisfactionInt;
        // Rounding a NaN or an infinity to an integer has no defined result, so those show as "0".
        satisfactionText->text = std::isfinite(v) ? std::to_string(int(std::lround(v))) : "0";
    }
}

void GamePlay::fixedUpdate() {
    if (G::isEnd) return;
    checker();
    satisfactionBarHandeler();
}

// LevelCleared is tested first, so a level cleared in the same step as the time runs out counts as
// won. isEnd is set before the routine starts, which keeps the next physics step from starting a
// second one during the wait.
void GamePlay::checker() {
    if (G::LevelCleared) {
        G::isEnd = true;
        startRoutine(successful(1.0f));
    } else if (G::timesup) {
        G::isEnd = true;
        startRoutine(failed(3.0f));
    }
}

void GamePlay::satisfactionBarHandeler() {
    if (!G::passengerSatisfactionCheck) {
        satisfactionBar->setActive(false);
        return;
    }
    satisfactionBar->setActive(true);
    const float v = G::passengersSatisfactionInt;
    eng::GameObject* meter = satisfactionBar->child(0);
    // 120 is the value start() sets, so a level begins with a full meter; 60 fills half of it.
    meter->getComponent<eng::ui::Image>()->fillAmount = v / 120.0f;
    eng::GameObject* faces = meter->child(1);
    auto face = [faces](std::size_t i) { return faces->child(i); };
    // The order of the tests settles the overlaps: 80.5 still belongs to the first band, 40.5 to
    // the second and 0.5 to the third, so the last branch is reached at 0 or below.
    if (v > 80) {
        face(3)->setActive(true);
    } else if (v < 81 && v > 40) {
        face(3)->setActive(false);
        face(2)->setActive(true);
    } else if (v < 41 && v > 0) {
        face(2)->setActive(false);
        face(1)->setActive(true);
    } else if (v < 1) {
        face(1)->setActive(false);
        face(0)->setActive(true);
    }
}

eng::Routine GamePlay::successful(float w) {
    co_await eng::wait(w);
    eng::KeyStore& store = engine().store();
    store.transaction([&store] {
        const int levels = store.getInt(keys::Levels);
        // In 64 bits: a stored count at the top of an int has no level after it.
        if (std::int64_t(G::LevelId) == std::int64_t(levels) + 1) store.setInt(keys::Levels, levels + 1);
    });
    leaveLevel();
}

eng::Routine GamePlay::failed(float w) {
    co_await eng::wait(w);
    leaveLevel();
}

// Both end routines finish here. The house ad needs an app that is not installed and showLocalAd
// still set; clearing the flag stops it from coming up at the next level end unless something sets
// it again. The early return leaves the scene change to OnClickAd(), OnClickInstall() or
// OnCloseAd(), so a new button on that panel must load the next scene too.
void GamePlay::leaveLevel() {
    AdsManagerVN::ShowVideoInterstitial();
    if (!IsAppInstalled(G::localAdId) && G::showLocalAd) {
        AdsManagerVN::HideBanner();
        setActive(localAd, true);
        G::showLocalAd = false;
        return;
    }
    LoadNextScene();
    AdsManagerVN::ShowBanner();
}

void GamePlay::LoadNextScene() { FadeToScene(engine(), scenes::GameOver); }
void GamePlay::LoadPreviousScene() { FadeToScene(engine(), scenes::VehicleSelection); }
void GamePlay::LoadCurrentScene() { LoadSceneByIndex(engine(), ActiveBuildIndex(engine())); }

void GamePlay::click() {
    if (buttonClick) buttonClick->play();
}

void GamePlay::onClickObjectiveok() {
    click();
    missionScreen->setActive(false);
    G::isEnd = false;
}

void GamePlay::onClickPause() {
    click();
    pauseMenu->setActive(true);
    // Resume, restart and main menu each set the scale back to 1. Another way out of the pause
    // would have to do the same, or game time would stay still.
    engine().setTimeScale(0);
}

void GamePlay::onClickCamera() {
    click();
    if (cameraViews) cameraViews->next();
}

void GamePlay::onClickResume() {
    click();
    engine().setTimeScale(1);
    pauseMenu->setActive(false);
}

void GamePlay::onClickRestart() {
    click();
    engine().setTimeScale(1);
    AdsManagerVN::ShowStaticInterstitial();
    AdsManagerVN::HideBanner();
    loadingScreen->setActive(true);
    LoadCurrentScene();
}

void GamePlay::onClickMainMenu() {
    click();
    engine().setTimeScale(1);
    // Takes up the music that start() paused; menuSound is null when no such object was found
    // then.
    if (menuSound)
        if (auto* music = menuSound->getComponent<eng::AudioSource>()) music->play();
    AdsManagerVN::ShowVideoInterstitial();
    AdsManagerVN::ShowBanner();
    FadeToScene(engine(), scenes::MainMenu);
}

void GamePlay::OnClickAd() {
    OpenStorePage(engine(), G::localAdId);
    // leaveLevel() returned without changing the scene when it opened the panel, so the way on to
    // the results is here.
    LoadNextScene();
}

void GamePlay::OnClickInstall() {
    OpenStorePage(engine(), G::localAdId);
    LoadNextScene();
}

void GamePlay::OnCloseAd() { LoadNextScene(); }

bool GamePlay::IsAppInstalled(std::string_view bundleID) { return IsAppInstalledOnDevice(engine(), bundleID); }

// The names are plain strings, so renaming a member does not rename its entry. The operations call
// the same methods as the game does, with their full effect: running "checker" can end the level,
// and "onClickRestart" reloads the scene.
void GamePlay::describe(eng::Describer& d) {
    d.field("vehicleManager", vehicleManager);
    d.field("busStopBar", busStopBar);
    d.field("gasFillingBar", gasFillingBar);
    d.field("screenFader", screenFader);
    d.field("satisfactionBar", satisfactionBar);
    d.field("buttonClick", buttonClick);
    d.field("positionManager", positionManager);
    d.field("pauseMenu", pauseMenu);
    d.field("loadingScreen", loadingScreen);
    d.field("missionScreen", missionScreen);
    d.field("levelNo", levelNo);
    d.field("targetObjectiveScript", targetObjectiveScript);
    d.field("menuSound", menuSound);
    d.field("localAd", localAd);
    d.field("timeLeftText", timeLeftText);
    d.field("speedText", speedText);
    d.field("satisfactionText", satisfactionText);
    d.op("checker", [this] { checker(); });
    d.op("satisfactionBarHandeler", [this] { satisfactionBarHandeler(); });
    d.op("LoadNextScene", [this] { LoadNextScene(); });
    d.op("LoadPreviousScene", [this] { LoadPreviousScene(); });
    d.op("LoadCurrentScene", [this] { LoadCurrentScene(); });
    d.op("onClickObjectiveok", [this] { onClickObjectiveok(); });
    d.op("onClickPause", [this] { onClickPause(); });
    d.op("onClickResume", [this] { onClickResume(); });
    d.op("onClickRestart", [this] { onClickRestart(); });
    d.op("onClickMainMenu", [this] { onClickMainMenu(); });
    d.op("onClickCamera", [this] { onClickCamera(); });
    d.op("OnClickAd", [this] { OnClickAd(); });
    d.op("OnClickInstall", [this] { OnClickInstall(); });
    d.op("OnCloseAd", [this] { OnCloseAd(); });
}

}  // namespace game
