#pragma once

// The level scene's city: streets, pavements, blocks of buildings, street
// furniture, stop shelters and the fuel station's forecourt, built from
// CityData as merged meshes with static colliders. Everything the bus can
// bump into carries a tag other than "Untagged"; the road and the
// pavements are "Untagged", so driving on them costs nothing.
//
// The objective objects (stops and station as the levels use them) are
// built separately, by buildObjective(), under the level's group.

#include <memory>

#include "engine/core/GameObject.h"
#include "game/level/CityData.h"
#include "game/level/LevelData.h"

namespace game {

namespace citytag {
inline constexpr const char* Building = "Building";
inline constexpr const char* LampPost = "LampPost";
inline constexpr const char* Tree = "Tree";
inline constexpr const char* Bench = "Bench";
inline constexpr const char* Bin = "Bin";
inline constexpr const char* ParkedCar = "ParkedCar";
inline constexpr const char* Cone = "Cone";
inline constexpr const char* Shelter = "BusShelter";
inline constexpr const char* Pump = "FuelPump";
inline constexpr const char* Wall = "Wall";
inline constexpr const char* Monument = "Monument";  // a fountain, a statue
}  // namespace citytag

// Where a bus stands to be served at a bay: the stand's centre in the kerb
// lane and the zones that tell it stands there. The bus must span the gap
// between the back and the front zone (both entered: busEnter 2) with its
// kerb side inside the zones' band, which a bus in the traffic lane does
// not reach. The shortest bus (9 m) has a 3 m window to stop in, the
// longest (13.5 m) 7.5 m.
struct BayLayout {
    float standAhead = 4.0f;  // m the stand's centre lies ahead of the bay's centre
    float standLength = 16.0f;  // m from the back zone's back to the front zone's front
    float zoneDepth = 5.0f;     // m of each zone along the street
    float zoneFromCentreline = 5.6f;  // m: the zones' inner edge; the kerb is the outer
    float zoneHeight = 2.5f;
};

struct CitySettings {
    BayLayout bay;
    float carClearance = 30.0f;       // m kept free of parked cars before and after a bay
    float furnitureClearance = 4.0f;  // m kept free of kerb-side furniture around a bay
    float cornerFree = 20.0f;         // m from a junction centre without furniture
    float wallHeight = 4.0f;          // m, the city's edge
};

// The stand's centre of a place's bay (on the road, y = 0) and its
// orientation (forward the way traffic goes).
eng::vec3 standCentre(const CityData& city, const StreetPlace& place, const BayLayout& bay = {});

// The city's merged meshes and collider boxes, generated once per data set
// (the level scene keeps them, so a restart only instantiates them).
struct CityGeometry;
std::shared_ptr<const CityGeometry> generateCity(const CityData& city, const CitySettings& settings = {});
void instantiateCity(eng::GameObject& root, const CityGeometry& geometry);
// Makes every mesh of the geometry now, as drawing the city first does;
// returns how many vertices they hold.
std::size_t makeCityMeshes(const CityGeometry& geometry);

// Builds the city under root (at the origin).
void buildCity(eng::GameObject& root, const CityData& city, const CitySettings& settings = {});

// One objective of a level as its own object, placed at its stop's or the
// station's stand: child 0 the passenger group, child 1 a camera looking
// at the stop, child 2 the marker, child 3 the zones (trigger volumes
// tagged "PassengersPick", "PassengersDrop" or "FillGas"), child 4 the
// alighting passengers' walks; at the station child 5 the pumps' nozzle
// (FuelNozzle). Built hidden.
eng::GameObject& buildObjective(eng::GameObject& group, const CityData& city, const LevelObjective& objective,
                                int index, const CitySettings& settings = {});

}  // namespace game
