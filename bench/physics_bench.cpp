// Physics steps per second: one coach driving among 300 static boxes, our
// whole step (behaviours, inputs, Bullet, wheel placement, trigger events)
// against Bullet's bare step of the same world in the same run; and the
// driving test ground and the level scene with their real controls.
// Target: a step well under 1 ms (the game needs 50 a second).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Assets.h"
#include "engine/platform/KeyStore.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/driving/VehicleStandardInput.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/BusBuilder.h"
#include "game/level/BusTuning.h"
#include "game/scenes/TestGround.h"

namespace {

constexpr double kStep = eng::Engine::kFixedStep;

// Holds the coach at 30 km/h on full lock: a steady circle of about 17 m.
struct Cruise : eng::Behaviour {
    std::string_view className() const override { return "Cruise"; }
    eng::VehicleController* vc = nullptr;
    void fixedUpdate() override {
        vc->steer = 1.0f;
        vc->throttle = vc->forwardSpeed() < 30.0f / 3.6f ? 1.0f : 0.0f;
    }
};

struct Rig {
    eng::Log log;
    eng::MemoryKeyStore store;
    eng::Assets assets{TD_SOURCE_DATA_DIR};
    eng::Engine engine{log, store};
    Rig() { engine.provide<eng::Assets>(&assets); }
};

// A 1 km lot with 300 static boxes on a 32 m grid around a clearing where
// the best bus drives circles.
struct BoxCity : Rig {
    eng::VehicleController* vc = nullptr;
    BoxCity() {
        engine.setBuildList({{"Boxes", [this](eng::Scene& s) {
            eng::GameObject& ground = s.createObject("Ground");
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<eng::BoxCollider>().size = {1000, 1, 1000};
            int placed = 0;
            for (int ring = 1; placed < 300; ++ring)
                for (int i = -ring; i <= ring && placed < 300; ++i)
                    for (int j = -ring; j <= ring && placed < 300; ++j) {
                        if (std::max(std::abs(i), std::abs(j)) != ring || ring < 3) continue;
                        eng::GameObject& b = s.createObject("Block");
                        b.setTag("Obstacle");
                        b.transform().setPosition({float(i) * 32.0f, 6.0f, float(j) * 32.0f});
                        b.addComponent<eng::BoxCollider>().size = {18, 12, 18};
                        ++placed;
                    }
            const auto& tunings = game::busTunings(engine).buses;
            eng::GameObject& bus = game::buildBus(s.createObject("Buses"), 5, tunings.at(5));
            bus.getComponent<game::VehicleStandardInput>()->setEnabled(false);
            vc = bus.getComponent<eng::VehicleController>();
            bus.addComponent<Cruise>().vc = vc;
        }}});
        engine.loadSceneNow(0);
        for (int i = 0; i < 150; ++i) engine.frame(kStep);  // settled and rolling
    }
    eng::PhysicsWorld& world() { return engine.activeScene().system<eng::PhysicsWorld>(); }
};

void BM_BusAmong300Boxes_OurStep(benchmark::State& state) {
    BoxCity c;
    for (auto _ : state) c.engine.frame(kStep);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects"] = double(c.world().collisionObjectCount());
    state.counters["km/h"] = double(c.vc->forwardSpeed() * 3.6f);
}
BENCHMARK(BM_BusAmong300Boxes_OurStep)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BusAmong300Boxes_BareBulletStep(benchmark::State& state) {
    BoxCity c;
    eng::PhysicsWorld& w = c.world();
    for (auto _ : state) w.bareStep(float(kStep));
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusAmong300Boxes_BareBulletStep)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A whole frame with one physics step of a driving scene: the bus on its
// controls, the HUD, the dial, the camera.
void runScene(benchmark::State& state, Rig& r, bool loaded) {
    auto* controls = loaded ? r.engine.findObjectOfType<game::VehicleManagerLocal>() : nullptr;
    if (!controls || !controls->bus()) {
        state.SkipWithError("this scene has no bus list with a bus yet");
        return;
    }
    controls->onClickEngineStartStop();
    controls->onRaceDown();
    for (int i = 0; i < 150; ++i) r.engine.frame(kStep);
    for (auto _ : state) r.engine.frame(kStep);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TestGroundFrame(benchmark::State& state) {
    Rig r;
    r.store.setInt("BusSelected", 5);
    r.engine.loadSceneNow(game::testGroundScene());
    runScene(state, r, true);
}
BENCHMARK(BM_TestGroundFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LevelSceneFrame(benchmark::State& state) {
    Rig r;
    r.store.setInt("BusSelected", 5);
    r.engine.setBuildList(game::buildList());
    runScene(state, r, r.engine.loadSceneNow(4));
}
BENCHMARK(BM_LevelSceneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
