/*
 * Reads each bus's look, physics and engine values from JSON text into a BusTuningLoad. Node pairs
 * a JSON value with its path, and its accessors check type and range and throw a Refusal at the
 * first mismatch. readBus walks one bus through such nodes, and parseBusTunings catches the
 * Refusal, empties the list and writes the file and path into the error. loadBusTunings adds the
 * file reading, and busTunings caches one result per path.
 */
#include "game/level/BusTuning.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Assets.h"
#include "engine/platform/SmallFile.h"
#include "game/level/DataFile.h"

namespace game {

namespace {

using nlohmann::json;

// Thrown within this file only and caught in parseBusTunings, which puts the file's name in front
// of the path.
struct Refusal {
    std::string path;
    std::string what;
};

std::string shown(const json& v) { return shownValue(v); }

// Limits print in short form, 0.05 rather than the "0.050000" of std::to_string.
std::string numberText(double x) {
    std::ostringstream o;
    o << x;
    return o.str();
}

// A value of the file and where it is, for the messages.
struct Node {
    // A reference into the parsed document, which must therefore outlive every Node made from it.
    const json& v;
    std::string path;

    // A value of the wrong type is reported at this node's own path, a missing key at the path it
    // would have had, such as "buses[2].engine".
    Node at(const char* key) const {
        if (!v.is_object()) throw Refusal{path, "expected an object, found " + shown(v)};
        auto it = v.find(key);
        const std::string p = path.empty() ? std::string(key) : path + "." + key;
        if (it == v.end()) throw Refusal{p, "missing"};
        return {*it, p};
    }
    // Does no checking of its own: call size() first, which proves that the value is a list and
    // gives the bound for i.
    Node at(std::size_t i) const { return {v[i], path + "[" + std::to_string(i) + "]"}; }
    std::size_t size(std::size_t min, std::size_t max) const {
        if (!v.is_array()) throw Refusal{path, "expected a list, found " + shown(v)};
        if (v.size() < min || v.size() > max)
            throw Refusal{path, "expected " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                                    " entries, found " + std::to_string(v.size())};
        return v.size();
    }
    float number(double min, double max) const {
        if (!v.is_number()) throw Refusal{path, "expected a number, found " + shown(v)};
        double x = v.get<double>();
        // Both limits are allowed values. The test runs on the double, so a written 1.8 meets a
        // limit of 1.8 exactly before the result is narrowed to float.
        if (!std::isfinite(x) || x < min || x > max)
            throw Refusal{path, "expected a number from " + numberText(min) + " to " + numberText(max) + ", found " + shown(v)};
        return float(x);
    }
    bool boolean() const {
        if (!v.is_boolean()) throw Refusal{path, "expected true or false, found " + shown(v)};
        return v.get<bool>();
    }
    std::string text() const {
        // An empty string is refused just like a value of another type.
        if (!v.is_string() || v.get<std::string>().empty()) throw Refusal{path, "expected a name, found " + shown(v)};
        return v.get<std::string>();
    }
    eng::vec3 vec3(double min, double max) const {
        size(3, 3);
        // The casts are needed because a plain 0 could equally mean a null const char* and would
        // make the call to at() ambiguous.
        return {at(std::size_t(0)).number(min, max), at(std::size_t(1)).number(min, max), at(std::size_t(2)).number(min, max)};
    }
    eng::Color colour() const {
        eng::vec3 c = vec3(0, 1);
        return {c.x, c.y, c.z, 1.0f};
    }
};

constexpr float kmh(float v) { return v / 3.6f; }

// Values are checked in the order they are read, so a bus with several mistakes reports only the
// first.
BusTuning readBus(const Node& b) {
    BusTuning t;
    t.look.name = b.at("name").text();
    const std::string style = b.at("style").text();
    if (style == "city") t.look.style = BusStyle::City;
    else if (style == "coach") t.look.style = BusStyle::Coach;
    else if (style == "double") t.look.style = BusStyle::DoubleDeck;
    else throw Refusal{b.path + ".style", "expected \"city\", \"coach\" or \"double\", found " + shownText(style)};
    t.look.colour = b.at("colour").colour();
    t.look.trim = b.at("trim").colour();
    t.look.length = b.at("lengthM").number(6, 20);
    t.look.width = b.at("widthM").number(1.8, 3.0);
    t.look.height = b.at("heightM").number(2.2, 4.6);
    t.mass = b.at("massKg").number(2000, 40000);
    t.centreOfMass = b.at("centreOfMassM").vec3(-10, 10);

    eng::VehicleSettings& v = t.vehicle;
    v.engineForce = b.at("engineForceN").number(1000, 200000);
    v.topSpeed = kmh(b.at("topSpeedKmh").number(10, 160));
    v.reverseTopSpeed = kmh(b.at("reverseTopSpeedKmh").number(2, 40));
    v.steeringLock = b.at("steeringLockDeg").number(5, 60);
    v.steeringRate = b.at("steeringRateDegS").number(5, 500);
    v.maxLateralAccel = b.at("maxLateralAccelMs2").number(0, 20);
    v.steerPivotZ = b.at("steerPivotZM").number(-10, 10);
    v.brakeDecel = b.at("brakeDecelMs2").number(0.5, 12);
    v.handbrakeDecel = b.at("handbrakeDecelMs2").number(0.5, 12);
    v.rollingResistance = b.at("rollingResistance").number(0, 0.1);
    v.dragArea = b.at("dragAreaM2").number(0, 30);

    const Node s = b.at("suspension");
    v.suspensionRestLength = s.at("restLengthM").number(0.05, 1.0);
    v.suspensionTravel = s.at("travelM").number(0.01, 1.0);
    // Both sides were narrowed to float in the same way, so equal values in the file compare equal
    // and pass without a tolerance.
    if (v.suspensionTravel > v.suspensionRestLength)
        throw Refusal{s.path + ".travelM", "must not exceed restLengthM (" + numberText(v.suspensionRestLength) + ")"};
    v.suspensionStiffness = s.at("stiffnessPerKg").number(1, 200);
    v.dampingCompression = s.at("compressionDampingPerKg").number(0, 50);
    v.dampingRelaxation = s.at("relaxationDampingPerKg").number(0, 50);
    v.frictionSlip = s.at("frictionSlip").number(0.1, 5);
    v.rollInfluence = s.at("rollInfluence").number(0, 1);

    const Node wheels = b.at("wheels");
    // Wheels are listed singly here, 4 to 8 of them, each with its own position and radius.
    const std::size_t n = wheels.size(4, 8);
    int driven = 0, steering = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Node w = wheels.at(i);
        eng::WheelSettings ws;
        ws.position = w.at("positionM").vec3(-12, 12);
        ws.radius = w.at("radiusM").number(0.2, 1.5);
        ws.steers = w.at("steers").boolean();
        ws.driven = w.at("driven").boolean();
        // A bool adds 0 or 1, so these count wheels. Both totals must be above zero after the
        // loop, though one wheel may serve for both.
        driven += ws.driven;
        steering += ws.steers;
        v.wheels.push_back(ws);
    }
    if (driven == 0) throw Refusal{wheels.path, "no wheel is driven"};
    if (steering == 0) throw Refusal{wheels.path, "no wheel steers"};

