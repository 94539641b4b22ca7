#pragma once

#include <cstddef>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class WaypointPath;

// Walks its object along a WaypointPath at a steady speed in game time:
// from where it stands to the first point, then point by point, turning
// about the world's up axis to face the way it goes, and stops at the last
// point (or, with hideAtEnd, deactivates its object there: someone gone in
// through a door). Movers on sibling objects walking the same path queue:
// one does not close in on another that is ahead of it on the path. Stands
// still while the game time scale is 0.
class PathMover : public Behaviour {
public:
    std::string_view className() const override { return "PathMover"; }

    WaypointPath* path = nullptr;
    float speed = 1.3f;       // m/s, a walking pace
    float turnRate = 270.0f;  // degrees per second; 0 or less turns at once
    float spacing = 0.8f;     // m kept behind a sibling ahead on the same path; 0: none
    bool hideAtEnd = false;

    // Sets the path; a mover that was walking stops until started again.
    void setPath(WaypointPath* p);
    // Starts from the first point of the path (nothing without one).
    void startMoving();
    void stopMoving() { moving_ = false; }

    bool moving() const { return moving_; }
    // The last point was reached since the last start.
    bool arrived() const { return arrived_; }
    // Index of the point it is heading for.
    std::size_t nextPoint() const { return next_; }

    void update() override;
    void describe(Describer& d) override;

    // Metres left to walk: to the next point, then along the rest.
    float remaining() const;

private:
    void faceTowards(vec3 direction, float dt);
    bool waitsForOneAhead() const;

    bool moving_ = false;
    bool arrived_ = false;
    std::size_t next_ = 0;
};

}  // namespace eng
