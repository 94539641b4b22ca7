/*
 * Turns the text of buses.json into checked BusRecord values and keeps them for the rest of the
 * program's run. Control goes from busRecords through loadBusRecords and readRecords to
 * readRecord, which hands each nested object to its own reader. The readers check values as they
 * go, and the first bad one ends the reading with a DataError, which the parse and load functions
 * turn into an error text beside an empty list. Within a record the model has to be read before
 * the tuning, because the wheels and the limits of the steering pivot are derived from its axles.
 */
#include "game/level/BusRecords.h"

#include <cmath>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Assets.h"
#include "game/level/DataFile.h"

namespace game {

namespace {

using models::CoachBody;
using models::CoachSpec;
using models::DoorKind;

// A stream drops trailing zeros, so -3.5 reads "-3.5 m" in a message where std::to_string would
// give "-3.500000 m".
std::string metres(double x) {
    std::ostringstream o;
    o << x;
    return o.str() + " m";
}

// The file gives speeds in km/h and the records hold m/s: 90 becomes 25.
constexpr float kmh(float v) { return v / 3.6f; }

// Limits that come from another value of the file were read as floats: a
// value written equal to them is let through.
constexpr double kSlack = 1e-4;

// The count is checked before the three entries are indexed, so a short list is reported as such.
eng::vec3 vec3Of(const JsonNode& n, double min, double max) {
    if (n.size() != 3) n.fail("should be a list of 3 numbers, holds " + std::to_string(n.size()));
    return {float(n[0].number(min, max)), float(n[1].number(min, max)), float(n[2].number(min, max))};
}

// The file gives red, green and blue from 0 to 1; alpha is fixed at 1.
eng::Color colourOf(const JsonNode& n) {
    const eng::vec3 c = vec3Of(n, 0, 1);
    return {c.x, c.y, c.z, 1.0f};
}

// The range is tested on the number as the file gives it, and only the result is narrowed to
// float.
float num(const JsonNode& parent, std::string_view key, double min, double max) {
    return float(parent[key].number(min, max));
}

// The word list and the tests below must be kept in step. "touring" has no test of its own and is
// what remains at the end, so a word added to the list alone would also come out as Touring.
CoachBody bodyOf(const JsonNode& n) {
    const std::string w = n.word({"minibus", "school", "city", "doubleDeck", "intercity", "touring"});
    if (w == "minibus") return CoachBody::Minibus;
    if (w == "school") return CoachBody::School;
    if (w == "city") return CoachBody::City;
    if (w == "doubleDeck") return CoachBody::DoubleDeck;
    if (w == "intercity") return CoachBody::Intercity;
    return CoachBody::Touring;
}

// Built like bodyOf: "plug" is the word left over, so a new kind needs both a list entry and a
// test before the last return.
DoorKind doorKindOf(const JsonNode& n) {
    const std::string w = n.word({"swing", "folding", "sliding", "plug"});
    if (w == "swing") return DoorKind::Swing;
    if (w == "folding") return DoorKind::Folding;
    if (w == "sliding") return DoorKind::Sliding;
    return DoorKind::Plug;
}

CoachSpec readModel(const JsonNode& m, const std::string& name) {
    m.onlyKeys({"body", "lengthM", "widthM", "heightM", "floorM", "wheelRadiusM", "trackM", "axles", "doors", "paint",
                "stripe", "trim"});
    CoachSpec s;
    s.name = name;
    s.body = bodyOf(m["body"]);
    s.length = num(m, "lengthM", 4, 20);
    s.width = num(m, "widthM", 1.8, 3.0);
    s.height = num(m, "heightM", 2.0, 4.8);
    s.floor = num(m, "floorM", 0.15, 1.5);
    s.wheelRadius = num(m, "wheelRadiusM", 0.2, 0.8);
    // The track leaves at least 0.2 m of the body's width over. A width of 2.3 is held as a float
    // just under 2.3, which puts the limit just under 2.1; the slack lets a written 2.1 pass.
    s.track = num(m, "trackM", 1.2, double(s.width) - 0.2 + kSlack);
    s.paint = colourOf(m["paint"]);
    s.stripe = colourOf(m["stripe"]);
    s.trim = colourOf(m["trim"]);

    const JsonNode axles = m["axles"];
    if (axles.size() < 2 || axles.size() > 4) axles.fail("should hold 2 to 4 axles, holds " + std::to_string(axles.size()));
    // With a length of 12 and a wheel radius of 0.5 the reach is 5.5, so axle centres lie between
    // -5.5 and 5.5.
    const float reach = s.length * 0.5f - s.wheelRadius;  // an axle's wheels stay inside the bumpers
    bool steers = false, driven = false;
    for (std::size_t i = 0; i < axles.size(); ++i) {
        const JsonNode a = axles[i];
        a.onlyKeys({"zM", "steers", "driven"});
        models::CoachAxle axle;
        axle.z = float(a["zM"].number(-reach - kSlack, reach + kSlack));
        // Axles are listed front to rear, which is rising z because forward is -Z. The gap is a
        // wheel's diameter plus 0.1 m: with a radius of 0.5 and an axle at -3, the next may not be
        // ahead of -1.9. The order also lets readTuning take front() and back() as the first and
        // last axle.
        if (!s.axles.empty() && axle.z < s.axles.back().z + 2.0f * s.wheelRadius + 0.1f)
            a["zM"].fail("should lie behind the axle before it by more than a wheel (" + metres(s.axles.back().z) + ")");
        axle.steers = a["steers"].boolean();
        axle.driven = a["driven"].boolean();
        steers = steers || axle.steers;
        driven = driven || axle.driven;
        s.axles.push_back(axle);
    }
    // This can only be judged after the loop, since the driven axle may be anywhere in the list.
    if (!driven) axles.fail("has no driven axle");
    if (!s.axles.front().steers) axles[0]["steers"].fail("is false; the front axle steers");

    const JsonNode doors = m["doors"];
    if (doors.size() < 1 || doors.size() > 4) doors.fail("should hold 1 to 4 doors, holds " + std::to_string(doors.size()));
    for (std::size_t i = 0; i < doors.size(); ++i) {
        const JsonNode d = doors[i];
        d.onlyKeys({"zM", "widthM", "heightM", "kind"});
        models::CoachDoor door;
        door.width = num(d, "widthM", 0.6, 2.0);
        // A door has to fit between the floor and the roof with 0.1 m to spare: a height of 3.2
        // over a floor of 0.4 allows 2.7.
        door.height = num(d, "heightM", 1.4, double(s.height - s.floor) - 0.1 + kSlack);
        // Keeps the whole opening at least 0.2 m from either end of the body. For a length of 12
        // and a door 1 m wide, the door's middle may lie from -5.3 to 5.3.
        const double edge = double(s.length) * 0.5 - double(door.width) * 0.5 - 0.2;
        door.z = float(d["zM"].number(-edge - kSlack, edge + kSlack));
        door.kind = doorKindOf(d["kind"]);
        const float half = door.width * 0.5f;
        // Each door is tested against all the axles, which is why the axles are read first. A door
        // 1 m wide and a wheel of radius 0.5 need 1.1 m between their centres.
        for (const models::CoachAxle& a : s.axles)
            if (std::abs(door.z - a.z) < half + s.wheelRadius + 0.1f)
                d["zM"].fail("puts the door over the wheel arch of the axle at " + metres(a.z));
        // Doors also run front to rear, with at least 0.3 m of body between the edges of
        // neighbours. Two doors 1 m wide therefore need their middles 1.3 m apart.
        if (!s.doors.empty() && door.z - half < s.doors.back().z + s.doors.back().width * 0.5f + 0.3f)
            d["zM"].fail("should lie behind the door before it");
        s.doors.push_back(door);
    }
    return s;
}

// Expects a model that readModel has accepted: the axle list must not be empty, because front()
// and back() are used without a check.
BusTuning readTuning(const JsonNode& b, const CoachSpec& model) {
    b.onlyKeys({"massKg", "centreOfMassM", "engineForceN", "topSpeedKmh", "reverseTopSpeedKmh", "steeringLockDeg",
                "steeringRateDegS", "maxLateralAccelMs2", "steerPivotZM", "brakeDecelMs2", "handbrakeDecelMs2",
                "rollingResistance", "dragAreaM2", "suspension", "engine"});
    BusTuning t;
    t.mass = num(b, "massKg", 1000, 40000);
    t.centreOfMass = vec3Of(b["centreOfMassM"], -10, 10);

    eng::VehicleSettings& v = t.vehicle;
    v.engineForce = num(b, "engineForceN", 1000, 200000);
    v.topSpeed = kmh(num(b, "topSpeedKmh", 10, 160));
    v.reverseTopSpeed = kmh(num(b, "reverseTopSpeedKmh", 2, 40));
    v.steeringLock = num(b, "steeringLockDeg", 5, 60);
    v.steeringRate = num(b, "steeringRateDegS", 5, 500);
    v.maxLateralAccel = num(b, "maxLateralAccelMs2", 0, 20);
    // The turning centre lies behind the front axle and not behind the last.
    v.steerPivotZ = num(b, "steerPivotZM", double(model.axles.front().z) + 1.0, double(model.axles.back().z) + kSlack);
    v.brakeDecel = num(b, "brakeDecelMs2", 0.5, 12);
    v.handbrakeDecel = num(b, "handbrakeDecelMs2", 0.5, 12);
    v.rollingResistance = num(b, "rollingResistance", 0, 0.1);
    v.dragArea = num(b, "dragAreaM2", 0, 30);

    const JsonNode s = b["suspension"];
    s.onlyKeys({"restLengthM", "travelM", "stiffnessPerKg", "compressionDampingPerKg", "relaxationDampingPerKg",
                "frictionSlip", "rollInfluence"});
    v.suspensionRestLength = num(s, "restLengthM", 0.05, 1.0);
    // The wheel cannot travel further than the spring's rest length, so that length must already
    // have been read.
    v.suspensionTravel = float(s["travelM"].number(0.01, double(v.suspensionRestLength) + kSlack));
    v.suspensionStiffness = num(s, "stiffnessPerKg", 1, 200);
    v.dampingCompression = num(s, "compressionDampingPerKg", 0, 50);
    v.dampingRelaxation = num(s, "relaxationDampingPerKg", 0, 50);
    v.frictionSlip = num(s, "frictionSlip", 0.1, 5);
    v.rollInfluence = num(s, "rollInfluence", 0, 1);

    // One wheel each side of every axle, standing on the road.
    for (const models::CoachAxle& a : model.axles)
        for (float side : {-1.0f, 1.0f}) {
            // Wheels are added in pairs, the -X side first, from the front axle to the rear. A
            // track of 2 and a radius of 0.5 with an axle at -3 give centres at (-1, 0.5, -3) and
            // (1, 0.5, -3).
            eng::WheelSettings w;
            w.position = {side * model.track * 0.5f, model.wheelRadius, a.z};
            w.radius = model.wheelRadius;
            w.steers = a.steers;
            w.driven = a.driven;
            v.wheels.push_back(w);
        }

    const JsonNode e = b["engine"];
    e.onlyKeys({"idleRpm", "maxRpm", "gearTopSpeedsKmh"});
    t.idleRpm = num(e, "idleRpm", 200, 3000);
    // At least 100 rpm must lie between idle and maximum: an idle of 650 needs a maximum of 750 or
    // more.
    t.maxRpm = float(e["maxRpm"].number(double(t.idleRpm) + 100 - kSlack, 10000));
    const JsonNode gears = e["gearTopSpeedsKmh"];
    if (gears.size() < 1 || gears.size() > 12) gears.fail("should hold 1 to 12 gears, holds " + std::to_string(gears.size()));
    for (std::size_t i = 0; i < gears.size(); ++i) {
        const float top = kmh(float(gears[i].number(1, 300)));
        // Equal speeds are refused too, so the list rises strictly from the lowest gear. The first
        // gear has nothing to be compared with.
        if (!t.gearTopSpeeds.empty() && top <= t.gearTopSpeeds.back())
            gears[i].fail("should be faster than the gear before it");
        t.gearTopSpeeds.push_back(top);
    }
    return t;
}

GarageFraming readFraming(const JsonNode& g) {
    g.onlyKeys({"cameraDistanceM", "cameraHeightM", "lookAtHeightM"});
    GarageFraming f;
    f.distance = num(g, "cameraDistanceM", 5, 60);
    f.height = num(g, "cameraHeightM", 0.5, 20);
    f.lookAtHeight = num(g, "lookAtHeightM", 0, 10);
    return f;
}

BusRecord readRecord(const JsonNode& r) {
    r.onlyKeys({"name", "price", "bars", "coachBonus", "garage", "model", "tuning"});
    BusRecord b;
    b.name = r["name"].string();
    if (b.name.empty()) r["name"].fail("is empty; a bus needs a name");
    if (b.name.size() > 40) r["name"].fail("is " + shownText(b.name) + ", longer than the 40 characters a name may have");
    // The upper limit keeps the price within a 32-bit int.
    b.price = r["price"].integer(0, 2000000000);
    const JsonNode bars = r["bars"];
    bars.onlyKeys({"speed", "braking", "acceleration"});
    b.bars.speed = num(bars, "speed", 0, 1);
    b.bars.braking = num(bars, "braking", 0, 1);
    b.bars.acceleration = num(bars, "acceleration", 0, 1);
    b.coachBonus = num(r, "coachBonus", 0, 1);
    b.garage = readFraming(r["garage"]);
    b.model = readModel(r["model"], b.name);
    b.tuning = readTuning(r["tuning"], b.model);
    return b;
}

}  // namespace

namespace {
std::vector<BusRecord> readRecords(const nlohmann::json& doc, const std::string& fileName) {
    const JsonNode root(doc, fileName);
    root.onlyKeys({"buses"});
    const JsonNode list = root["buses"];
    // The stored keys Bus0, Bus1, ... name the buses by their place here.
    if (list.size() < 1 || list.size() > 32) list.fail("should hold 1 to 32 buses, holds " + std::to_string(list.size()));
    std::vector<BusRecord> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.push_back(readRecord(list[i]));
        // Compares the new record with those before it and stops short of the new one itself. The
        // names must match exactly to count as duplicates.
        for (std::size_t k = 0; k + 1 < out.size(); ++k)
            if (out[k].name == out.back().name) list[i]["name"].fail(shownText(out.back().name) + " is used by an earlier bus");
    }
    return out;
}
}  // namespace

