#pragma once

// Where the driver bot means to drive: a line of points on the city's
// streets, from where the bus stands to where it has to stop, with the
// speed it may have at each point. Right-hand traffic: the bot keeps to
// the traffic lane and moves into the kerb lane only for the bay.

#include <vector>

#include "engine/core/Math.h"
#include "game/level/CityData.h"

namespace game::autopilot {

struct PathPoint {
    eng::vec3 position{0.0f};  // on the road (y 0)
    float speed = 0.0f;        // m/s allowed here
    float distance = 0.0f;     // m along the path from its first point
};

struct DriveStyle {
    float cruiseSpeed = 11.0f;     // m/s on a straight
    float cornerAccel = 1.6f;      // m/s² sideways in a turn
    float minCornerSpeed = 3.5f;   // m/s
    float creepSpeed = 0.6f;       // m/s planned at the end; the driver stops on the spot
    float decel = 1.4f;            // m/s² planned when slowing down (the bus can do far more)
    float accel = 0.8f;            // m/s² planned when speeding up
    float rightTurnRadius = 13.25f;  // m, lane centre; keeps the rear wheels off the kerb
    float leftTurnRadius = 15.0f;  // m
    float spacing = 1.5f;          // m between points
    float bayShift = 16.0f;        // m over which the bus moves into the kerb lane
    float pullOut = 30.0f;         // m over which it moves out again, its nose clear of the other lane
    float pullOutSpeed = 5.5f;     // m/s at most while it does
    float bayStraight = 8.0f;      // m of kerb lane driven straight before the stand point
};

// The street place the bus is on: the street whose way its forward follows.
StreetPlace snapToStreet(const CityData& city, eng::vec3 position, eng::vec3 forward);

// Where the bus should stand (its centre) to be served at a bay: in the
// kerb lane, `ahead` metres past the bay's middle.
eng::vec3 standPoint(const CityData& city, const StreetPlace& bay, float ahead);

// The path from the bus's position and way to a stand point at the bay,
// slowing to a creep there. Empty when no route exists.
std::vector<PathPoint> planToBay(const CityData& city, eng::vec3 position, eng::vec3 forward, const StreetPlace& bay,
                                 float standAhead, const DriveStyle& style = {});

// Sets speeds: corners by curvature, the end at a creep, and what slowing
// down and speeding up allow between them; fills in distances.
void profileSpeeds(std::vector<PathPoint>& path, const DriveStyle& style, float startSpeed);

}  // namespace game::autopilot
