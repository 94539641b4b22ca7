// The long-run workload: the driver bot plays level 15 from the mission
// panel to the results, headless, as fast as one core allows. Reported:
// game seconds per wall second of the whole game (scripts, UI, the bot,
// physics); beside it, in the same run and the same world, Bullet's bare
// step; the game's cost on top of that; and the process's peak memory.
// Targets: at least 500x real time, under 30 % on top of the bare physics,
// under 150 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "app/GameSession.h"
#include "app/Headless.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/PointerDispatcher.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/Autoplay.h"
#include "game/state/GameConstantLocal.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
        double bareWall = 0;
        int bareSteps = 0;
        const double gameStart = engine.time();
        const auto wallStart = Clock::now();
        Clock::duration measuring{};
        while (!autoplay.done()) {
            engine.frame(app::kHeadlessFrame);
            if (bareSteps == 0 && game::GameConstantLocal::LevelCleared && engine.hasActiveScene())
                if (auto* world = engine.activeScene().findSystem<eng::PhysicsWorld>()) {
                    const auto t0 = Clock::now();
                    for (bareSteps = 0; bareSteps < 500; ++bareSteps) world->bareStep(float(eng::Engine::kFixedStep));
                    measuring = Clock::now() - t0;
                    bareWall = seconds(measuring);
                }
        }
        const double wall = seconds(Clock::now() - wallStart - measuring);
        const double game = engine.time() - gameStart;
        const auto& r = autoplay.results().at(0);
        if (!r.cleared) state.SkipWithError(game::autopilot::formatResult(r).c_str());

        const double gamePerWall = game / wall;
        const double barePerWall = bareSteps > 0 ? double(bareSteps) * eng::Engine::kFixedStep / bareWall : 0;
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        state.counters["game_s"] = game;
        state.counters["x_real_time"] = gamePerWall;
        state.counters["bare_physics_x_real_time"] = barePerWall;
        state.counters["game_on_top_of_physics_%"] = barePerWall > 0 ? (barePerWall / gamePerWall - 1) * 100 : 0;
        state.counters["peak_MB"] = double(use.ru_maxrss) / 1024.0;
        state.counters["satisfaction"] = r.satisfaction;
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_Level15Autoplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
