#pragma once

// What a coach's model is made from: the "model" part of a bus's record in
// data/buses.json (game/level/BusRecords reads it). Metres, in the coach's
// space: origin on the road under the middle of the footprint, +Y up,
// forward -Z, the doors on the right (+X).

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game::models {

// The shell's build: each has its own silhouette, windows and details.
enum class CoachBody { Minibus, School, City, DoubleDeck, Intercity, Touring };

// How a door's leaves move: two leaves swinging out on their outer hinges;
// two leaves folding inwards; one leaf sliding back along the side; one
// leaf pushed out and then slid forward.
enum class DoorKind { Swing, Folding, Sliding, Plug };

struct CoachAxle {
    float z = 0.0f;  // axle line (negative: ahead of the middle)
    bool steers = false;
    bool driven = false;
};

struct CoachDoor {
    float z = 0.0f;  // middle of the opening
    float width = 1.0f;
    float height = 2.0f;  // from the sill
    DoorKind kind = DoorKind::Swing;
};

struct CoachSpec {
    std::string name;
    CoachBody body = CoachBody::City;
    float length = 12.0f;  // bumper to bumper
    float width = 2.55f;
    float height = 3.2f;  // road to roof (roof pods stand on top)
    float floor = 0.34f;  // underside of the body above the road; a door's sill
    float wheelRadius = 0.5f;
    float track = 2.05f;  // x between left and right wheel centres
    std::vector<CoachAxle> axles;  // front to back
    std::vector<CoachDoor> doors;  // front to back; the first is where passengers board
    eng::Color paint = eng::Color::white();
    eng::Color stripe = eng::Color::black();
    eng::Color trim = eng::Color::black();
};

}  // namespace game::models
