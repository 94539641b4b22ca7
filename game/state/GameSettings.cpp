/*
 * Returns the engine's settings service or, without one, a static default whose reference stays
 * valid.
 */
#include "game/state/GameSettings.h"

#include "engine/core/Engine.h"

namespace game {

const GameSettings& settingsOf(const eng::Engine& engine) {
    static const GameSettings defaults;
    const GameSettings* s = engine.service<GameSettings>();
    return s ? *s : defaults;
}

}  // namespace game
