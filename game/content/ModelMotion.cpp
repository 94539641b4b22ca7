/*
 * Poses door leaves, the stop marker and UI elements anew on each update, from engine time. The
 * door and the gear lever look up an Animator in awake, do nothing without one, and poll its bools
 * to notice changes; the marker and the pulse are pure functions of the clock and keep no state.
 * Parts are found by child index, so the builders' child order matters.
 */
#include "game/content/ModelMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game::models {

namespace {
// Lands exactly on the target instead of passing it (0.95 + 0.1 gives 1.0), which the door's
// fully-open test relies on.
float approach(float v, float target, float step) {
    return v < target ? std::min(v + step, target) : std::max(v - step, target);
}
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
eng::quat euler(float x, float y, float z) { return eng::quatFromEulerDegrees({x, y, z}); }
}  // namespace

// ---------------------------------------------------------------- door

void DoorMotion::awake() { anim_ = gameObject().getComponent<eng::Animator>(); }

void DoorMotion::update() {
    if (!anim_) return;
    float target = anim_->getBool("DoorOpen") ? 1.0f : 0.0f;
    // target_ still holds the previous update's value here, so the sound starts once per change.
    if (target != target_ && doorSound) doorSound->play();
    target_ = target;
    float step = float(engine().deltaTime()) / std::max(openSeconds, 0.01f);
    open_ = approach(open_, target, step);
    if (footsteps) {
        // Needs the command as well as the position: when closing begins the steps stop at once,
        // though the leaves have hardly moved.
        const bool walking = target > 0.0f && open_ >= 1.0f;
        if (walking && !footsteps->isPlaying()) footsteps->play();
        if (!walking && footsteps->isPlaying()) footsteps->stop();
    }
    const float a = smooth(open_) * openAngle;
    // The front leaf swings out about its front hinge, the rear one about its rear.
    swing(gameObject().child(0), a, front_);
    swing(gameObject().child(1), -a, rear_);
}

void DoorMotion::swing(eng::GameObject* leaf, float angle, Leaf& posed) {
    if (!leaf) return;
    eng::Transform& t = leaf->transform();
    // A door standing still (most of the time) is left as it is, unless
    // something else turned the leaf.
    if (angle == posed.angle && t.localRotation() == posed.rotation) return;
    t.setLocalRotation(euler(0, angle, 0));
    // Stores the rotation as the transform returns it, so the next comparison is like with like.
    posed = {angle, t.localRotation()};
}

// A disabled behaviour gets no updates, so nothing else here would stop the steps.
void DoorMotion::onDisable() {
    if (footsteps) footsteps->stop();
}

// ---------------------------------------------------------------- marker

void MarkerMotion::update() {
    float t = float(engine().time());
    if (eng::GameObject* ring = gameObject().child(0)) {
        float s = 1.0f + 0.05f * std::sin(t * 3.0f);
        ring->transform().setLocalScale({s, 1.0f, s});
    }
    if (eng::GameObject* arrow = gameObject().child(1)) {
        eng::vec3 p = arrow->transform().localPosition();
        arrow->transform().setLocalPosition({p.x, 3.2f + 0.3f * std::sin(t * 2.2f), p.z});
        arrow->transform().setLocalRotation(euler(0, std::fmod(t * 90.0f, 360.0f), 0));
    }
}

// ---------------------------------------------------------------- UI

void Pulse::update() {
    float t = float(engine().time());
    float s = 1.0f + amount * std::sin(t * speed * 6.2831853f);
    gameObject().transform().setLocalScale({s, s, 1.0f});
}

void GearLeverMotion::awake() {
    anim_ = gameObject().getComponent<eng::Animator>();
    // Takes the starting state as already settled, so the lever does not kick on load; a missing
    // bool counts as up.
    if (anim_) last_ = anim_->bools().contains("GearUp") ? anim_->getBool("GearUp") : true;
}

void GearLeverMotion::update() {
    if (!anim_) return;
    bool up = anim_->bools().contains("GearUp") ? anim_->getBool("GearUp") : last_;
    double now = engine().time();
    if (up != last_) {
        last_ = up;
        changedAt_ = now;
    }
    // The lever is thrown: it tips over, overshoots a little and settles in 0.3 s.
    float t = float(std::clamp((now - changedAt_) / 0.3, 0.0, 1.0));
    // A fading sine: for up, about +9 degrees at t = 0.25, -8 at t = 0.5 and zero at t = 1.
    float kick = (1.0f - t) * std::sin(t * 9.0f) * 16.0f * (up ? 1.0f : -1.0f);
    float pop = 1.0f + 0.12f * (1.0f - smooth(t));
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        eng::GameObject* look = gameObject().child(i);
        look->transform().setLocalRotation(euler(0, 0, kick));
        look->transform().setLocalScale({pop, pop, 1.0f});
    }
}

}  // namespace game::models
