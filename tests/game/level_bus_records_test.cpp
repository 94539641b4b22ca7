// One bus, one record: every bus of data/buses.json is whole, its parts
// agree with each other, the garage's and the results' numbers are the
// rules', and a broken record is refused naming the value.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/VehicleController.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"
#include "game/level/BusGeometry.h"
#include "game/level/BusRecords.h"
#include "game/level/DataFile.h"
#include "game/scenes/BusBuilder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShippedBuses.h"
#include "tests/support/TempFolder.h"

using namespace eng;
using testing_support::shippedBuses;
namespace models = game::models;

namespace {

// The garage's and the results screen's tables as the rules give them.
struct RulesRow {
    int price;
    float speed, braking, acceleration, coachBonus;
};
constexpr RulesRow kRules[] = {
    {0, 0.25f, 0.7f, 0.4f, 0.0f},         {50000, 0.45f, 0.6f, 0.5f, 0.3f},     {150000, 0.6f, 0.5f, 0.6f, 0.5f},
    {400000, 0.8f, 0.4f, 0.7f, 0.6f},     {650000, 0.85f, 0.5f, 0.75f, 0.8f},  {1000000, 0.95f, 0.7f, 0.7f, 0.9f},
};

float accelerationOf(const game::BusRecord& b) { return b.tuning.vehicle.engineForce / b.tuning.mass; }

}  // namespace

