#pragma once

// Behaviours that move the parts of the game's models and UI art from the
// Animator parameters the scripts set (or from the object's own motion).
// Everything runs on game time.

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"

namespace game::models {

// Swings a coach's door leaves (children 0 and 1 of its object, hinged at
// the outer edges) open while the Animator's "DoorOpen" is true.
class DoorMotion : public eng::Behaviour {
public:
    std::string_view className() const override { return "DoorMotion"; }
    float openSeconds = 0.9f;   // closed to open
    float openAngle = 82.0f;    // degrees each leaf swings out
    // The hiss as the door starts to open or close; the passengers' steps
    // while it stands open (they board and alight through it).
    eng::AudioSource* doorSound = nullptr;
    eng::AudioSource* footsteps = nullptr;
    float openness() const { return open_; }
    void awake() override;
    void update() override;
    void onDisable() override;

private:
    eng::Animator* anim_ = nullptr;
    float open_ = 0.0f;
    float target_ = 0.0f;
};

// Moves a passenger figure's limbs: walking while "Walk" is set (as a bool,
// or once fired as a trigger) or while the passenger moves; "Greet" waves
// for a while; "Sit" and "Thinking" hold their poses; otherwise idle.
class PassengerMotion : public eng::Behaviour {
public:
    std::string_view className() const override { return "PassengerMotion"; }
    enum class Pose { Idle, Walk, Greet, Sit, Think };
    Pose pose() const { return pose_; }
    void awake() override;
    void update() override;

private:
    eng::Animator* anim_ = nullptr;
    Pose pose_ = Pose::Idle;
    bool walkLatched_ = false;
    double greetUntil_ = -1.0;
    double phase_ = 0.0;
    eng::vec3 lastPos_{0.0f};
    bool havePos_ = false;
    float speed_ = 0.0f;
};

// Bobs and turns the marker's arrow (child 1) and breathes its ring's
// glow (child 0 scale).
class MarkerMotion : public eng::Behaviour {
public:
    std::string_view className() const override { return "MarkerMotion"; }
    void update() override;
};

// UI: makes an element throb (the start-engine hint).
class Pulse : public eng::Behaviour {
public:
    std::string_view className() const override { return "Pulse"; }
    float amount = 0.08f;   // scale swing, fraction
    float speed = 3.0f;     // cycles per second
    void update() override;
};

// UI: the gear lever's "GearUp" throw. When the Animator bool changes, the
// lever's looks (children) kick over, pop and settle.
class GearLeverMotion : public eng::Behaviour {
public:
    std::string_view className() const override { return "GearLeverMotion"; }
    void awake() override;
    void update() override;

private:
    eng::Animator* anim_ = nullptr;
    bool last_ = true;
    double changedAt_ = -10.0;
};

}  // namespace game::models
