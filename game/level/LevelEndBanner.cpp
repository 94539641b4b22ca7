#include "game/level/LevelEndBanner.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/scenes/FrontendStyle.h"
#include "game/content/Sounds.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameConstantLocal.h"

namespace game {

void LevelEndBanner::update() {
    using G = GameConstantLocal;
    eng::GameObject* want = G::LevelCleared ? cleared : G::timesup ? timeUp : nullptr;
    if (want != shown_) {
        for (eng::GameObject* b : {cleared, timeUp})
            if (b) b->setActive(b == want);
        shown_ = want;
        shownAt_ = engine().realTime();
        eng::AudioSource* sound = want == cleared ? clearedSound : want == timeUp ? timeUpSound : nullptr;
        if (want && sound) sound->play();
    }
    if (!shown_) return;
    // It lands with a pop: from 60 % over a fifth of a second, a little past
    // full size and back. Real time, so it lands while the game is paused too.
    const float t = std::clamp(float(engine().realTime() - shownAt_) / 0.2f, 0.0f, 1.0f);
    const float s = 0.6f + 0.4f * t + 0.12f * std::sin(t * 3.14159f);
    shown_->transform().setLocalScale({s, s, 1.0f});
}

void LevelEndBanner::describe(eng::Describer& d) {
    d.field("cleared", cleared);
    d.field("timeUp", timeUp);
    d.field("clearedSound", clearedSound);
    d.field("timeUpSound", timeUpSound);
}

namespace {

eng::GameObject& banner(eng::GameObject& canvas, std::string name, const std::string& words, eng::Color colour) {
    eng::ui::Image& plate = ui::makeImage(canvas, std::move(name), ui::kCenter, {0, 200}, {1000, 220});
    style::paint(plate, "panel", style::kPanel);
    plate.raycastTarget = false;  // the controls under it stay usable
    eng::ui::Text& t = ui::makeText(plate.gameObject(), "Text", words, ui::kCenter, {0, 0}, {920, 180}, 110, colour);
    t.bold = true;
    plate.gameObject().setActive(false);
    return plate.gameObject();
}

}  // namespace

LevelEndBanner& buildLevelEndBanner(eng::Scene& scene) {
    eng::GameObject& canvas = ui::makeCanvas(scene, "LevelEnd", -1);
    LevelEndBanner& b = canvas.addComponent<LevelEndBanner>();
    b.cleared = &banner(canvas, "Cleared", "LEVEL CLEARED!", eng::Color(0.3f, 0.9f, 0.35f, 1.0f));
    auto sound = [&canvas](const char* clip) {
        eng::AudioSource& a = canvas.addChild(std::string(clip)).addComponent<eng::AudioSource>();
        a.clip = clip;
        a.playsWhilePaused = true;  // a pause just as it lands does not cut it
        return &a;
    };
    b.clearedSound = sound(sounds::LevelCleared);
    b.timeUpSound = sound(sounds::TimeUp);
    b.timeUp = &banner(canvas, "TimeUp", "TIME'S UP!", eng::Color(1.0f, 0.38f, 0.32f, 1.0f));  // kRed is too dark on the plate
    return b;
}

}  // namespace game