TEST(BusRecords, EveryRecordIsWholeAndItsPartsAgree) {
    const auto& buses = shippedBuses();
    ASSERT_EQ(buses.size(), std::size(kRules)) << "the rules' garage";
    std::set<std::string> names;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const game::BusRecord& b = buses[i];
        const models::CoachSpec& m = b.model;
        const eng::VehicleSettings& v = b.tuning.vehicle;
        SCOPED_TRACE("bus " + std::to_string(i) + " " + b.name);
        EXPECT_TRUE(names.insert(b.name).second) << "a name of its own";

        // Price, bars and bonus: the rules' values exactly.
        EXPECT_EQ(b.price, kRules[i].price);
        EXPECT_EQ(b.bars.speed, kRules[i].speed);
        EXPECT_EQ(b.bars.braking, kRules[i].braking);
        EXPECT_EQ(b.bars.acceleration, kRules[i].acceleration);
        EXPECT_EQ(b.coachBonus, kRules[i].coachBonus);

        // The model's wheels are the tuning's wheels, inside the body.
        const std::vector<vec3> wheels = models::wheelPositions(m);
        ASSERT_EQ(wheels.size(), v.wheels.size());
        ASSERT_EQ(wheels.size(), m.axles.size() * 2);
        for (std::size_t w = 0; w < wheels.size(); ++w) {
            EXPECT_LT(glm::distance(wheels[w], v.wheels[w].position), 1e-5f) << "wheel " << w;
            EXPECT_EQ(v.wheels[w].radius, m.wheelRadius);
            EXPECT_LE(std::abs(wheels[w].x) + 0.15f, m.width * 0.5f + 0.05f) << "wheel " << w << " sticks out";
            EXPECT_LE(std::abs(wheels[w].z) + m.wheelRadius, m.length * 0.5f) << "wheel " << w;
        }
        EXPECT_GT(v.steerPivotZ, m.axles.front().z);
        EXPECT_LE(v.steerPivotZ, m.axles.back().z);
        EXPECT_LT(std::abs(b.tuning.centreOfMass.x), 0.1f);
        EXPECT_LT(b.tuning.centreOfMass.y, m.height * 0.5f) << "the weight sits low";

        // Doors: on the right side, clear of the wheel arches, under the roof.
        const std::vector<models::DoorPlace> doors = models::doorPlaces(m);
        ASSERT_EQ(doors.size(), m.doors.size());
        ASSERT_FALSE(doors.empty());
        for (const models::DoorPlace& d : doors) {
            EXPECT_GT(d.sill.x, m.width * 0.5f - 0.01f);
            EXPECT_GT(d.kerb.x, d.sill.x);
            EXPECT_EQ(d.kerb.y, 0.0f);
            EXPECT_LE(d.sill.y + d.height, m.height);
            for (const models::CoachAxle& a : m.axles)
                EXPECT_GE(std::abs(d.sill.z - a.z), d.width * 0.5f + m.wheelRadius) << "door at " << d.sill.z;
        }

        // The bus as the level builds it: its chassis is the model's size
        // and the vehicle drives the model's wheels.
        testing_support::EngineFixture f;
        GameObject* bus = nullptr;
        f.addScene("Bus", [&](Scene& s) { bus = &game::buildBus(s.createObject("Buses"), int(i), b); });
        f.engine.loadSceneNow(0);
        ASSERT_NE(bus, nullptr);
        const auto* chassis = bus->getComponent<BoxCollider>();
        ASSERT_NE(chassis, nullptr);
        EXPECT_EQ(chassis->size, vec3(m.width, m.height - m.floor, m.length));
        const auto* vc = bus->getComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);
        EXPECT_EQ(vc->wheels.size(), v.wheels.size());
        EXPECT_EQ(bus->child(game::buschild::Wheels)->childCount(), v.wheels.size());
        EXPECT_LT(glm::distance(bus->child(game::buschild::Door)->transform().localPosition(), doors.front().sill), 1e-5f);

        // The stop cut-scenes read the boarding door off the bus: its sill
        // and its opening, the same while the door stands open.
        GameObject* door = bus->child(game::buschild::Door);
        auto readBack = [&](const char* when) {
            const game::BusGeometry g = game::busGeometry(*bus, door);
            EXPECT_LT(glm::distance(g.door, doors.front().sill), 1e-5f) << when;
            EXPECT_NEAR(g.doorWidth, doors.front().width, 0.02f) << when;
            EXPECT_NEAR(g.doorHeight, doors.front().height, 0.01f) << when;
            EXPECT_NEAR(g.roof(), m.height, 1e-4f) << when;
            EXPECT_NEAR(g.front(), -m.length * 0.5f, 1e-4f) << when;
        };
        readBack("shut");
        door->getComponent<Animator>()->setBool("DoorOpen", true);
        f.seconds(2.0);
        ASSERT_GT(door->getComponent<models::DoorMotion>()->openness(), 0.99f);
        readBack("open");
    }

    // The bars say how the tuning drives: a longer speed bar is a faster
    // bus, a longer braking bar a harder stop, a longer acceleration bar a
    // quicker start (force per kilogram).
    for (std::size_t i = 0; i < buses.size(); ++i)
        for (std::size_t j = 0; j < buses.size(); ++j) {
            const game::BusRecord &a = buses[i], &b = buses[j];
            SCOPED_TRACE(a.name + " against " + b.name);
            if (a.bars.speed > b.bars.speed) {
                EXPECT_GT(a.tuning.vehicle.topSpeed, b.tuning.vehicle.topSpeed);
            }
            if (a.bars.braking > b.bars.braking) {
                EXPECT_GT(a.tuning.vehicle.brakeDecel, b.tuning.vehicle.brakeDecel);
            }
            if (a.bars.acceleration > b.bars.acceleration) {
                EXPECT_GT(accelerationOf(a), accelerationOf(b));
            }
        }
}

namespace {
struct Broken {
    const char* pointer;   // the value to change
    const char* value;     // JSON, or "remove"
    const char* expected;  // in the message
};

std::string messageFor(const Broken& b) {
    nlohmann::json doc = game::readJsonFile(std::string(TD_SOURCE_DATA_DIR) + "/buses.json", "buses.json");
    const nlohmann::json::json_pointer ptr(b.pointer);
    if (std::string(b.value) == "remove") {
        nlohmann::json& parent = doc[ptr.parent_pointer()];
        if (parent.is_array()) parent.erase(std::stoul(ptr.back()));
        else parent.erase(ptr.back());
    } else {
        doc[ptr] = nlohmann::json::parse(b.value);
    }
    const game::BusRecordsLoad load = game::parseBusRecords(doc.dump(), "buses.json");
    EXPECT_TRUE(load.buses.empty() || load.ok());
    return load.ok() ? "accepted" : load.error;
}
}  // namespace

