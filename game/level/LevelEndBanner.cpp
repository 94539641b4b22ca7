#include "game/level/LevelEndBanner.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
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
    const bool covered = std::any_of(covers.begin(), covers.end(),
                                     [](const eng::GameObject* c) { return c && c->activeInHierarchy(); });
    if (shown_->activeSelf() == covered) shown_->setActive(!covered);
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
    // Whether its layer draws above the stop routines' fade to black.
    auto* canvas = gameObject().getComponent<eng::ui::Canvas>();
    aboveFade_ = canvas && canvas->aboveScreenFader;
    d.readOnly("aboveFade", aboveFade_);
}

}  // namespace game
