#pragma once

// The buses of the game: one record each in data/buses.json, in garage
// order. A record holds everything that tells one bus from another: its
// name, price, the garage's three bars, the coach bonus it earns, its
// model, its physics tuning and how the garage camera frames it. The
// garage, the level's bus list, the results screen and the driver bot all
// count and read the buses from here.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/VehicleController.h"
#include "game/content/CoachSpec.h"

namespace eng {
class Engine;
}

namespace game {

// The garage's property bars: fill fractions 0..1, for show only.
struct BusBars {
    float speed = 0.0f;
    float braking = 0.0f;
    float acceleration = 0.0f;
};

// How the bus drives. The wheels (vehicle.wheels) come from the model's
// axles, track and wheel radius.
struct BusTuning {
    float mass = 12000.0f;                     // kg
    eng::vec3 centreOfMass{0.0f, 0.8f, 0.0f};  // m, in the bus's frame
    eng::VehicleSettings vehicle;
    float idleRpm = 650.0f;
    float maxRpm = 2300.0f;
    std::vector<float> gearTopSpeeds;  // m/s at maxRpm, lowest gear first
};

// Where the garage camera stands for this bus, from the turntable's centre
// towards the camera's side, so that a short minibus and a tall
// double-decker both fill the view.
struct GarageFraming {
    float distance = 17.0f;     // m, across the floor
    float height = 5.5f;        // m, camera above the floor
    float lookAtHeight = 1.6f;  // m, the point it looks at above the turntable's centre
};

struct BusRecord {
    std::string name;
    int price = 0;  // coins
    BusBars bars;
    float coachBonus = 0.0f;  // share of the mission score added on the results screen
    models::CoachSpec model;
    BusTuning tuning;
    GarageFraming garage;
};

struct BusRecordsLoad {
    std::vector<BusRecord> buses;
    std::string error;  // "<file>: <path of the bad value>: <what is wrong>"; empty when read
    bool ok() const { return error.empty(); }
};

// Reads the records. A file that cannot be read, is not JSON, or holds a
// missing, unknown, out-of-range or inconsistent value (a door over a wheel
// arch, axles out of order, a wheel wider than the body) is refused as a
// whole, with the file and the path of the value in the error.
BusRecordsLoad parseBusRecords(std::string_view text, const std::string& fileName);
BusRecordsLoad loadBusRecords(const std::string& path);

// buses.json of the engine's assets folder (data/ without one), read once;
// a refusal is written to the log once.
const BusRecordsLoad& busRecords(eng::Engine& engine);
// Bus busIndex of busRecords(engine); null outside the roster or when the
// file was refused.
const BusRecord* busRecord(eng::Engine& engine, int busIndex);

}  // namespace game
