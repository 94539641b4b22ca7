// The traffic in the level scene: busy streets round the bus, bodies only
// for cars and people next to it, and the contact rule for them: after the
// first boarding the bus touching a car costs 5 satisfaction, at most once
// every 2 s; the car stands with its hazards flashing and drives on once
// clear. spawnMovingCars 0 leaves the streets empty.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Assets.h"
#include "game/level/BusColliderController.h"
#include "game/level/GamePlay.h"
#include "game/scenes/BuildList.h"
#include "game/state/GameConstantLocal.h"
#include "game/traffic/Traffic.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using game::GameConstantLocal;
using game::Traffic;
using testing_support::EngineFixture;

namespace {

constexpr int kLevelSceneIndex = 4;

struct TrafficRig {
    explicit TrafficRig(int level, int cars = 1) {
        GameConstantLocal::resetToDefaults();
        GameConstantLocal::spawnMovingCars = cars;
        GameConstantLocal::LevelId = level;
        assets.root = TD_SOURCE_DATA_DIR;
        f.engine.provide<Assets>(&assets);
        f.engine.setBuildList(game::buildList());
        f.engine.loadSceneNow(kLevelSceneIndex);
        f.frames(3);
        gp = f.engine.findObjectOfType<game::GamePlay>();
        traffic = f.engine.findObjectOfType<Traffic>();
        bus = gp->vehicleManager->child(0);
        gp->onClickObjectiveok();
        f.frames(2);
    }
    ~TrafficRig() { GameConstantLocal::resetToDefaults(); }

    // The nearest car with nobody behind it, made to stand where it is.
    int standingCar() {
        auto& cars = traffic->carTraffic()->cars();
        int best = -1;
        float bestD = 1e9f;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (!cars[i].alive || cars[i].onMovement) continue;
            if (traffic->carTraffic()->onLink(cars[i].lane).back() != int(i) || cars[i].s < 30.0f) continue;
            const float d = glm::distance(cars[i].position, bus->transform().position());
            if (d < bestD) {
                bestD = d;
                best = int(i);
            }
        }
        cars[std::size_t(best)].stillUntil = 1e9;
        return best;
    }
    // The bus just behind the car, facing it, its contact detector over the car's back.
    void behind(int car) {
        const game::traffic::Car& c = traffic->carTraffic()->cars()[std::size_t(car)];
        auto* chassis = bus->getComponent<BoxCollider>();
        const float gap = c.halfLength + chassis->size.z / 2 + 0.05f;
        // Held in place: only its contact detector matters here.
        bus->getComponent<RigidBody>()->setIsKinematic(true);
        bus->transform().setPosition(c.position - c.forward * gap);
        bus->transform().setRotation(glm::quatLookAt(c.forward, vec3(0, 1, 0)));
        f.frames(12);  // its body comes within a few steps
    }
    // Lifted clear of everything, where it stands.
    void away() {
        bus->transform().setPosition(bus->transform().position() + vec3(0, 40, 0));
        f.frames(3);
    }

    Assets assets;
    EngineFixture f;
    game::GamePlay* gp = nullptr;
    Traffic* traffic = nullptr;
    GameObject* bus = nullptr;
};

}  // namespace

TEST(TrafficLevel, TheStreetsRoundTheBusAreBusyAndOnlyTheNearestHaveBodies) {
    TrafficRig r(15);
    r.f.seconds(2);
    EXPECT_GE(r.traffic->cars, 40);
    EXPECT_GE(r.traffic->pedestrians, 30);
    int bodies = 0;
    for (auto& child : r.traffic->gameObject().findChild("Bodies")->children())
        if (child->activeInHierarchy()) {
            ++bodies;
            EXPECT_LT(glm::distance(child->transform().position(), r.bus->transform().position()), 30.0f);
        }
    EXPECT_LE(bodies, 12);
}

TEST(TrafficLevel, NoCarsWhenSpawnMovingCarsIsZero) {
    TrafficRig r(15, 0);
    r.f.seconds(2);
    EXPECT_EQ(r.traffic->cars, 0);
    EXPECT_EQ(r.traffic->pedestrians, 0);
}

TEST(TrafficLevel, TouchingACarCostsFiveAfterBoardingAtMostEveryTwoSeconds) {
    TrafficRig r(1);
    const int car = r.standingCar();
    r.behind(car);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 120.0f) << "nobody aboard yet";
    const auto& c = r.traffic->carTraffic()->cars()[std::size_t(car)];
    EXPECT_GT(c.hazardsUntil, r.traffic->now()) << "its hazards should flash";

    GameConstantLocal::passengerSatisfactionCheck = true;  // the first boarding
    r.away();
    r.behind(car);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 115.0f);
    r.away();
    r.behind(car);  // again within 2 s
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 115.0f);
    r.away();
    r.f.seconds(2.0);
    r.behind(car);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 110.0f);

    // Once the bus has gone, the car drives on.
    r.traffic->carTraffic()->cars()[std::size_t(car)].stillUntil = -1;
    r.away();
    r.away();
    r.f.seconds(8);
    EXPECT_GT(r.traffic->carTraffic()->cars()[std::size_t(car)].v + float(!c.alive), 0.5f);
}
