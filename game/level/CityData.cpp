/*
 * Turns the parsed city file into a CityData and works out where places on its street grid lie.
 * parseCity reads the grid first and the street measures next, because the limits of later values
 * are computed from those already stored. Stops, fuel station and roadworks each go through
 * parsePlace and then claim their stretch of kerb, so two of them cannot hold the same one. The
 * first bad value throws DataError, so no partly filled city is returned. Positions and kerb sides
 * both rest on forwardOf and rightOf, which makes the heading decide the side of the street.
 */
#include "game/level/CityData.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace game {

using eng::vec3;

vec3 forwardOf(Heading h) {
    switch (h) {
    case Heading::North: return {0, 0, -1};
    case Heading::South: return {0, 0, 1};
    case Heading::East: return {1, 0, 0};
    case Heading::West: return {-1, 0, 0};
    }
    return {0, 0, -1};
}

// Forward cross up: north (0,0,-1) gives (1,0,0), which is east. Swapping the operands would give
// the left side and move bays across the street.
vec3 rightOf(Heading h) { return glm::cross(forwardOf(h), vec3(0, 1, 0)); }

eng::quat rotationOf(Heading h) { return glm::quatLookAt(forwardOf(h), vec3(0, 1, 0)); }

const char* nameOf(Heading h) {
    switch (h) {
    case Heading::North: return "north";
    case Heading::South: return "south";
    case Heading::East: return "east";
    case Heading::West: return "west";
    }
    return "?";
}

vec3 CityData::point(const StreetPlace& p, float lateral) const {
    vec3 centre = p.northSouth ? vec3(float(p.line) * blockPitch, 0, float(p.segment) * blockPitch + p.at)
                               : vec3(float(p.segment) * blockPitch + p.at, 0, float(p.line) * blockPitch);
    return centre + rightOf(p.heading) * lateral;
}

// The span is centred on the place: at 100 with length 36 covers 82 to 118. Nothing is clamped to
// the segment's ends.
KerbSpan kerbSpanOf(const StreetPlace& p, float length) {
    const vec3 r = rightOf(p.heading);
    KerbSpan s;
    s.northSouth = p.northSouth;
    s.line = p.line;
    s.segment = p.segment;
    // Heading north on a north-south street has its right at +X, so the east kerb; heading east
    // has it at +Z, the south kerb. This needs a heading that runs along the street, which
    // parsePlace ensures; a crosswise one would give 0 and count as the negative side.
    s.positiveSide = p.northSouth ? r.x > 0 : r.z > 0;
    s.from = p.at - length / 2;
    s.to = p.at + length / 2;
    return s;
}

// Margin is added at both ends, hence twice: a 36 m bay with margin 5 reserves 46 m.
std::vector<KerbSpan> CityData::reservedKerbs(float margin) const {
    std::vector<KerbSpan> out;
    for (const CityStop& s : stops) out.push_back(kerbSpanOf(s.place, bayLength + 2 * margin));
    if (fuelStation) out.push_back(kerbSpanOf(*fuelStation, bayLength + 2 * margin));
    for (const StreetPlace& w : roadworks) out.push_back(kerbSpanOf(w, kRoadworksLength + 2 * margin));
    return out;
}

int CityData::stopIndex(const std::string& id) const {
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i].id == id) return int(i);
    return -1;
}

// Needs the city's block counts and pitch filled in already, since they set the limits here.
StreetPlace parsePlace(const JsonNode& n, const CityData& city, float minAt) {
    n.onlyKeys({"street", "line", "segment", "at", "heading"});
    StreetPlace p;
    p.northSouth = n["street"].word({"ns", "ew"}) == "ns";
    p.line = n["line"].integer(0, city.lines(p.northSouth) - 1);
    p.segment = n["segment"].integer(0, city.segments(p.northSouth) - 1);
    // Kept off both junctions alike: minAt 30 with a pitch of 200 allows 30 to 170.
    p.at = float(n["at"].number(minAt, city.blockPitch - minAt));
    const std::string h = p.northSouth ? n["heading"].word({"north", "south"}) : n["heading"].word({"east", "west"});
    p.heading = h == "north" ? Heading::North : h == "south" ? Heading::South : h == "east" ? Heading::East
                                                                                               : Heading::West;
    return p;
}

