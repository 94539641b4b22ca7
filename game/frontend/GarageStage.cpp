/*
 * Keeps the camera and the turntable fitted to the bus stored as BusSelected. start() sets both at
 * once; update() rereads the key each frame and eases position, look-at point and radius by the
 * same fraction, so they arrive together. place() is the one spot that records the current state
 * and applies it.
 */
#include "game/frontend/GarageStage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/KeyStore.h"
#include "game/state/Keys.h"

namespace game {

namespace {
// By value: the fallback is usually a temporary, and a reference to it would
// dangle once the calling statement ends.
template <class T>
T byIndex(const std::vector<T>& list, int busIndex, const T& fallback) {
    // With an empty list the caller's fallback is used; otherwise an index past either end takes
    // the nearest entry.
    if (list.empty()) return fallback;
    return list[std::size_t(std::clamp(busIndex, 0, int(list.size()) - 1))];
}
}  // namespace

eng::vec3 GarageStage::position(int busIndex) const {
    const GarageFraming f = byIndex(framings, busIndex, GarageFraming{});
    return standCentre + towardsCamera * f.distance + eng::vec3(0.0f, f.height, 0.0f);
}

eng::vec3 GarageStage::lookAt(int busIndex) const {
    return standCentre + eng::vec3(0.0f, byIndex(framings, busIndex, GarageFraming{}).lookAtHeight, 0.0f);
}

float GarageStage::turntableRadius(int busIndex) const {
    // The bus turns on the spot: its corners sweep its half-diagonal.
    return glm::length(byIndex(footprints, busIndex, eng::vec2(2.5f, 12.0f))) * 0.5f + margin;
}

void GarageStage::place(eng::vec3 at, eng::vec3 target, float radius) {
    at_ = at;
    target_ = target;
    radius_ = radius;
    gameObject().transform().setPosition(at);
    gameObject().transform().lookAt(target);
    // Height keeps scale 1, so the stand grows only across the floor.
    if (turntable) turntable->transform().setLocalScale({radius, 1.0f, radius});
}

void GarageStage::start() {
    const int bus = engine().store().getInt(keys::BusSelected);
    place(position(bus), lookAt(bus), turntableRadius(bus));
}

void GarageStage::update() {
    const int bus = engine().store().getInt(keys::BusSelected);
    const eng::vec3 at = position(bus), target = lookAt(bus);
    const float radius = turntableRadius(bus);
    if (at == at_ && target == target_ && radius == radius_) return;
    // Eased on game time: 95 % of the way in glideSeconds.
    const float k = 1.0f - std::pow(0.05f, float(engine().deltaTime()) / std::max(glideSeconds, 0.01f));
    // Repeated steps cover the same share of the way at any frame rate.
    eng::vec3 nextAt = at_ + (at - at_) * k, nextTarget = target_ + (target - target_) * k;
    float nextRadius = radius_ + (radius - radius_) * k;
    // All three must be close before any snaps; the exact comparison above then ends the glide.
    if (glm::length(at - nextAt) < 0.002f && glm::length(target - nextTarget) < 0.002f &&
        std::abs(radius - nextRadius) < 0.002f) {
        nextAt = at;
        nextTarget = target;
        nextRadius = radius;
    }
    place(nextAt, nextTarget, nextRadius);
}

}  // namespace game
