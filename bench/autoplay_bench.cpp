// The long-run workload: the driver bot plays level 15 from the mission
// panel to the results, headless, as fast as one core allows. Reported:
// game seconds per CPU second (one core) of the whole game (loading, scripts,
// UI, the bot, physics); beside it, in the same run, game seconds per CPU
// second spent in Bullet's own step; the game's cost on top of that; and the
// process's peak memory.
// Targets: at least 500x real time, under 30 % on top of the bare physics,
// under 150 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/GameSession.h"
#include "app/Headless.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/PointerDispatcher.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/Autoplay.h"
#include "game/state/GameConstantLocal.h"

namespace {

// CPU time of this thread: what one core gives the run, whatever else the
// machine is doing.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_Level15Autoplay(benchmark::State& state) {
    for (auto _ : state) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "transit-driver-bench";
        std::filesystem::remove_all(dir);
        app::SessionConfig config;
        config.dataDir = dir.string();
        config.assetsDir = TD_SOURCE_DATA_DIR;
        config.readDefaultSettings = false;
        config.echoLog = false;
        app::GameSession session(config);
        eng::Engine& engine = session.engine();
        engine.system<eng::ui::PointerDispatcher>();
        engine.system<game::autopilot::Autopilot>();
        auto& autoplay = engine.system<game::autopilot::Autoplay>();
        session.start();
        autoplay.start({{15}, 5, 0});

        // The whole game, frame by frame, until the results are in. Bullet's
        // own step is timed inside the run, so the bare physics is the same
        // world doing the same work; its share of the run's steady-clock
        // time is its share of the CPU time (the run is alone on its core).
        eng::PhysicsWorld* world = nullptr;
        double bulletWall = 0, worldWall = 0;
        std::size_t objects = 0;
        const double gameStart = engine.time();
        const double cpuStart = cpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        while (!autoplay.done()) {
            engine.frame(app::kHeadlessFrame);
            auto* now = engine.hasActiveScene() ? engine.activeScene().findSystem<eng::PhysicsWorld>() : nullptr;
            if (now && now != world) {
                bulletWall += worldWall;
                worldWall = 0;
                world = now;
                world->setTimeBulletStep(true);
            }
            if (now) {
                worldWall = world->bulletStepSeconds();
                objects = std::max(objects, world->collisionObjectCount());
            }
        }
        bulletWall += worldWall;
        const double cpu = cpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double game = engine.time() - gameStart;
        const auto& r = autoplay.results().at(0);
        if (!r.cleared) state.SkipWithError(game::autopilot::formatResult(r).c_str());

        const double gamePerCpu = game / cpu;
        const double barePerCpu = bulletWall > 0 ? game / (cpu * bulletWall / wall) : 0;
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        state.counters["game_s"] = game;
        state.counters["x_real_time"] = gamePerCpu;
        state.counters["bare_physics_x_real_time"] = barePerCpu;
        state.counters["game_on_top_of_physics_%"] = barePerCpu > 0 ? (barePerCpu / gamePerCpu - 1) * 100 : 0;
        state.counters["collision_objects"] = double(objects);
        state.counters["peak_MB"] = double(use.ru_maxrss) / 1024.0;
        state.counters["satisfaction"] = r.satisfaction;
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_Level15Autoplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
