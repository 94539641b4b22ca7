/*
 * Keeps a camera behind and above a target, with a yaw that eases toward the target's. lateUpdate
 * moves heading_ part of the way and place() turns it into a pose; a target other than followed_
 * goes through snap(), which skips the easing.
 */
#include "engine/physics/ChaseCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {
float yawOf(const Transform& t) {
    vec3 f = t.forward();
    return glm::degrees(std::atan2(-f.x, -f.z));
}
// Brings degrees into -180..180 so the camera swings the short way: from 170 to -170 the
// difference of -340 becomes 20.
float wrap180(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}
}  // namespace

void ChaseCamera::snap() {
    if (!target) return;
    heading_ = yawOf(*target);
    followed_ = target;
    place();
}

void ChaseCamera::lateUpdate() {
    if (!target) return;
    if (target != followed_) {
        snap();
        return;
    }
    const float dt = float(engine().deltaTime());
    // Exponential decay: two steps of dt/2 close the same gap as one of dt.
    const float k = 1.0f - std::exp(-headingDamping * dt);
    heading_ = wrap180(heading_ + wrap180(yawOf(*target) - heading_) * k);
    place();
}

void ChaseCamera::place() {
    const float h = glm::radians(heading_);
    const vec3 behind(std::sin(h), 0.0f, std::cos(h));  // opposite of the heading's forward
    const vec3 at = target->position();
    Transform& t = gameObject().transform();
    t.setPosition(at + behind * distance + vec3(0.0f, height, 0.0f));
    t.lookAt(at + vec3(0.0f, lookHeight, 0.0f));
}

void ChaseCamera::describe(Describer& d) {
    FieldRef tgt(FieldRef::Kind::Object);
    tgt.object = [this]() -> GameObject* { return target ? &target->gameObject() : nullptr; };
    d.field("target", std::move(tgt));
    d.field("distance", distance);
    d.field("height", height);
    d.field("lookHeight", lookHeight);
    d.field("headingDamping", headingDamping);
}

}  // namespace eng