namespace {

// A stretch of kerb already taken, with the path of its value so that a clash can name both
// parties.
struct Claim {
    KerbSpan span;
    std::string path;
};

}  // namespace

CityData parseCity(const nlohmann::json& file, const std::string& shownName) {
    JsonNode root(file, shownName);
    root.onlyKeys({"grid", "street", "buildings", "furniture", "stops", "fuelStation", "roadworks", "landmarks"});
    CityData c;

    JsonNode grid = root["grid"];
    grid.onlyKeys({"blocksEast", "blocksSouth", "blockPitch"});
    c.blocksEast = grid["blocksEast"].integer(2, 20);
    c.blocksSouth = grid["blocksSouth"].integer(2, 20);
    c.blockPitch = float(grid["blockPitch"].number(120, 400));

    JsonNode street = root["street"];
    street.onlyKeys({"laneWidth", "pavementWidth", "kerbHeight", "cornerRadius", "bayLength", "junctionClearance"});
    c.laneWidth = float(street["laneWidth"].number(3.0, 5.0));
    c.pavementWidth = float(street["pavementWidth"].number(2.0, 10.0));
    c.kerbHeight = float(street["kerbHeight"].number(0.0, 0.3));
    c.cornerRadius = float(street["cornerRadius"].number(0.0, 20.0));
    c.bayLength = float(street.number("bayLength", 24.0, 60.0, c.bayLength));
    // The lower limit clears the rounded corner, the upper leaves a range for `at` no shorter than
    // a bay: 15 and 82 with the default measures. The fallback itself is not range-checked, but at
    // the extremes allowed above (lane 5, corner 20, pitch 120, bay 60) both limits come to 30,
    // the default, so it fits. Widening any of those ranges breaks this.
    c.junctionClearance = float(street.number("junctionClearance", c.kerbOffset() + c.cornerRadius,
                                              c.blockPitch / 2 - c.bayLength / 2, c.junctionClearance));

    if (root.has("buildings")) {
        JsonNode b = root["buildings"];
        b.onlyKeys({"seed", "frontageMin", "frontageMax", "depthMin", "depthMax", "heightMin", "heightMax", "gap"});
        BuildingRules& r = c.buildings;
        r.seed = unsigned(b.integer("seed", 0, 1 << 30, int(r.seed)));
        r.frontageMin = float(b.number("frontageMin", 6, 80, r.frontageMin));
        // The upper value may not be below the lower one just read. If only frontageMin is given,
        // say 50, the fallback rises from 36 to 50 to keep the pair in order; depth and height
        // work the same way.
        r.frontageMax = float(b.number("frontageMax", r.frontageMin, 120, std::max(r.frontageMax, r.frontageMin)));
        r.depthMin = float(b.number("depthMin", 6, 60, r.depthMin));
        r.depthMax = float(b.number("depthMax", r.depthMin, 80, std::max(r.depthMax, r.depthMin)));
        r.heightMin = float(b.number("heightMin", 3, 150, r.heightMin));
        r.heightMax = float(b.number("heightMax", r.heightMin, 250, std::max(r.heightMax, r.heightMin)));
        r.gap = float(b.number("gap", 0, 20, r.gap));
        // What is left of a block between its pavements: 200 - 14 - 2 * 5 = 176 m with the default
        // measures, to be shared by two rows of buildings back to back.
        const float plot = c.blockPitch - c.carriageway() - 2 * c.pavementWidth;
        if (2 * r.depthMax > plot)
            b["depthMax"].fail("buildings " + std::to_string(int(r.depthMax)) +
                               " m deep do not fit twice into a block plot of " + std::to_string(int(plot)) + " m");
    }
    if (root.has("furniture")) {
        JsonNode f = root["furniture"];
        f.onlyKeys({"seed", "lampSpacing", "treeSpacing", "benchEvery", "binEvery", "parkedCarSpacing",
                    "parkedCarShare"});
        FurnitureRules& r = c.furniture;
        r.seed = unsigned(f.integer("seed", 0, 1 << 30, int(r.seed)));
        r.lampSpacing = float(f.number("lampSpacing", 8, 200, r.lampSpacing));
        r.treeSpacing = float(f.number("treeSpacing", 8, 200, r.treeSpacing));
        r.benchEvery = f.integer("benchEvery", 1, 100, r.benchEvery);
        r.binEvery = f.integer("binEvery", 1, 100, r.binEvery);
        r.parkedCarSpacing = float(f.number("parkedCarSpacing", 6, 100, r.parkedCarSpacing));
        r.parkedCarShare = float(f.number("parkedCarShare", 0, 1, r.parkedCarShare));
    }

    std::vector<Claim> claims;
    // Checks against all earlier claims before storing its own, so the later entry in reading
    // order gets the blame. Spans that only touch are accepted: 36 m bays at 50 and 86 meet at 68,
    // while 50 and 85 clash.
    auto claim = [&](const StreetPlace& p, float length, const JsonNode& at) {
        Claim c{kerbSpanOf(p, length), at.path()};
        for (const Claim& o : claims)
            if (c.span.overlaps(o.span))
                at.fail("overlaps " + o.path + " on the same kerb (bays need " + std::to_string(int(length)) +
                        " m of kerb lane each)");
        claims.push_back(std::move(c));
    };

    JsonNode stops = root["stops"];
    if (stops.size() == 0) stops.fail("lists no stop; the levels need some");
    for (std::size_t i = 0; i < stops.size(); ++i) {
        JsonNode s = stops[i];
        s.onlyKeys({"id", "name", "place"});
        CityStop stop;
        stop.id = s["id"].string();
        if (stop.id.empty()) s["id"].fail("is empty");
        // Must run before the stop is added below, or the stop would find itself.
        if (c.stopIndex(stop.id) >= 0) s["id"].fail(shownText(stop.id) + " is used by an earlier stop too");
        stop.name = s["name"].string();
        stop.place = parsePlace(s["place"], c, c.junctionClearance);
        claim(stop.place, c.bayLength, s["place"]);
        c.stops.push_back(std::move(stop));
    }
    if (root.has("fuelStation")) {
        c.fuelStation = parsePlace(root["fuelStation"], c, c.junctionClearance);
        claim(*c.fuelStation, c.bayLength, root["fuelStation"]);
    }
    if (root.has("roadworks")) {
        JsonNode works = root["roadworks"];
        for (std::size_t i = 0; i < works.size(); ++i) {
            StreetPlace p = parsePlace(works[i], c, c.junctionClearance);
            claim(p, kRoadworksLength, works[i]);
            c.roadworks.push_back(p);
        }
    }
    if (root.has("landmarks")) {
        JsonNode marks = root["landmarks"];
        for (std::size_t i = 0; i < marks.size(); ++i) {
            JsonNode m = marks[i];
            m.onlyKeys({"kind", "block", "name"});
            Landmark l;
            const std::string kind = m["kind"].word({"park", "square", "station"});
            // word has refused anything else, so the last branch can only be the station.
            l.kind = kind == "park" ? LandmarkKind::Park : kind == "square" ? LandmarkKind::Square : LandmarkKind::Station;
            JsonNode block = m["block"];
            if (block.size() != 2) block.fail("needs two numbers: the block east and south, from 0");
            l.blockEast = block[0].integer(0, c.blocksEast - 1);
            l.blockSouth = block[1].integer(0, c.blocksSouth - 1);
            // Keeps one landmark per block, which lets landmarkAt stop at its first match.
            if (c.landmarkAt(l.blockEast, l.blockSouth)) block.fail("holds a landmark already");
            l.name = m["name"].string();
            c.landmarks.push_back(std::move(l));
        }
    }
    return c;
}

// The pointer leads into the landmarks vector, so adding to that vector may invalidate it. Null
// means the block has no landmark.
const Landmark* CityData::landmarkAt(int blockEast, int blockSouth) const {
    for (const Landmark& l : landmarks)
        if (l.blockEast == blockEast && l.blockSouth == blockSouth) return &l;
    return nullptr;
}

}  // namespace game
