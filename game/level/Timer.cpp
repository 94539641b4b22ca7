/*
 * Counts the shared GameConstantLocal::timer down in physics steps. start() loads the level's time
 * and keeps it as the divisor for the bar; fixedUpdate() then lowers the timer until isEnd stops
 * it or it runs out.
 */
#include "game/level/Timer.h"

#include "engine/core/Engine.h"
#include "game/state/GameConstantLocal.h"

namespace game {

std::optional<float> Timer::levelTime(int levelId) {
    switch (levelId) {
    case 1: return 300.0f;
    case 2: case 3: case 4: return 600.0f;
    case 5: case 6: return 900.0f;
    case 7: return 1200.0f;
    case 8: case 9: return 1500.0f;
    case 10: return 1800.0f;
    case 11: return 2100.0f;
    case 12: case 13: return 2400.0f;
    case 14: return 2700.0f;
    case 15: return 3000.0f;
    case 16: return 3100.0f;
    case 17: case 18: return 3400.0f;
    case 19: return 3700.0f;
    case 20: return 4000.0f;
    default: return std::nullopt;
    }
}

void Timer::levelTimer() {
    if (auto t = levelTime(GameConstantLocal::LevelId)) GameConstantLocal::timer = *t;
}

void Timer::start() {
    levelTimer();
    // Read after levelTimer(), so the bar starts full; for a level outside the table this is
    // whatever timer already held.
    timeDivider = GameConstantLocal::timer;
}

void Timer::fixedUpdate() {
    if (GameConstantLocal::isEnd) return;
    if (GameConstantLocal::timer > 0.0f) {
        GameConstantLocal::timer -= engine().fixedDeltaTime();
        // Level 1 with 75 of its 300 s left fills 0.25 of the bar.
        if (timeFilled) timeFilled->fillAmount = GameConstantLocal::timer / timeDivider;
    } else {
        // Reached on the step after the timer falls to zero or below, and repeated until isEnd is
        // set.
        GameConstantLocal::timesup = true;
    }
}

void Timer::describe(eng::Describer& d) {
    d.field("timeDivider", timeDivider);
    d.field("timeFilled", timeFilled);
    d.op("levelTimer", [this] { levelTimer(); });
}

}  // namespace game
