#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/level/BusRecords.h"

namespace game {

// The garage camera: frames the bus on show ("BusSelected") as its record
// says, gliding from one framing to the next as the player browses, so a
// minibus and a double-decker each fill the view.
class GarageCamera : public eng::Behaviour {
public:
    std::string_view className() const override { return "GarageCamera"; }

    eng::vec3 standCentre{0.0f};           // the turntable's top, world space
    eng::vec3 towardsCamera{0.0f, 0.0f, 1.0f};  // across the floor, unit
    std::vector<GarageFraming> framings;   // by bus index
    float glideSeconds = 0.35f;            // most of the way to a new framing

    void start() override;
    void update() override;

    // Where the camera stands and what it looks at for bus busIndex.
    eng::vec3 position(int busIndex) const;
    eng::vec3 lookAt(int busIndex) const;

private:
    void place(eng::vec3 at, eng::vec3 target);
    eng::vec3 at_{0.0f}, target_{0.0f};
};

}  // namespace game