    const Node e = b.at("engine");
    t.idleRpm = e.at("idleRpm").number(200, 3000);
    // The lower limit depends on the idle speed just read: 650 gives 750.
    t.maxRpm = e.at("maxRpm").number(t.idleRpm + 100, 10000);
    const Node gears = e.at("gearTopSpeedsKmh");
    const std::size_t g = gears.size(1, 12);
    for (std::size_t i = 0; i < g; ++i) {
        float top = kmh(gears.at(i).number(1, 300));
        // Each gear must be strictly faster than the one before; 20, 40, 40 is refused at the
        // third entry.
        if (!t.gearTopSpeeds.empty() && top <= t.gearTopSpeeds.back())
            throw Refusal{gears.at(i).path, "gears must get faster one after the other"};
        t.gearTopSpeeds.push_back(top);
    }
    return t;
}

}  // namespace

BusTuningLoad parseBusTunings(std::string_view text, std::string_view fileName) {
    BusTuningLoad out;
    const std::string file(fileName);
    json doc;
    try {
        // Text that is not valid JSON is reported by the parser as a DataError, apart from the
        // Refusals that come from reading values.
        doc = parseJsonText(text, file);
    } catch (const DataError& e) {
        out.error = e.what();
        return out;
    }
    try {
        const Node root{doc, ""};
        const Node list = root.at("buses");
        // The list must hold exactly kBusCount entries, neither fewer nor more.
        const std::size_t n = list.size(kBusCount, kBusCount);
        for (std::size_t i = 0; i < n; ++i) out.buses.push_back(readBus(list.at(i)));
    } catch (const Refusal& r) {
        // Buses before the bad one are already in the list: if the third fails, two have to be
        // removed so that a refused file yields none.
        out.buses.clear();
        // The path is empty only when the document itself is not an object; a missing list is
        // reported as "buses".
        out.error = file + ": " + (r.path.empty() ? std::string("top level") : r.path) + ": " + r.what;
    }
    return out;
}

BusTuningLoad loadBusTunings(const std::string& path) {
    eng::SmallFile f = eng::readSmallFile(path);
    if (!f.ok()) {
        BusTuningLoad out;
        // A missing file gets a fixed wording, while other failures pass on the reader's own text.
        out.error = path + ": " + (f.missing ? std::string("cannot be read") : f.error);
        return out;
    }
    return parseBusTunings(f.text, path);
}

const BusTuningLoad& busTunings(eng::Engine& engine) {
    static std::map<std::string, BusTuningLoad> cache;
    const eng::Assets* assets = engine.service<eng::Assets>();
    const std::string path = assets ? assets->path("buses.json") : std::string("data/buses.json");
    auto it = cache.find(path);
    if (it == cache.end()) {
        // The result is stored whether it is good or refused, so each path is read once and a
        // refusal logged once. The returned reference stays valid, because adding to a std::map
        // does not move its entries.
        it = cache.emplace(path, loadBusTunings(path)).first;
        if (!it->second.ok())
            engine.log().engine("data", it->second.error + " -- the bus tuning is refused; fix the file");
    }
    return it->second;
}

}  // namespace game
