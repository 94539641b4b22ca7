#pragma once

// The town's cars as plain data: their body types, sizes and paints, and
// where their lamps sit. The traffic keeps its distances by these sizes;
// the models are built to them.
//
// A car's space: metres, +Y up, forward -Z, the origin the middle of its
// footprint on the road.

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace game::models {

enum class CarBody : std::uint8_t { Hatchback = 0, Saloon = 1, Van = 2, Taxi = 3 };
inline constexpr int kCarBodies = 4;

struct CarSize {
    float length, width, height;
};
inline constexpr std::array<CarSize, kCarBodies> kCarSizes{{{3.9f, 1.75f, 1.45f},
                                                           {4.6f, 1.8f, 1.42f},
                                                           {5.0f, 1.95f, 2.05f},
                                                           {4.6f, 1.8f, 1.55f}}};
inline CarSize carSize(CarBody b) { return kCarSizes[std::size_t(b)]; }

// Paints a body may wear (taxis wear their own).
inline constexpr int kCarPaints = 9;
eng::Color carPaint(int paint);
eng::Color taxiPaint();

// Where a car's lamps are: the brake lamps (left, right) at the back, the
// indicators (front and back) on each side.
struct CarLamps {
    std::array<eng::vec3, 2> brake;
    std::array<eng::vec3, 2> left, right;  // front, back
};
CarLamps carLamps(CarBody b);

}  // namespace game::models
