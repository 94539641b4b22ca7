#pragma once

// The one city of every level, as data/city.json describes it: a grid of
// two-lane streets with kerb lanes, blocks of buildings, street furniture,
// the bus stops and the fuel station.
//
// World axes: X east, Y up, Z south (an object's forward, -Z, is north).
// The north-south street number i runs along x = i * blockPitch; the
// east-west street number j along z = j * blockPitch. Segment k of a street
// is its stretch between junctions k and k + 1, counted from the north (for
// north-south streets) or the west (east-west streets); a place on it lies
// `at` metres from junction k.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "game/level/DataFile.h"

namespace game {

enum class Heading { North, South, East, West };

struct StreetPlace {
    bool northSouth = true;  // a north-south street (else east-west)
    int line = 0;            // which street
    int segment = 0;         // which stretch between junctions
    float at = 100.0f;       // metres from the stretch's first junction
    Heading heading = Heading::North;  // the way traffic goes there; the kerb on its right
};

struct CityStop {
    std::string id;    // as the levels name it
    std::string name;  // as the mission panel shows it
    StreetPlace place;
};

struct BuildingRules {
    unsigned seed = 1;
    float frontageMin = 16, frontageMax = 36;  // m along the street
    float depthMin = 16, depthMax = 30;        // m back from the pavement
    float heightMin = 9, heightMax = 48;       // m
    float gap = 2;                             // m between neighbours
};

struct FurnitureRules {
    unsigned seed = 2;
    float lampSpacing = 32;       // m along each pavement
    float treeSpacing = 26;
    int benchEvery = 3;           // one bench per so many trees
    int binEvery = 2;             // one bin per so many lamp posts
    float parkedCarSpacing = 14;  // m between parking slots in kerb lanes
    float parkedCarShare = 0.35f; // share of the slots taken
};

// A stretch of kerb lane along one side of a street segment.
struct KerbSpan {
    bool northSouth = true;
    int line = 0, segment = 0;
    bool positiveSide = true;  // east side of a north-south street, south side of an east-west one
    float from = 0, to = 0;    // metres along the segment
    bool overlaps(const KerbSpan& o) const {
        return northSouth == o.northSouth && line == o.line && segment == o.segment &&
               positiveSide == o.positiveSide && from < o.to && o.from < to;
    }
};
KerbSpan kerbSpanOf(const StreetPlace& p, float length);

inline constexpr float kRoadworksLength = 16.0f;  // m of kerb lane the cones close

// A block given over to something a player can steer by: a park (lawns,
// paths, trees and a pond), a square (paving, a fountain, benches) or the
// railway station (a long hall and a clock tower), instead of buildings.
enum class LandmarkKind { Park, Square, Station };
struct Landmark {
    LandmarkKind kind = LandmarkKind::Park;
    int blockEast = 0, blockSouth = 0;  // which block, counted from the north-west
    std::string name;                   // as a player would call it
};

struct CityData {
    int blocksEast = 8, blocksSouth = 8;
    float blockPitch = 200;  // m between street centrelines
    float laneWidth = 3.5f;  // m; per direction a traffic lane and a kerb lane
    float pavementWidth = 5; // m
    float kerbHeight = 0.15f;
    float cornerRadius = 8;  // m, kerb rounding at junctions
    float bayLength = 36;    // m of kerb lane kept free at a stop or the station
    float junctionClearance = 30;  // m: no bay, parked car or start this close to a junction centre
    BuildingRules buildings;
    FurnitureRules furniture;
    std::vector<CityStop> stops;
    std::optional<StreetPlace> fuelStation;
    std::vector<StreetPlace> roadworks;  // cones closing a stretch of kerb lane
    std::vector<Landmark> landmarks;
    const Landmark* landmarkAt(int blockEast, int blockSouth) const;

    // --- geometry ---
    float carriageway() const { return 4 * laneWidth; }
    float kerbOffset() const { return 2 * laneWidth; }        // centreline to kerb
    float trafficLaneOffset() const { return 0.5f * laneWidth; }
    float kerbLaneOffset() const { return 1.5f * laneWidth; }
    float widthEast() const { return float(blocksEast) * blockPitch; }
    float widthSouth() const { return float(blocksSouth) * blockPitch; }
    int lines(bool northSouth) const { return (northSouth ? blocksEast : blocksSouth) + 1; }
    int segments(bool northSouth) const { return northSouth ? blocksSouth : blocksEast; }

    // The point `lateral` metres to the right of the street's centreline.
    eng::vec3 point(const StreetPlace& p, float lateral = 0.0f) const;
    int stopIndex(const std::string& id) const;  // -1 when unknown
    // The kerb lanes the stops' and the station's bays and the road works
    // take, each widened by margin at both ends.
    std::vector<KerbSpan> reservedKerbs(float margin) const;
};

eng::vec3 forwardOf(Heading h);
eng::vec3 rightOf(Heading h);
eng::quat rotationOf(Heading h);  // an object facing that way
const char* nameOf(Heading h);

// Builds the city from a parsed file; throws DataError naming the file and
// the path of a bad value.
CityData parseCity(const nlohmann::json& file, const std::string& shownName);
// Reads and parses a place ({"street": "ns", "line", "segment", "at",
// "heading"}) found at node; minAt keeps it off the junctions.
StreetPlace parsePlace(const JsonNode& node, const CityData& city, float minAt);

}  // namespace game
