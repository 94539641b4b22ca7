#pragma once

// Behaviours that move the parts of the game's models and UI art from the
// Animator parameters the scripts set (or from the object's own motion).
// Everything runs on game time.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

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
    // What each leaf was last turned to (none yet).
    struct Leaf {
        float angle = -1.0f;
        eng::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    Leaf front_, rear_;
    void swing(eng::GameObject* leaf, float angle, Leaf& posed);
};

// Bobs and turns the marker's arrow (child 1) and breathes its ring's
// glow (child 0 scale).
class MarkerMotion : public eng::Behaviour {
public:
    std::string_view className() const override { return "MarkerMotion"; }
    void update() override;
};

// The fuel station's nozzle (buildFuelNozzle): rests in the holster of
// one of its pumps; told to, it is carried from the pump nearest the bus's
// filler into the filler, its hose following, and put back.
class FuelNozzle : public eng::Behaviour {
public:
    std::string_view className() const override { return "FuelNozzle"; }
    std::vector<eng::vec3> holsters;  // where it rests at each pump, in the parent's frame
    float reachSeconds = 0.9f;

    // World points: into the filler from the nearest holster.
    void reach(eng::vec3 filler);
    void putBack();
    bool inFiller() const { return reach_ >= 1.0f && reaching_; }
    eng::vec3 pump() const;  // world point of the holster in use
    void update() override;

private:
    void place();
    eng::vec3 filler_{0.0f};
    std::size_t holster_ = 0;
    bool reaching_ = false;
    float reach_ = 0.0f;  // 0 in the holster .. 1 in the filler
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
