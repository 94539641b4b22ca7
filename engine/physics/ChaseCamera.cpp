/*
 * Keeps a camera behind a moving target in two stages: a smoothed heading gives the side to stand
 * on, then a sphere sweep limits how far out along that line it may be. The heading and the
 * current distance carry over from frame to frame; a change of target resets both.
 */
#include "engine/physics/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
// Forward along -Z is 0 degrees and along -X is 90.
float yawOf(const Transform& t) {
    vec3 f = t.forward();
    return glm::degrees(std::atan2(-f.x, -f.z));
}
float wrap180(float a) {
    // fmod keeps the sign of its input, hence the correction below. The result is in [-180, 180):
    // 190 becomes -170.
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}
}  // namespace

void ChaseCamera::snap() {
    if (!target) return;
    heading_ = yawOf(*target);
    followed_ = target;
    // A negative boom makes place() take the free distance at once instead of easing out to it.
    boom_ = -1.0f;
    place(0.0f);
}

void ChaseCamera::lateUpdate() {
    if (!target) return;
    if (target != followed_) {
        snap();
        return;
    }
    const float dt = float(engine().deltaTime());
    // Exponential decay makes two half frames turn the camera as far as one whole frame.
    const float k = 1.0f - std::exp(-headingDamping * dt);
    // The inner wrap picks the short way round: from 170 to -170 is +20 degrees, not -340.
    heading_ = wrap180(heading_ + wrap180(yawOf(*target) - heading_) * k);
    place(dt);
}

float ChaseCamera::fullBoom() const {
    const float rise = height - (pivotHeight < 0.0f ? lookHeight : pivotHeight);
    return std::sqrt(distance * distance + rise * rise);
}

void ChaseCamera::place(float dt) {
    const float h = glm::radians(heading_);
    const vec3 behind(std::sin(h), 0.0f, std::cos(h));  // opposite of the heading's forward
    const vec3 at = target->position();
    const vec3 pivot = at + vec3(0.0f, pivotHeight < 0.0f ? lookHeight : pivotHeight, 0.0f);
    const vec3 wanted = at + behind * distance + vec3(0.0f, height, 0.0f);
    const float full = glm::length(wanted - pivot);
    // If the wanted place falls on the pivot there is no direction to normalize, so up stands in.
    const vec3 out = full > 1e-4f ? (wanted - pivot) / full : vec3(0, 1, 0);
    float room = full;
    if (clearance > 0.0f) {
        if (auto hit = gameObject().scene().system<PhysicsWorld>().sphereCastStatic(pivot, wanted, clearance))
            room = std::max(0.0f, hit->distance - 0.02f);
    }
    // In at once; out again at its own pace.
    if (boom_ < 0.0f || room <= boom_) boom_ = room;
    else boom_ = std::min(room, boom_ + easeOut * dt);
    Transform& t = gameObject().transform();
    t.setPosition(pivot + out * boom_);
    t.lookAt(at - behind * lookAhead + vec3(0.0f, lookHeight, 0.0f));
}

void ChaseCamera::describe(Describer& d) {
    FieldRef tgt(FieldRef::Kind::Object);
    tgt.object = [this]() -> GameObject* { return target ? &target->gameObject() : nullptr; };
    d.field("target", std::move(tgt));
    d.field("distance", distance);
    d.field("height", height);
    d.field("lookHeight", lookHeight);
    d.field("lookAhead", lookAhead);
    d.field("pivotHeight", pivotHeight);
    d.field("headingDamping", headingDamping);
    d.field("clearance", clearance);
}

}  // namespace eng
