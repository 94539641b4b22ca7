/*
 * Runs the hub screen: start() repairs and applies the stored settings, then the click handlers
 * change them or leave the scene. Settings are kept in the KeyStore, and the dropdown and slider
 * listeners write a change there as well as to the engine. The order in start() matters, because
 * the first-run grant may write the volume that is read after it. A rewarded video pays later than
 * its click: onClickRewardedVideo() starts it, and update() picks up the result from the statics
 * of AdsManagerVN. Play goes on to level selection directly or through one of the house ad's
 * handlers.
 */
#include "game/frontend/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "engine/render/QualitySettings.h"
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
// Valid stored control types are 0..2; onClickControlType() also uses this as its modulus, so 2 is
// followed by 0.
constexpr int kControlTypes = 3;
constexpr std::string_view kMoreGames = "market://search?q=pub:Vorn+Games";

// The stored master volume; a value outside 0..1 is reported and replaced
// by the nearest one (full volume for one that is not a number).
float storedMasterVolume(eng::Engine& engine) {
    // The read, the check and the repair share one transaction, so that the value judged is the
    // value replaced.
    eng::KeyStore& store = engine.store();
    float used = 0.0f;
    store.transaction([&] {
        const float v = store.getFloat(keys::MasterVolume);
        used = v;
        // Infinities fail this test along with NaN, and all of them become 1.0, even the negative
        // one. Finite values are clamped: 1.7 becomes 1.0 and -0.3 becomes 0.0.
        if (std::isfinite(v) && v >= 0.0f && v <= 1.0f) return;
        used = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
        engine.log().engine("settings", "stored MasterVolume " + std::to_string(v) + " is outside 0..1; " +
                                            std::to_string(used) + " is used and stored");
        store.setFloat(keys::MasterVolume, used);
    });
    return used;
}

// Names the stored value's type for the log, so that an int 1, a decimal and a text can be told
// apart. What is neither int nor float is taken as a string and cut after 40 characters, with dots
// to mark the cut.
std::string shown(const eng::KeyStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return "the decimal " + std::to_string(*f);
    const std::string& s = std::get<std::string>(v);
    return "the text \"" + s.substr(0, 40) + (s.size() > 40 ? "...\"" : "\"");
}

// The first-run grant: 20000 coins and full volume, once. A store that
// holds coins has had its first run, whatever "StartingReward" says (a
// text, a decimal, a value beyond 32 bits read as absent): it is not
// granted again over the player's coins, and the flag is set right.
void firstRunGrant(eng::Engine& engine) {
    eng::KeyStore& store = engine.store();
    store.transaction([&] {
        // Read with its type: done stays null both for a missing flag and for one that holds a
        // text or a decimal.
        const auto flag = store.value(keys::StartingReward);
        const int* done = flag ? std::get_if<int>(&*flag) : nullptr;
        // Only a non-zero int counts as done. An int 0 goes on to the coin check, just as a
        // missing flag does.
        if (done && *done != 0) return;
        if (store.hasKey(keys::CurrentCash)) {
            engine.log().engine("coins", "stored StartingReward is " + (flag ? shown(*flag) : std::string("missing")) +
                                             " beside stored coins: not a first run, so no coins are granted; "
                                             "StartingReward is stored as 1");
            store.setInt(keys::StartingReward, 1);
            return;
        }
        // A missing flag or an int 0 is the ordinary first run and is not logged; this is for a
        // flag of another type.
        if (flag && !done)
            engine.log().engine("coins", "stored StartingReward is " + shown(*flag) +
                                             ", not 0 or 1, and no coins are stored: the first-run grant is made");
        // The flag is written in the same transaction as the coins, so that the grant and its
        // record are stored together.
        store.setInt(keys::StartingReward, 1);
        store.setInt(keys::CurrentCash, 20000);
        store.setFloat(keys::MasterVolume, 1.0f);
    });
}
}  // namespace

// Within 0..4 the mapping is its own inverse, so start() finds the position with the same
// subtraction: level 3 sits at position 1, and position 1 gives level 3 again.
int MainMenu::qualityForDropdown(int value) { return value >= 0 && value <= 4 ? 4 - value : value; }

