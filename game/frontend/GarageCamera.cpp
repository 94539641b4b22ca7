/*
 * Moves the garage camera to the framing of the bus stored as BusSelected. start() jumps there at
 * once, and update() rereads the key each frame and glides, with at_ and target_ holding the pose
 * last placed.
 */
#include "game/frontend/GarageCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/KeyStore.h"
#include "game/state/Keys.h"

namespace game {

namespace {
// An index past either end takes the nearest framing. The fallback is static so the returned
// reference stays valid.
const GarageFraming& framingOf(const std::vector<GarageFraming>& list, int busIndex) {
    static const GarageFraming fallback;
    if (list.empty()) return fallback;
    return list[std::size_t(std::clamp(busIndex, 0, int(list.size()) - 1))];
}
}  // namespace

eng::vec3 GarageCamera::position(int busIndex) const {
    const GarageFraming& f = framingOf(framings, busIndex);
    return standCentre + towardsCamera * f.distance + eng::vec3(0.0f, f.height, 0.0f);
}

eng::vec3 GarageCamera::lookAt(int busIndex) const {
    return standCentre + eng::vec3(0.0f, framingOf(framings, busIndex).lookAtHeight, 0.0f);
}

void GarageCamera::place(eng::vec3 at, eng::vec3 target) {
    at_ = at;
    target_ = target;
    gameObject().transform().setPosition(at);
    gameObject().transform().lookAt(target);
}

void GarageCamera::start() {
    const int bus = engine().store().getInt(keys::BusSelected);
    place(position(bus), lookAt(bus));
}

void GarageCamera::update() {
    const int bus = engine().store().getInt(keys::BusSelected);
    const eng::vec3 at = position(bus), target = lookAt(bus);
    // Exact comparison works because the last step of a glide lands on the goal itself.
    if (at == at_ && target == target_) return;
    // Eased on game time: 95 % of the way in glideSeconds.
    const float k = 1.0f - std::pow(0.05f, float(engine().deltaTime()) / std::max(glideSeconds, 0.01f));
    eng::vec3 nextAt = at_ + (at - at_) * k, nextTarget = target_ + (target - target_) * k;
    // Easing alone only creeps closer, so within 0.002 it snaps to the goal and later frames stop
    // early.
    if (glm::length(at - nextAt) < 0.002f && glm::length(target - nextTarget) < 0.002f) nextAt = at, nextTarget = target;
    place(nextAt, nextTarget);
}

}  // namespace game
