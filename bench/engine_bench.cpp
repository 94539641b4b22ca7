// Engine overhead: one frame of 10,000 objects with behaviours, and 10,000
// pending routines. Target: a frame's engine overhead well under 1 ms.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"

namespace {

// Both updates are a single addition, so the measured time is nearly all the engine's own cost of
// calling them.
struct Spinner : eng::Behaviour {
    std::string_view className() const override { return "Spinner"; }
    void update() override { angle += 1.0f; }
    void fixedUpdate() override { steps += 1; }
    float angle = 0;
    int steps = 0;
};

struct Sleeper : eng::Behaviour {
    std::string_view className() const override { return "Sleeper"; }
    eng::Routine sleep() {
        // The loop waits again whenever a wait ends, so a routine never finishes and the pending
        // count holds however many frames are run.
        for (;;) co_await eng::wait(1000.0);
    }
};

struct World {
    // The engine is built from log and store, so both are declared before it and outlive it.
    eng::Log log;
    eng::MemoryKeyStore store;
    eng::Engine engine{log, store};
    explicit World(std::function<void(eng::Scene&)> build) {
        engine.setBuildList({{"Bench", std::move(build)}});
        engine.loadSceneNow(0);
        // One untimed frame, so that work done just once after loading stays out of the
        // measurement.
        engine.frame(1.0 / 60.0);
    }
};

void BM_FrameTenThousandBehaviours(benchmark::State& state) {
    World w([](eng::Scene& s) {
        // 100 groups of 100 children make 10,000 Spinners; the groups themselves carry none.
        for (int i = 0; i < 100; ++i) {
            eng::GameObject& group = s.createObject("group");
            for (int j = 0; j < 100; ++j) group.addChild("o").addComponent<Spinner>();
        }
    });
    for (auto _ : state) w.engine.frame(1.0 / 60.0);
    state.SetLabel("10000 objects, update + fixedUpdate");
}
BENCHMARK(BM_FrameTenThousandBehaviours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameTenThousandPendingRoutines(benchmark::State& state) {
    World w([](eng::Scene& s) {
        eng::GameObject& o = s.createObject("sleepers");
        for (int i = 0; i < 100; ++i) o.addChild("s").addComponent<Sleeper>();
    });
    // 100 sleepers with 100 routines each give the 10,000, started before timing begins.
    for (auto* s : w.engine.activeScene().findObjectsOfType<Sleeper>())
        for (int k = 0; k < 100; ++k) s->startRoutine(s->sleep());
    for (auto _ : state) w.engine.frame(1.0 / 60.0);
    state.counters["pending"] = double(w.engine.routines().pending());
}
BENCHMARK(BM_FrameTenThousandPendingRoutines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
