/*
 * Runs the splash as a timed routine: start() launches the movie and waiter(), which creates the
 * ad manager and then takes one of two ways. With the other game installed it fades straight to
 * the main menu; otherwise it shows the house ad, whose three button handlers reach the menu
 * through AdAction().
 */
#include "game/ads/VornGameScript.h"

#include "engine/core/Engine.h"
#include "engine/platform/MoviePlayer.h"
#include "game/ads/AdsManagerVN.h"
#include "game/ads/HouseAd.h"
#include "game/navigation/DefaultScreenFader.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/GameConstantLocal.h"

namespace game {

void VornGameScript::start() {
    engine().setTimeScale(1);
    if (eng::MoviePlayer* movie = engine().service<eng::MoviePlayer>())
        movie->playFullScreenMovie("vorngames.mp4", eng::Color::black(), eng::MovieControlMode::Hidden);
    startRoutine(waiter(0.2f));
}

eng::Routine VornGameScript::waiter(float wait) {
    co_await eng::wait(wait);
    // Calling an empty std::function throws, so a script without a template skips this step.
    if (AdsMan) AdsMan(engine());
    co_await eng::wait(0.2f);
    if (IsAppInstalled(GameConstantLocal::localAdId)) {
        FadeToScene(engine(), scenes::MainMenu);
        PlaySound();
        co_return;
    }
    AdsManagerVN::HideBanner();
    if (auto* fader = dsf ? dsf->getComponent<DefaultScreenFader>() : nullptr) fader->myScreenFadeerFunction();
    // With the two 0.2 s waits before it, this brings the ad up about 1.7 s after start().
    co_await eng::wait(1.3f);
    // The screen is black now, and clears over the next 1.7 s.
    if (localAd) localAd->setActive(true);
}

eng::Routine VornGameScript::AdAction(float) {
    // The routine's argument is ignored; the wait is 0 whatever the handlers pass.
    co_await eng::wait(0);
    FadeToScene(engine(), scenes::MainMenu);
    PlaySound();
}

void VornGameScript::OnClickAd() {
    OpenStorePage(engine(), GameConstantLocal::localAdId);
    startRoutine(AdAction(0.0f));
}

void VornGameScript::OnClickInstall() {
    OpenStorePage(engine(), GameConstantLocal::localAdId);
    startRoutine(AdAction(0.0f));
}

void VornGameScript::OnCloseAd() { startRoutine(AdAction(0.0f)); }

void VornGameScript::PlaySound() {
    if (!menuSound) return;
    menuSound->play();
    // Loading the menu scene would otherwise destroy the sound's object and cut the sound off.
    engine().dontDestroyOnLoad(menuSound->gameObject());
}

bool VornGameScript::IsAppInstalled(std::string_view bundleID) { return IsAppInstalledOnDevice(engine(), bundleID); }

void VornGameScript::describe(eng::Describer& d) {
    d.field("menuSound", menuSound);
    d.field("localAd", localAd);
    d.field("dsf", dsf);
    d.op("OnClickAd", [this] { OnClickAd(); });
    d.op("OnClickInstall", [this] { OnClickInstall(); });
    d.op("OnCloseAd", [this] { OnCloseAd(); });
    d.op("PlaySound", [this] { PlaySound(); });
}

}  // namespace game
