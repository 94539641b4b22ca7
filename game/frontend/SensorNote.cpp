/*
 * Polls for motion data every update and switches the note only when its state has to change.
 */
#include "game/frontend/SensorNote.h"

#include "engine/core/Engine.h"

namespace game {

void SensorNote::update() {
    const bool none = !engine().input().motion().has_value();
    if (note && note->activeSelf() != none) note->setActive(none);
}

void SensorNote::describe(eng::Describer& d) { d.field("note", note); }

}  // namespace game
