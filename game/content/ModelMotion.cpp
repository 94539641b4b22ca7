#include "game/content/ModelMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game::models {

namespace {
float approach(float v, float target, float step) {
    return v < target ? std::min(v + step, target) : std::max(v - step, target);
}
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
eng::quat euler(float x, float y, float z) { return eng::quatFromEulerDegrees({x, y, z}); }
}  // namespace

// ---------------------------------------------------------------- door

void DoorLeaf::pose(float t) {
    eng::Transform& tr = gameObject().transform();
    if (t == posedAt_ && tr.localPosition() == posedPosition_ && tr.localRotation() == posedRotation_) return;
    const float s = smooth(std::clamp(t, 0.0f, 1.0f));
    auto phase = [t](float from, float to) { return smooth(std::clamp((t - from) / (to - from), 0.0f, 1.0f)); };
    switch (kind) {
    case DoorKind::Swing:  // out about the outer hinge
        tr.setLocalPosition(shut);
        tr.setLocalRotation(euler(0, reach * 82.0f * s, 0));
        break;
    case DoorKind::Folding:  // in about the outer hinge, out of the way of the steps
        tr.setLocalPosition(shut);
        tr.setLocalRotation(euler(0, -reach * 84.0f * s, 0));
        break;
    case DoorKind::Sliding:  // out a hand's breadth, then back along the side
        tr.setLocalPosition(shut + eng::vec3(0.12f * phase(0.0f, 0.3f), 0.0f, width * 1.02f * phase(0.2f, 1.0f)));
        tr.setLocalRotation(euler(0, 0, 0));
        break;
    case DoorKind::Plug:  // out on its arms, then forward along the side
        tr.setLocalPosition(shut + eng::vec3(0.3f * phase(0.0f, 0.45f), 0.0f, -width * 0.95f * phase(0.3f, 1.0f)));
        tr.setLocalRotation(euler(0, -10.0f * std::sin(float(M_PI) * std::clamp(t / 0.6f, 0.0f, 1.0f)), 0));
        break;
    }
    posedAt_ = t;
    posedPosition_ = tr.localPosition();
    posedRotation_ = tr.localRotation();
}

void DoorMotion::awake() {
    anim_ = gameObject().getComponent<eng::Animator>();
    gameObject().getComponentsInChildren(leaves_, true);
}

void DoorMotion::update() {
    if (!anim_) return;
    float target = anim_->getBool("DoorOpen") ? 1.0f : 0.0f;
    if (target != target_ && doorSound) doorSound->play();
    target_ = target;
    float step = float(engine().deltaTime()) / std::max(openSeconds, 0.01f);
    open_ = approach(open_, target, step);
    if (footsteps) {
        const bool walking = target > 0.0f && open_ >= 1.0f;
        if (walking && !footsteps->isPlaying()) footsteps->play();
        if (!walking && footsteps->isPlaying()) footsteps->stop();
    }
    // Posed every frame: a leaf moved by anything else is put back.
    for (DoorLeaf* leaf : leaves_) leaf->pose(open_);
}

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
    float kick = (1.0f - t) * std::sin(t * 9.0f) * 16.0f * (up ? 1.0f : -1.0f);
    float pop = 1.0f + 0.12f * (1.0f - smooth(t));
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        eng::GameObject* look = gameObject().child(i);
        look->transform().setLocalRotation(euler(0, 0, kick));
        look->transform().setLocalScale({pop, pop, 1.0f});
    }
}

}  // namespace game::models