BusRecordsLoad parseBusRecords(std::string_view text, const std::string& fileName) {
    BusRecordsLoad out;
    try {
        // The list is assigned only once every record has passed, so a refusal leaves it empty
        // even when earlier buses were good.
        out.buses = readRecords(parseJsonText(text, fileName), fileName);
    } catch (const DataError& e) {
        out.error = e.what();
    }
    return out;
}

BusRecordsLoad loadBusRecords(const std::string& path) {
    BusRecordsLoad out;
    try {
        // The path is also given as the file's name, so it heads the error text.
        out.buses = readRecords(readJsonFile(path, path), path);
    } catch (const DataError& e) {
        out.error = e.what();
    }
    return out;
}

const BusRecordsLoad& busRecords(eng::Engine& engine) {
    static std::map<std::string, BusRecordsLoad> cache;
    const eng::Assets* assets = engine.service<eng::Assets>();
    const std::string path = assets ? assets->path("buses.json") : std::string("data/buses.json");
    auto it = cache.find(path);
    if (it == cache.end()) {
        // A refused load is stored like a good one, so the file is neither read nor logged again,
        // and a corrected file is picked up only by a new run. Map entries do not move when others
        // are added, so references already returned stay valid.
        it = cache.emplace(path, loadBusRecords(path)).first;
        if (!it->second.ok()) engine.log().engine("data", it->second.error + " -- the buses are refused; fix the file");
    }
    return it->second;
}

const BusRecord* busRecord(eng::Engine& engine, int busIndex) {
    const BusRecordsLoad& load = busRecords(engine);
    // The negative test comes first, as the cast would turn -1 into a huge index. A refused file
    // has an empty list, so every index then gives null.
    if (busIndex < 0 || std::size_t(busIndex) >= load.buses.size()) return nullptr;
    return &load.buses[std::size_t(busIndex)];
}

}  // namespace game
