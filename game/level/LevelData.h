#pragma once

// The fifteen levels, as data/levels.json describes them: per level a start
// point in the city and the ordered objectives (pick-up stops, drop-off
// stops, the fuel station), with a rough route length for balancing.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/level/CityData.h"

namespace game {

enum class ObjectiveKind { PickUp, DropOff, Fuel };

struct LevelObjective {
    ObjectiveKind kind = ObjectiveKind::PickUp;
    int stop = -1;       // index into CityData::stops; -1 for the fuel station
    int passengers = 0;  // who board or alight
};

struct LevelDef {
    int level = 1;
    StreetPlace start;  // in the traffic lane, facing the way to drive
    std::vector<LevelObjective> objectives;
    float routeLength = 0;  // m, start to last objective along the streets
    // Traffic kept round the bus: more with every level unless the level
    // says ("traffic": {"cars": N, "pedestrians": M}).
    int cars = 0;
    int pedestrians = 0;
};

// How busy a level's streets are when its data does not say.
int defaultCars(int level);
int defaultPedestrians(int level);

inline constexpr int kLevelCount = 15;

// Checks the file against the city; throws DataError naming the file and
// the path of the bad value.
std::vector<LevelDef> parseLevels(const nlohmann::json& file, const std::string& shownName, const CityData& city);

// The city and the levels together, as the level scene needs them.
struct LevelContent {
    CityData city;
    std::vector<LevelDef> levels;
};
// Reads data/city.json and data/levels.json under the data folder.
LevelContent loadLevelContent(const std::string& dataFolder);

// "Pick up passengers at ...": the mission panel's words for a level.
std::string missionText(const LevelDef& level, const CityData& city);

}  // namespace game
