#pragma once

#include "engine/core/Behaviour.h"

namespace eng {

class Transform;

// Follows a target from behind and above, in lateUpdate, after the frame's
// physics steps. The heading swings round smoothly (frame-rate
// independent); the position is held rigidly to the target for that
// heading, so a target moving in whole physics steps does not make the
// view shake. A new target is taken up at once.
class ChaseCamera : public Behaviour {
public:
    std::string_view className() const override { return "ChaseCamera"; }

    Transform* target = nullptr;
    float distance = 15.0f;       // m behind the target
    float height = 5.5f;          // m above it
    float lookHeight = 2.0f;      // m above the target's origin, where the camera looks
    float headingDamping = 2.5f;  // 1/s: how fast the camera swings behind a turning target

    void lateUpdate() override;
    // Puts the camera straight behind the target now.
    void snap();
    float heading() const { return heading_; }  // degrees about +Y

    void describe(Describer& d) override;

private:
    void place();
    float heading_ = 0.0f;
    Transform* followed_ = nullptr;
};

}  // namespace eng
