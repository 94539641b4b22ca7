#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "game/level/CityData.h"

namespace game {

// The shortest drive between two places of the city, keeping to the street
// grid and to the way each place faces, turning at junctions but never
// turning round (a coach does not U-turn in a street).
struct CityRoute {
    float length = 0;                  // m along street centrelines
    std::vector<eng::vec3> junctions;  // the junction centres passed, in order
};

CityRoute shortestRoute(const CityData& city, const StreetPlace& from, const StreetPlace& to);

}  // namespace game
