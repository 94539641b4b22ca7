#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/VehicleController.h"

namespace eng {
class Engine;
}

namespace game {

inline constexpr int kBusCount = 6;  // the garage and the level scene's bus list

enum class BusStyle { City, Coach, DoubleDeck };

// What a bus looks like: the builder's boxes.
struct BusLook {
    std::string name;
    BusStyle style = BusStyle::City;
    eng::Color colour = eng::Color::white();
    eng::Color trim = eng::Color::black();
    float length = 12.0f;  // m
    float width = 2.55f;   // m
    float height = 3.4f;   // m
};

// One bus of data/buses.json.
struct BusTuning {
    BusLook look;
    float mass = 12000.0f;                  // kg
    eng::vec3 centreOfMass{0.0f, 0.8f, 0.0f};  // m, in the bus's frame
    eng::VehicleSettings vehicle;
    float idleRpm = 650.0f;
    float maxRpm = 2300.0f;
    std::vector<float> gearTopSpeeds;  // m/s at maxRpm, lowest gear first
};

struct BusTuningLoad {
    std::vector<BusTuning> buses;
    std::string error;  // "<file>: <path of the bad value>: <what is wrong>"; empty when read
    bool ok() const { return error.empty(); }
};

// Reads the tuning of the six buses. A file that cannot be read, is not
// JSON, or holds a missing or out-of-range value is refused as a whole,
// with the file and the path of the value in the error.
BusTuningLoad parseBusTunings(std::string_view text, std::string_view fileName);
BusTuningLoad loadBusTunings(const std::string& path);

// buses.json of the engine's assets folder (data/ without one), read once;
// a refusal is written to the log once.
const BusTuningLoad& busTunings(eng::Engine& engine);

}  // namespace game