void MainMenu::start() {
    eng::KeyStore& store = engine().store();
    rewardedCash = kRewardedCash;
    // Built from the sum that RewardedVideoStatus() pays, so the message and the payment agree.
    rewardedText = "You Have Successfully Earned: " + std::to_string(rewardedCash) + " Coins.";

    // The key holds a quality level, not a dropdown position: it is applied
    // as it stands. Mapping it again would flip the player's choice.
    if (store.hasKey(keys::GraphicLevel)) {
        // An out-of-range q is only logged here. applyQuality() then stores the level that the
        // quality system reports, which replaces the bad number.
        int q = store.getInt(keys::GraphicLevel);
        if (q < 0 || q >= eng::QualitySettings::kLevels)
            engine().log().engine("settings", "stored GraphicLevel " + std::to_string(q) +
                                                  " is not a quality level 0..4; the nearest one is used");
        applyQuality(q);
    }

    checkStoredCoins(store, engine().log());
    // Has to come before the volume is read further down: on a first run this stores MasterVolume
    // as 1.0.
    firstRunGrant(engine());

    store.transaction([&] {
        const int ct = store.getInt(keys::ControlType);
        if (ct >= 0 && ct < kControlTypes) return;
        engine().log().engine("settings", "stored ControlType " + std::to_string(ct) +
                                              " is not 0..2; control type 0 is shown and stored");
        store.setInt(keys::ControlType, 0);
    });
    // The child index is the control type itself; shownControlType() stays in 0..2, so the cast
    // cannot turn a negative number into a huge index.
    if (controlButton) show(controlButton->child(std::size_t(shownControlType())));

    if (graphicLevel) {
        // If setValue() below reports to this listener, the level already in effect is written
        // back: level 3 sets position 1, which maps to 3.
        graphicLevel->listeners.push_back([this](int) { GetGrahicLevelFromDropdown(); });
        // The position that selects the level in effect.
        graphicLevel->setValue(4 - engine().system<eng::QualitySettings>().level());
    }
    if (masterVolume) {
        masterVolume->listeners.push_back([this](float) { SetMasterVolFromSlider(); });
        masterVolume->setValue(store.hasKey(keys::MasterVolume) ? storedMasterVolume(engine()) : 1.0f);
    }
    // Done outside the slider's branch because the slider is optional, and the stored volume has
    // to apply without it.
    engine().system<eng::AudioGlobal>().setVolume(storedMasterVolume(engine()));
    // From the volume now in effect: a mute left from the last visit is over.
    refreshMuteIndicator();
}

// Polls the static flags for the video's result. Clearing rewardedVideoCompleted right after the
// call keeps the next frame from paying again, since the returned flag is not cleared here.
void MainMenu::update() {
    if (AdsManagerVN::rewardedVideoCallBackReturned) {
        RewardedVideoStatus(AdsManagerVN::rewardedVideoCompleted);
        AdsManagerVN::rewardedVideoCompleted = false;
    }
}

void MainMenu::OnClickPlay() {
    click(ButtonSound);
    AdsManagerVN::ShowStaticInterstitial();
    // The house ad is skipped when its app is on the device. Otherwise it is shown and showLocalAd
    // is cleared, so a later tap goes straight on unless something sets the flag again. In the
    // ad's branch the scene changes only when the player taps or closes the ad.
    if (IsAppInstalled(GameConstantLocal::localAdId) || !GameConstantLocal::showLocalAd) {
        LoadNextScene();
    } else {
        AdsManagerVN::HideBanner();
        show(localAd);
        GameConstantLocal::showLocalAd = false;
    }
}

void MainMenu::LoadNextScene() { FadeToScene(engine(), scenes::LevelSelection); }

void MainMenu::OnClickMoreGames() {
    click(ButtonSound);
    OpenLink(engine(), kMoreGames);
}

void MainMenu::onClickFacebook() {
    click(ButtonSound);
    OpenLink(engine(), settingsOf(engine()).facebookUrl);
}

void MainMenu::onClickTweeter() {
    click(ButtonSound);
    OpenLink(engine(), settingsOf(engine()).twitterUrl);
}

void MainMenu::onClickExit() {
    click(ButtonSound);
    engine().quit();
}

void MainMenu::onClickSettings() {
    click(ButtonSound);
    show(settingScreen);
}

void MainMenu::onClickBack() {
    click(ButtonSound);
    hide(settingScreen);
}

// Changes the engine's volume alone, not the stored MasterVolume, so the next start() applies the
// stored volume again. Unmuting goes to 1.0, the only volume from which this button mutes.
void MainMenu::onClickSound() {
    click(ButtonSound);
    auto& audio = engine().system<eng::AudioGlobal>();
    // A volume the slider left between 0 and 1 is not a mute state: no change.
    if (audio.volume() == 1.0f) {
        show(soundButton);
        audio.setVolume(0.0f);
    } else if (audio.volume() == 0.0f) {
        hide(soundButton);
        audio.setVolume(1.0f);
    }
}

// Falls back to 0 without writing, so that callers can use the result as a child index even if the
// key went out of range after start().
int MainMenu::shownControlType() const {
    int ct = engine().store().getInt(keys::ControlType);
    return ct >= 0 && ct < kControlTypes ? ct : 0;
}

void MainMenu::onClickControlType() {
    click(ButtonSound);
    int from = 0, to = 0;
    eng::KeyStore& store = engine().store();
    // from and to are settled inside the transaction and used after it, so the faces swapped match
    // the stored change: a stored 2 hides child 2 and shows child 0.
    store.transaction([&] {
        from = shownControlType();
        to = (from + 1) % kControlTypes;
        store.setInt(keys::ControlType, to);
    });
    if (controlButton) hide(controlButton->child(std::size_t(from)));
    if (controlButton) show(controlButton->child(std::size_t(to)));
}

// Takes a dropdown position. A caller that holds a real quality level needs applyQuality(), as
// level 4 would come out here as 0.
void MainMenu::SetGraphicsQuality(int level) { applyQuality(qualityForDropdown(level)); }

