#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// A soft dark patch on the ground under a mover (a vehicle, a person), drawn
// at the quality levels without a shadow map.
class BlobShadow : public Component {
public:
    std::string_view className() const override { return "BlobShadow"; }
    vec2 size{1.0f, 1.0f};   // metres across (x) and along (z) the object
    float strength = 0.55f;  // darkness at the centre, 0..1
    float groundY = 0.0f;    // height of the ground below the object's origin, local units
    ~BlobShadow() override;

protected:
    void activeChanged(bool on) override;

private:
    bool registered_ = false;
};

}  // namespace eng
