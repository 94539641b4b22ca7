#pragma once

// Behaviours that move the parts of the game's models and UI art from the
// Animator parameters the scripts set (or from the object's own motion).
// Everything runs on game time.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "game/content/CoachSpec.h"
#include "engine/core/Math.h"

namespace game::models {

// One moving leaf of a coach's door. Shut, its object stands at `shut`
// (its door's space): at the hinge for Swing and Folding leaves, which
// reach from there along +Z (reach 1) or -Z (reach -1); at the leaf's
// middle for Sliding and Plug leaves.
class DoorLeaf : public eng::Component {
public:
    std::string_view className() const override { return "DoorLeaf"; }
    DoorKind kind = DoorKind::Swing;
    float reach = 1.0f;
    float width = 1.0f;         // of the leaf along the side, m
    eng::vec3 shut{0.0f};
    // The panel in the leaf's own space: where the motion must take it
    // out of the doorway.
    eng::vec3 panelCentre{0.0f}, panelSize{0.04f, 2.0f, 1.0f};
    // Where the leaf stands at openness t (0 shut .. 1 open).
    void pose(float t);

private:
    // What it was last posed to (none yet): a door standing still (most
    // of the time) is left as it is, unless something else moved the leaf.
    float posedAt_ = -1.0f;
    eng::vec3 posedPosition_{0.0f};
    eng::quat posedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Opens and shuts every door leaf (DoorLeaf) under its object, each as its
// kind moves, while the Animator's "DoorOpen" is true.
class DoorMotion : public eng::Behaviour {
public:
    std::string_view className() const override { return "DoorMotion"; }
    float openSeconds = 0.9f;   // closed to open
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
    std::vector<DoorLeaf*> leaves_;
    float open_ = 0.0f;
    float target_ = 0.0f;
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