// The stored choice in start() and the dropdown's choice both end here, so GraphicLevel is written
// as a quality level either way.
void MainMenu::applyQuality(int level) {
    auto& quality = engine().system<eng::QualitySettings>();
    quality.set(level, applyExpensiveGraphicChanges);
    // The level in effect: the renderer keeps levels inside 0..4.
    engine().store().setInt(keys::GraphicLevel, quality.level());
}

void MainMenu::GetGrahicLevelFromDropdown() {
    if (graphicLevel) SetGraphicsQuality(graphicLevel->value());
}

void MainMenu::SetMasterVolFromSlider() {
    if (!masterVolume) return;
    // The engine gets the volume by way of the store, so that what is heard is what was saved.
    engine().store().setFloat(keys::MasterVolume, masterVolume->value());
    engine().system<eng::AudioGlobal>().setVolume(engine().store().getFloat(keys::MasterVolume));
}

// A volume strictly between 0 and 1 leaves the indicator as it was.
void MainMenu::refreshMuteIndicator() {
    float v = engine().system<eng::AudioGlobal>().volume();
    if (v == 0.0f) show(soundButton);
    else if (v == 1.0f) hide(soundButton);
}

void MainMenu::onClickRewardedVideo() {
    // Called before the availability flag is read below. When a video is shown, nothing is paid
    // here; without one, the reward popup carries the apology instead.
    AdsManagerVN::CheckRewardedVideoInterstitialAvailablity();
    engine().setTimeScale(1.0);
    if (AdsManagerVN::rewardedVideoAvailability) {
        AdsManagerVN::ShowRewardedVideoInterstitial();
        return;
    }
    setRewardPopupTexts(reward, "Sorry!", "No Offers Currently Available");
    show(reward);
}

// update() calls this each frame while the returned flag is up, so the early return is what makes
// the repeated calls do nothing. An unfinished video therefore gets no message.
void MainMenu::RewardedVideoStatus(bool completed) {
    if (!completed) return;
    addCoins(engine().store(), rewardedCash);
    setRewardPopupTexts(reward, "Congrats!", rewardedText);
    show(reward);
}

void MainMenu::CloseReward() { hide(reward); }

// The target is the scene one place before the menu in the build order, so reordering that list
// changes where this leads.
void MainMenu::LoadPreviousScene() {
    LoadSceneByIndex(engine(), engine().buildIndexOf(scenes::MainMenu) - 1);
}

// Requests level selection as well as the store page, so the ad need not be closed separately.
void MainMenu::OnClickAd() {
    OpenStorePage(engine(), GameConstantLocal::localAdId);
    LoadNextScene();
}

void MainMenu::OnClickInstall() {
    OpenStorePage(engine(), GameConstantLocal::localAdId);
    LoadNextScene();
}

void MainMenu::OnCloseAd() { LoadNextScene(); }

bool MainMenu::IsAppInstalled(std::string_view bundleID) { return IsAppInstalledOnDevice(engine(), bundleID); }

void MainMenu::describe(eng::Describer& d) {
    d.field("soundButton", soundButton);
    d.field("settingScreen", settingScreen);
    d.field("ButtonSound", ButtonSound);
    d.field("controlButton", controlButton);
    d.field("graphicLevel", graphicLevel);
    d.field("masterVolume", masterVolume);
    d.field("applyExpensiveGraphicChanges", applyExpensiveGraphicChanges);
    d.field("localAd", localAd);
    d.field("reward", reward);
    // Marked read-only because start() sets both the sum and the message that quotes it; editing
    // one would make them disagree.
    eng::FieldRef cash(eng::FieldRef::Kind::Int, &rewardedCash);
    cash.readOnly = true;
    d.field("rewardedCash", cash);
    eng::FieldRef text(eng::FieldRef::Kind::String, &rewardedText);
    text.readOnly = true;
    d.field("rewardedText", text);

    // The lambdas hold a raw this, so the ops may be run only while the menu exists.
    d.op("OnClickPlay", [this] { OnClickPlay(); });
    d.op("LoadNextScene", [this] { LoadNextScene(); });
    d.op("OnClickMoreGames", [this] { OnClickMoreGames(); });
    d.op("onClickFacebook", [this] { onClickFacebook(); });
    d.op("onClickTweeter", [this] { onClickTweeter(); });
    d.op("onClickExit", [this] { onClickExit(); });
    d.op("onClickSettings", [this] { onClickSettings(); });
    d.op("onClickBack", [this] { onClickBack(); });
    d.op("onClickSound", [this] { onClickSound(); });
    d.op("onClickControlType", [this] { onClickControlType(); });
    d.opInt("SetGraphicsQuality", [this](int q) { SetGraphicsQuality(q); });
    d.op("onClickRewardedVideo", [this] { onClickRewardedVideo(); });
    d.op("CloseReward", [this] { CloseReward(); });
    d.op("LoadPreviousScene", [this] { LoadPreviousScene(); });
    d.op("OnClickAd", [this] { OnClickAd(); });
    d.op("OnClickInstall", [this] { OnClickInstall(); });
    d.op("OnCloseAd", [this] { OnCloseAd(); });
}

}  // namespace game
