#pragma once

// What the coach builders share of a body's shape (CoachShells.cpp makes
// the shell from it, CoachModels.cpp places the lamps, doors and cameras on
// it). Coach space: metres, forward -Z, the doors on the right (+X).

#include <vector>

#include "engine/core/Math.h"
#include "game/content/CoachSpec.h"

namespace game::models::shape {

using eng::vec2;

struct Shape {
    // Side silhouettes as convex (z, y) polygons, each extruded across the
    // full width: the cabin, and a bonnet where the body has one.
    std::vector<std::vector<vec2>> pieces;
    std::vector<vec2> front;  // the front face's outline (z, y), from the bottom up
    vec2 screenBase, screenTop;  // the windscreen's lower and upper edge (z, y), at the middle
    float headlightY = 0.75f;    // lamp centres
    float tailY = 1.0f;
    float indicatorY = 0.75f;
    float archTop = 1.1f;        // the wheel arches' tops; the shell is cut round the wheels below it
    float archRadius = 0.6f;
};

Shape shapeOf(const CoachSpec& design);

// z of the front face at height y.
float frontZ(const Shape& shape, float y);

}  // namespace game::models::shape
