// How people move: a walk in step with the ground, idling, greeting,
// sitting and thinking, with short blends between them.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/content/People.h"

namespace game::models {

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kBlendSeconds = 0.35f;  // from one pose to the next

using Joints = PersonMotion::Joints;

Joints lerp(const Joints& a, const Joints& b, float t) {
    Joints r;
    auto mixf = [t](float x, float y) { return x + (y - x) * t; };
    for (int i = 0; i < 2; ++i) {
        r.hip[i] = mixf(a.hip[i], b.hip[i]);
        r.knee[i] = mixf(a.knee[i], b.knee[i]);
        r.shoulder[i] = mixf(a.shoulder[i], b.shoulder[i]);
        r.shoulderOut[i] = mixf(a.shoulderOut[i], b.shoulderOut[i]);
        r.elbow[i] = mixf(a.elbow[i], b.elbow[i]);
        r.elbowOut[i] = mixf(a.elbowOut[i], b.elbowOut[i]);
    }
    r.headYaw = mixf(a.headYaw, b.headYaw);
    r.headPitch = mixf(a.headPitch, b.headPitch);
    r.headRoll = mixf(a.headRoll, b.headRoll);
    r.lift = mixf(a.lift, b.lift);
    r.lean = mixf(a.lean, b.lean);
    r.sway = mixf(a.sway, b.sway);
    return r;
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

eng::quat euler(float x, float y, float z) { return eng::quatFromEulerDegrees({x, y, z}); }

// Arms hanging a little away from the body, elbows soft.
void relaxedArms(Joints& j) {
    for (int i = 0; i < 2; ++i) {
        j.shoulderOut[i] = 5.0f;
        j.elbow[i] = 10.0f;
    }
}

// amp: 1 a full stride; less, short steps (a walker held up marks time).
Joints walkPose(float p, float amp) {
    Joints j;
    const float s = std::sin(p) * amp, c = std::cos(p) * amp;
    j.hip[0] = 27.0f * s;
    j.hip[1] = -27.0f * s;
    // The knee folds while the leg swings through.
    j.knee[0] = -(6.0f + 48.0f * std::max(0.0f, c) * std::max(0.0f, c));
    j.knee[1] = -(6.0f + 48.0f * std::max(0.0f, -c) * std::max(0.0f, -c));
    j.shoulder[0] = -22.0f * s;
    j.shoulder[1] = 22.0f * s;
    for (int i = 0; i < 2; ++i) {
        j.shoulderOut[i] = 6.0f;
        j.elbow[i] = 18.0f + 14.0f * std::max(0.0f, i == 0 ? -s : s);
    }
    j.lift = 0.028f * (std::abs(c) - 0.6f * amp);
    j.lean = 4.0f;
    j.sway = 1.5f * s;
    j.headPitch = -1.5f * std::abs(c);
    return j;
}

}  // namespace

void PersonMotion::awake() { anim_ = gameObject().getComponent<eng::Animator>(); }

void PersonMotion::hold(Pose p) {
    held_ = true;
    heldPose_ = p;
}

void PersonMotion::release() { held_ = false; }

void PersonMotion::update() {
    const float dt = float(engine().deltaTime());
    const double now = engine().time();
    // The person's object is what moves (a path mover, a script).
    eng::GameObject* owner = gameObject().parent() ? gameObject().parent() : &gameObject();
    const eng::vec3 at = owner->transform().position();
    if (havePos_ && dt > 0.0f) {
        const float v = glm::length(eng::vec2(at.x - lastPos_.x, at.z - lastPos_.z)) / dt;
        speed_ += (v - speed_) * std::min(1.0f, dt * 10.0f);
    }
    lastPos_ = at;
    havePos_ = true;
    seen_ = seen(at);

    if (anim_) {
        if (anim_->consumeTrigger("Walk")) walkLatched_ = true;
        if (anim_->consumeTrigger("Greet")) {
            greeter_ = true;
            greetUntil_ = now + greetSeconds;
        }
        if (anim_->consumeTrigger("Sit")) settled_ = Pose::Sit;
        if (anim_->consumeTrigger("Thinking")) settled_ = Pose::Think;
    }
    const bool walking = walkLatched_ || (anim_ && anim_->getBool("Walk")) || speed_ > walkSpeed;
    // A greeter waves again every few seconds while it waits.
    if (greeter_ && !walking && now > greetUntil_ + greetPause + double(seed % 3))
        greetUntil_ = now + greetSeconds;
    Pose next;
    if (held_) next = heldPose_;
    else if (walking) next = Pose::Walk;
    else if (now < greetUntil_) next = Pose::Greet;
    else next = settled_;
    // Someone who gets up to walk does not sit down again by itself.
    if (next == Pose::Walk && !held_) {
        settled_ = Pose::Idle;
        greeter_ = false;
    }
    if (next != pose_) {
        pose_ = next;
        clock_ = 0.0;
        from_ = last_;
    }
    pose(dt, now);
}

bool PersonMotion::seen(const eng::vec3& at) {
    const PoseSight* sight = engine().service<PoseSight>();
    if (!sight) return true;
    if (sight->reach <= 0.0f) return false;
    const eng::Camera* cam = eng::Camera::main(engine());
    if (!cam) return true;
    const eng::vec3 d = cam->gameObject().transform().position() - at;
    return glm::dot(d, d) <= sight->reach * sight->reach;
}

void PersonMotion::pose(float dt, double now) {
    clock_ += dt;
    const float height = std::max(gameObject().transform().localScale().y, 0.1f);
    // The walk's phase follows the ground covered: one cycle per stride.
    if (pose_ == Pose::Walk) {
        const double perSecond = speed_ > walkSpeed * 0.5f ? double(speed_) / double(strideLength * height) : cadence;
        phase_ += double(dt) * std::min(perSecond, 2.6);
    }
    blend_ = std::clamp(blend_ + (pose_ == Pose::Walk ? dt : -dt) / kBlendSeconds, 0.0f, 1.0f);
    // The joints follow from the clocks above; nobody sees them here.
    if (!seen_) return;

    // The standing pose of the moment; the walk is blended over it.
    const float t = float(now) + float(seed % 97) * 0.37f;
    Joints stand;
    relaxedArms(stand);
    // Weight from one foot to the other, breathing.
    const float shift = std::sin(t * kTau * 0.11f);
    stand.sway = 1.6f * shift;
    stand.knee[shift > 0 ? 1 : 0] = -7.0f * std::abs(shift);
    stand.hip[shift > 0 ? 1 : 0] = 3.0f * std::abs(shift);
    stand.lift = 0.004f * std::sin(t * kTau * 0.25f) - 0.006f * std::abs(shift);
    stand.shoulder[0] = 2.0f * std::sin(t * kTau * 0.25f);
    stand.shoulder[1] = -stand.shoulder[0];

    // Glances: now and then a longer look along lookDirection.
    float look = 12.0f * std::sin(t * 0.7f) * std::sin(t * 0.23f);
    const float period = 6.5f + float(seed % 4);
    const float inLook = std::fmod(t, period);
    if (inLook < 2.6f) {
        float target = 0.0f;
        if (glm::length(lookDirection) > 1e-3f) {
            const eng::vec3 d = glm::inverse(gameObject().transform().rotation()) * lookDirection;
            target = glm::degrees(std::atan2(-d.x, -d.z));
        } else {
            target = (int(t / period) % 2 ? 1.0f : -1.0f) * 55.0f;
        }
        target = std::clamp(target, -80.0f, 80.0f);
        const float w = smooth(inLook / 0.5f) * smooth((2.6f - inLook) / 0.5f);
        look = look + (target - look) * w;
    }
    stand.headYaw = look;

    Joints shown = stand;
    switch (pose_) {
    case Pose::Greet: {
        // The right arm up, waving from the elbow; a nod.
        shown.shoulderOut[1] = 150.0f;
        shown.shoulder[1] = 10.0f;
        shown.elbowOut[1] = 25.0f * std::sin(float(clock_) * kTau * 2.2f);
        shown.elbow[1] = 15.0f;
        shown.headPitch = -6.0f * std::max(0.0f, std::sin(float(clock_) * kTau * 0.8f));
        shown.headYaw = 0.0f;
        break;
    }
    case Pose::Sit: {
        for (int i = 0; i < 2; ++i) {
            shown.hip[i] = 88.0f;
            shown.knee[i] = -86.0f;
            shown.shoulder[i] = 28.0f;
            shown.elbow[i] = 38.0f;
        }
        shown.knee[0] = -80.0f;
        shown.lift = -0.41f;
        shown.lean = -5.0f;
        shown.sway = 0.0f;
        break;
    }
    case Pose::Think: {
        // A hand to the chin, the other arm across the waist.
        shown.shoulder[1] = 38.0f;
        shown.shoulderOut[1] = -22.0f;
        shown.elbow[1] = 128.0f;
        shown.shoulder[0] = 22.0f;
        shown.shoulderOut[0] = -18.0f;
        shown.elbow[0] = 92.0f;
        shown.headPitch = -10.0f;
        shown.headRoll = 5.0f;
        shown.headYaw = 0.5f * look;
        break;
    }
    default: break;
    }
    // A pose that has just begun is blended in from where the limbs were.
    const float in = smooth(float(clock_) / kBlendSeconds);
    if (in < 1.0f) shown = lerp(from_, shown, in);
    const float amp = std::clamp(speed_ / 0.9f, 0.3f, 1.0f);
    Joints j = lerp(shown, walkPose(float(phase_) * kTau, amp), blend_);
    last_ = j;

    eng::GameObject& f = gameObject();
    // Children: 0 leg left, 1 leg right (child 0 the shin), 2 arm left,
    // 3 arm right (child 0 the forearm), 4 head. A positive X turn swings
    // a limb forward (towards -Z); Z turns an arm out to its own side.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        if (eng::GameObject* leg = f.child(std::size_t(i))) {
            leg->transform().setLocalRotation(euler(j.hip[i], 0, 0));
            if (eng::GameObject* shin = leg->child(0)) shin->transform().setLocalRotation(euler(j.knee[i], 0, 0));
        }
        if (eng::GameObject* arm = f.child(std::size_t(2 + i))) {
            arm->transform().setLocalRotation(euler(j.shoulder[i], 0, side * j.shoulderOut[i]));
            if (eng::GameObject* fore = arm->child(0))
                fore->transform().setLocalRotation(euler(j.elbow[i], 0, side * j.elbowOut[i]));
        }
    }
    if (eng::GameObject* head = f.child(4)) head->transform().setLocalRotation(euler(j.headPitch, j.headYaw, j.headRoll));
    const eng::vec3 lp = f.transform().localPosition();
    f.transform().setLocalPosition({lp.x, j.lift * height, lp.z});
    f.transform().setLocalRotation(euler(-j.lean, 0, j.sway));
}

}  // namespace game::models
