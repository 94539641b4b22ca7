#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/level/BusRecords.h"

namespace game {

// The garage's stage for the bus on show ("BusSelected"): the camera
// frames it as its record says and the turntable grows or shrinks to carry
// it, both gliding from one bus to the next as the player browses, so a
// minibus and a long coach each fill the view and stand on the turntable.
class GarageStage : public eng::Behaviour {
public:
    std::string_view className() const override { return "GarageStage"; }

    eng::vec3 standCentre{0.0f};                 // the turntable's top, world space
    eng::vec3 towardsCamera{0.0f, 0.0f, 1.0f};   // across the floor, unit
    eng::GameObject* turntable = nullptr;        // a stand of radius 1, scaled across the floor
    float margin = 0.6f;                         // m of turntable beyond the bus's corners
    std::vector<GarageFraming> framings;         // by bus index
    std::vector<eng::vec2> footprints;           // width, length by bus index
    float glideSeconds = 0.35f;                  // most of the way to a new framing

    void start() override;
    void update() override;

    // Where the camera stands and what it looks at for bus busIndex, and
    // the turntable's radius under it.
    eng::vec3 position(int busIndex) const;
    eng::vec3 lookAt(int busIndex) const;
    float turntableRadius(int busIndex) const;

private:
    void place(eng::vec3 at, eng::vec3 target, float radius);
    eng::vec3 at_{0.0f}, target_{0.0f};
    float radius_ = 1.0f;
};

}  // namespace game
