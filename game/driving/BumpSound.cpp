/*
 * Plays a thud when the bus touches a tagged collider that is not a zone, louder with forward
 * speed.
 */
#include "game/driving/BumpSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/VehicleController.h"
#include "game/level/BusColliderController.h"

namespace game {

void BumpSound::onTriggerEnter(eng::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == "Untagged" || BusColliderController::isZoneTag(tag)) return;
    // A touch inside the gap leaves lastAt_ alone, so steady contact still thuds once the gap has
    // passed.
    if (!sound || engine().time() - lastAt_ < gapSeconds) return;
    lastAt_ = engine().time();
    const auto* car = gameObject().getComponent<eng::VehicleController>();
    const float speed = car ? std::abs(car->forwardSpeed()) : fullSpeed;
    // With the defaults, 4 m/s gives 0.25 + 0.75 * 0.5 = 0.625.
    sound->volume = quietest + (1.0f - quietest) * std::clamp(speed / fullSpeed, 0.0f, 1.0f);
    sound->play();
}

void BumpSound::describe(eng::Describer& d) {
    d.field("sound", sound);
    d.field("fullSpeed", fullSpeed);
}

}  // namespace game
