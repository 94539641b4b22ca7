// Physics steps: one coach driving among 300 static boxes, our whole step
// against Bullet's own step inside it, turn by turn; and frames of the
// driving test ground and the level scene with their real controls.
// Target: a step well under 1 ms (the game needs 50 a second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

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
constexpr double kFrame = 1.0 / 60.0;  // a real frame: a physics step in most, none in some

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::size_t(q * double(v.size() - 1) + 0.5)];
}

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

// Our whole step (behaviours, inputs, Bullet, wheel placement, trigger
// events) against Bullet's own step inside it, of the same world doing the
// same work, in turns of 50 steps; the ratio is taken turn by turn and
// reported with its quartiles. Bullet's step here is its own code alone:
// the engine's wheel rays it calls back count as ours.
void BM_BusAmong300Boxes_Paired(benchmark::State& state) {
    BoxCity c;
    eng::PhysicsWorld& w = c.world();
    w.setTimeBulletStep(true);
    constexpr int kTurn = 50;
    std::vector<double> ourUs, bulletUs, ratio;
    for (auto _ : state) {
        const double b0 = w.bulletStepSeconds() - w.ownCodeInBulletStepSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTurn; ++i) c.engine.frame(kStep);
        const double all = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        const double bullet = (w.bulletStepSeconds() - w.ownCodeInBulletStepSeconds() - b0) * 1e6;
        ourUs.push_back(all / kTurn);
        bulletUs.push_back(bullet / kTurn);
        ratio.push_back(bullet > 0 ? all / bullet : 0.0);
    }
    state.counters["our_step_us"] = quantile(ourUs, 0.5);
    state.counters["bullet_step_us"] = quantile(bulletUs, 0.5);
    state.counters["ratio"] = quantile(ratio, 0.5);
    state.counters["ratio_p25"] = quantile(ratio, 0.25);
    state.counters["ratio_p75"] = quantile(ratio, 0.75);
    state.counters["objects"] = double(w.collisionObjectCount());
    state.counters["km/h"] = double(c.vc->forwardSpeed() * 3.6f);
}
BENCHMARK(BM_BusAmong300Boxes_Paired)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A real 1/60 s frame of a driving scene (5 physics steps in 6 frames): the
// bus on its controls, the HUD, the dial, the camera.
void runScene(benchmark::State& state, Rig& r, bool loaded) {
    auto* controls = loaded ? r.engine.findObjectOfType<game::VehicleManagerLocal>() : nullptr;
    if (!controls || !controls->bus()) {
        state.SkipWithError("this scene has no bus list with a bus yet");
        return;
    }
    controls->onClickEngineStartStop();
    controls->onRaceDown();
    for (int i = 0; i < 180; ++i) r.engine.frame(kFrame);
    for (auto _ : state) r.engine.frame(kFrame);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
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