TEST(BusRecords, BrokenRecordsAreRefusedNamingFileAndValue) {
    const Broken cases[] = {
        {"/buses", "[]", "buses.json: buses: should hold 1 to 32 buses, holds 0"},
        {"/buses/1/price", "-5", "buses.json: buses[1].price: is -5, should be from 0"},
        {"/buses/1/price", "\"cheap\"", "buses[1].price: should be a whole number, is a text"},
        {"/buses/2/bars/speed", "1.5", "buses[2].bars.speed: is 1.5, should be from 0 to 1"},
        {"/buses/2/bars/colour", "1", "buses[2].bars.colour: is not a known setting"},
        {"/buses/3/coachBonus", "remove", "buses[3].coachBonus: is missing"},
        {"/buses/0/model/body", "\"tram\"", "buses[0].model.body: is \"tram\", should be one of \"minibus\""},
        {"/buses/0/model/axles", "[{\"zM\": 0, \"steers\": true, \"driven\": true}]",
         "buses[0].model.axles: should hold 2 to 4 axles, holds 1"},
        {"/buses/0/model/axles/1/zM", "-3", "buses[0].model.axles[1].zM: should lie behind the axle before it"},
        {"/buses/0/model/axles/0/steers", "false", "buses[0].model.axles[0].steers: is false; the front axle steers"},
        {"/buses/0/model/axles/1/driven", "\"yes\"", "axles[1].driven: should be true or false, is a text"},
        {"/buses/1/model/doors", "[]", "buses[1].model.doors: should hold 1 to 4 doors, holds 0"},
        {"/buses/1/model/doors/0/kind", "\"revolving\"", "doors[0].kind: is \"revolving\", should be one of"},
        {"/buses/1/model/trackM", "2.6", "buses[1].model.trackM: is 2.6, should be from 1.2 to 2.25"},
        {"/buses/1/model/paint", "[1, 0]", "buses[1].model.paint: should be a list of 3 numbers, holds 2"},
        {"/buses/5/tuning/steerPivotZM", "9", "buses[5].tuning.steerPivotZM: is 9, should be from"},
        {"/buses/5/tuning/suspension/travelM", "0.9", "tuning.suspension.travelM: is 0.9, should be from 0.01 to 0.3"},
        {"/buses/5/tuning/engine/gearTopSpeedsKmh/2", "1", "gearTopSpeedsKmh[2]: should be faster than the gear before"},
        {"/buses/5/garage/cameraDistanceM", "0", "buses[5].garage.cameraDistanceM: is 0, should be from 5 to 60"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.pointer);
        const std::string m = messageFor(b);
        EXPECT_NE(m.find(b.expected), std::string::npos) << m;
    }

    // Changes that need two values of the file: a door moved onto the
    // front axle, a second bus of the first one's name.
    nlohmann::json doc = game::readJsonFile(std::string(TD_SOURCE_DATA_DIR) + "/buses.json", "buses.json");
    doc["buses"][2]["model"]["doors"][0]["zM"] = doc["buses"][2]["model"]["axles"][0]["zM"];
    const std::string arch = game::parseBusRecords(doc.dump(), "buses.json").error;
    EXPECT_NE(arch.find("buses[2].model.doors[0].zM: puts the door over the wheel arch"), std::string::npos) << arch;
    doc = game::readJsonFile(std::string(TD_SOURCE_DATA_DIR) + "/buses.json", "buses.json");
    doc["buses"][4]["name"] = doc["buses"][0]["name"];
    const std::string twice = game::parseBusRecords(doc.dump(), "buses.json").error;
    EXPECT_NE(twice.find("buses[4].name: \"" + doc["buses"][0]["name"].get<std::string>() + "\" is used by an earlier"),
              std::string::npos)
        << twice;

    // Not JSON at all: the line and column of the fault.
    const std::string text = game::parseBusRecords("{\n  \"buses\": [,]\n}", "buses.json").error;
    EXPECT_NE(text.find("buses.json: is not valid JSON"), std::string::npos) << text;
    EXPECT_NE(text.find("line 2"), std::string::npos) << text;
    EXPECT_NE(game::loadBusRecords("/nonexistent/buses.json").error.find("/nonexistent/buses.json: cannot be read"),
              std::string::npos);
}
