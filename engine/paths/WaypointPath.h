#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// A path of points in its object's frame, walked in order. Points follow
// the object: a path on a bus moves with the bus.
class WaypointPath : public Component {
public:
    std::string_view className() const override { return "WaypointPath"; }

    std::vector<vec3> points;  // metres, in the object's frame

    std::size_t size() const { return points.size(); }
    vec3 worldPoint(std::size_t i) const;
    // Sum of the legs between consecutive points, metres (world scale).
    float length() const;
};

}  // namespace eng
