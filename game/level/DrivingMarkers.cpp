/*
 * Only markers found active go into hidden_, so one that was already off stays off when the
 * driving view returns.
 */
#include "game/level/DrivingMarkers.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

void DrivingMarkers::lateUpdate() {
    const eng::Camera* shown = eng::Camera::main(engine());
    // With no main camera at all the markers are treated as in the driving view.
    const bool driving = !shown || shown == drivingCamera;
    if (driving) {
        for (eng::GameObject* m : hidden_) m->setActive(true);
        hidden_.clear();
        return;
    }
    for (eng::GameObject* m : markers)
        if (m && m->activeSelf() && std::find(hidden_.begin(), hidden_.end(), m) == hidden_.end()) {
            m->setActive(false);
            hidden_.push_back(m);
        }
}

}  // namespace game
