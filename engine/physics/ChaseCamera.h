#pragma once

#include "engine/core/Behaviour.h"

namespace eng {

class Transform;

// Follows a target from behind and above, in lateUpdate, after the frame's
// physics steps. The heading swings round smoothly (frame-rate
// independent); the position is held rigidly to the target for that
// heading, so a target moving in whole physics steps does not make the
// view shake. A new target is taken up at once.
//
// It never stands in the scenery: a sphere of `clearance` is swept from the
// pivot above the target out to where the camera wants to be, against the
// static world (buildings, canopies, trees), and the camera stops short of
// what it meets, at once; once the way is clear it eases back out.
class ChaseCamera : public Behaviour {
public:
    std::string_view className() const override { return "ChaseCamera"; }

    Transform* target = nullptr;
    float distance = 15.0f;       // m behind the target
    float height = 5.5f;          // m above it
    float lookHeight = 2.0f;      // m above the target's origin, where the camera looks
    float pivotHeight = -1.0f;    // m above it, where the sweep starts (over the roof); < 0: lookHeight
    float lookAhead = 0.0f;       // m ahead of the target, where the camera looks
    float headingDamping = 2.5f;  // 1/s: how fast the camera swings behind a turning target
    float clearance = 0.45f;      // m kept clear of the static world; 0: goes through it
    float easeOut = 5.0f;         // m/s at which it goes back out once clear

    void lateUpdate() override;
    // Puts the camera straight behind the target now.
    void snap();
    float heading() const { return heading_; }  // degrees about +Y
    // How far out along its line from the pivot the camera stands now, and
    // how far it would if nothing were in the way (m).
    float boom() const { return boom_; }
    float fullBoom() const;

    void describe(Describer& d) override;

private:
    void place(float dt);
    float heading_ = 0.0f;
    float boom_ = -1.0f;  // < 0: not placed yet
    Transform* followed_ = nullptr;
};

}  // namespace eng
