// The long-run workload: the driver bot plays level 15 from the mission
// panel to the results, headless, as fast as one core allows. Reported:
// game seconds per CPU second (one core) of the whole game (scripts, UI, the bot,
// physics); beside it, in the same run and the same world, Bullet's bare
// step; the game's cost on top of that; and the process's peak memory.
// Targets: at least 500x real time, under 30 % on top of the bare physics,
// under 150 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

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

        // The whole game, frame by frame, until the results are in; the
        // bare step is timed once the level is cleared, in its own world,
        // while the level waits for the results scene.
        double bareCpu = 0;
        int bareSteps = 0;
        const double gameStart = engine.time();
        const double cpuStart = cpuSeconds();
        while (!autoplay.done()) {
            engine.frame(app::kHeadlessFrame);
            if (bareSteps == 0 && game::GameConstantLocal::LevelCleared && engine.hasActiveScene())
                if (auto* world = engine.activeScene().findSystem<eng::PhysicsWorld>()) {
                    const double t0 = cpuSeconds();
                    for (bareSteps = 0; bareSteps < 500; ++bareSteps) world->bareStep(float(eng::Engine::kFixedStep));
                    bareCpu = cpuSeconds() - t0;
                }
        }
        const double cpu = cpuSeconds() - cpuStart - bareCpu;
        const double game = engine.time() - gameStart;
        const auto& r = autoplay.results().at(0);
        if (!r.cleared) state.SkipWithError(game::autopilot::formatResult(r).c_str());

        const double gamePerCpu = game / cpu;
        const double barePerCpu = bareSteps > 0 ? double(bareSteps) * eng::Engine::kFixedStep / bareCpu : 0;
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        state.counters["game_s"] = game;
        state.counters["x_real_time"] = gamePerCpu;
        state.counters["bare_physics_x_real_time"] = barePerCpu;
        state.counters["game_on_top_of_physics_%"] = barePerCpu > 0 ? (barePerCpu / gamePerCpu - 1) * 100 : 0;
        state.counters["peak_MB"] = double(use.ru_maxrss) / 1024.0;
        state.counters["satisfaction"] = r.satisfaction;
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_Level15Autoplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
