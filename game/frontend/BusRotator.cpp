#include "game/frontend/BusRotator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

void BusRotator::start() { isRotation = true; }

void BusRotator::update() {
    eng::Transform& t = gameObject().transform();
    if (isRotation) t.rotate({0.0f, kSelfTurnDegrees * float(engine().deltaTime()), 0.0f}, eng::Transform::Space::Self);
    // Any finger on the screen turns the bus, not only one on the model.
    const auto& touches = engine().input().touches();
    if (!touches.empty() && touches[0].phase == eng::Input::Touch::Phase::Moved) {
        isRotation = false;
        t.rotate({0.0f, kDragDegreesPerPixel * touches[0].deltaPosition.x, 0.0f}, eng::Transform::Space::World);
    }
}

void BusRotator::describe(eng::Describer& d) { d.field("isRotation", isRotation); }

}  // namespace game
