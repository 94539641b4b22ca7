// The long-run workload: the driver bot plays level 15 from the mission
// panel to the results, headless, as fast as one core allows, with what the
// command line gives it (`--autoplay --level 15 --headless`: the stored bus,
// bus 0 on a fresh install, seed 0). Reported: game seconds per CPU second
// (one core) of the whole game (loading, scripts, UI, the bot, physics);
// beside it, in the same run, game seconds per CPU second spent in Bullet's
// own code (its step, less the engine's code it calls back: the wheel rays);
// the game's cost on top of that; and the process's peak memory.
// Targets: at least 2,500x real time, under 150 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "bench/BotSession.h"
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
        const app::SessionConfig config = bench::freshBotSession("transit-driver-bench");
        const std::filesystem::path dir = config.dataDir;
        app::GameSession session(config);
        eng::Engine& engine = session.engine();
        auto& autoplay = bench::addBotSystems(engine);
        session.start();
        game::autopilot::AutoplayPlan plan;  // as the command line makes it
        plan.levels = {15};
        autoplay.start(plan);

        // The whole game, frame by frame, until the results are in. Bullet's
        // own step is timed inside the run, so the bare physics is the same
        // world doing the same work; its share of the run's steady-clock
        // time is its share of the CPU time (the run is alone on its core).
        eng::PhysicsWorld* world = nullptr;
        double bulletWall = 0, worldWall = 0, layerWall = 0, worldLayerWall = 0, ownWall = 0, worldOwnWall = 0;
        std::size_t objects = 0;
        const double gameStart = engine.time();
        const double cpuStart = cpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        double loadingWall = 0;  // frames that built a scene
        const eng::Scene* shown = nullptr;
        while (!autoplay.done()) {
            const auto f0 = std::chrono::steady_clock::now();
            engine.frame(app::kHeadlessFrame);
            const eng::Scene* nowShown = engine.hasActiveScene() ? &engine.activeScene() : nullptr;
            if (nowShown != shown)
                loadingWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
            shown = nowShown;
            auto* now = engine.hasActiveScene() ? engine.activeScene().findSystem<eng::PhysicsWorld>() : nullptr;
            if (now && now != world) {
                bulletWall += worldWall;
                layerWall += worldLayerWall;
                ownWall += worldOwnWall;
                worldWall = worldLayerWall = worldOwnWall = 0;
                world = now;
                world->setTimeBulletStep(true);
            }
            if (now) {
                worldWall = world->bulletStepSeconds();
                worldLayerWall = world->physicsStepSeconds();
                worldOwnWall = world->ownCodeInBulletStepSeconds();
                objects = std::max(objects, world->collisionObjectCount());
            }
        }
        bulletWall += worldWall;
        layerWall += worldLayerWall;
        ownWall += worldOwnWall;
        bulletWall -= ownWall;  // Bullet's code alone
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
        // The same with the engine's whole physics step (Bullet's, the vehicle
        // and trigger work around it) as the physics.
        state.counters["game_on_top_of_physics_step_%"] = layerWall > 0 ? (wall / layerWall - 1) * 100 : 0;
        // ... and leaving out the frames that built scenes (the city, once).
        state.counters["running_on_top_of_physics_step_%"] =
            layerWall > 0 ? ((wall - loadingWall) / layerWall - 1) * 100 : 0;
        state.counters["loading_%_of_run"] = wall > 0 ? loadingWall / wall * 100 : 0;
        state.counters["collision_objects"] = double(objects);
        state.counters["own_code_in_bullet_step_%"] = layerWall > 0 ? ownWall / wall * 100 : 0;
        state.counters["peak_MB"] = double(use.ru_maxrss) / 1024.0;
        state.counters["satisfaction"] = r.satisfaction;
        std::filesystem::remove_all(dir);
    }
}
// Five runs, for the spread (the machine's speed wanders).
BENCHMARK(BM_Level15Autoplay)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond);

// The same play in a city of 8 x 8 blocks and of 16 x 16 (the level's stops
// lie in the first 8 x 8 either way): the cost that grows with the city
// alone. Whole runs of level 1 by the bot, alternating A B A B, CPU time of
// the frames after the level scene was built and its colliders joined the
// physics (the frame of the load and the next; they are reported apart).
// Target: at most 1.10x.
double runLevelIn(const std::filesystem::path& assets, double& loadCpu) {
    const app::SessionConfig config = bench::freshBotSession("transit-driver-bench-city", assets.string());
    const std::filesystem::path dir = config.dataDir;
    app::GameSession session(config);
    eng::Engine& engine = session.engine();
    auto& autoplay = bench::addBotSystems(engine);
    session.start();
    game::autopilot::AutoplayPlan plan;
    plan.levels = {1};
    autoplay.start(plan);
    double running = 0;
    loadCpu = 0;
    const eng::Scene* shown = nullptr;
    bool joining = false;  // the frame after a load: its first physics step joins the scene's colliders
    while (!autoplay.done()) {
        const double c0 = cpuSeconds();
        engine.frame(app::kHeadlessFrame);
        const double spent = cpuSeconds() - c0;
        const eng::Scene* nowShown = engine.hasActiveScene() ? &engine.activeScene() : nullptr;
        const bool loaded = nowShown != shown;
        (loaded || joining ? loadCpu : running) += spent;
        joining = loaded;
        shown = nowShown;
    }
    std::filesystem::remove_all(dir);
    return autoplay.results().at(0).cleared ? running : -1;
}

void BM_CityGrowth(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path big = fs::temp_directory_path() / "transit-driver-bench-city16";
    fs::remove_all(big);
    fs::create_directories(big);
    for (const auto& e : fs::directory_iterator(TD_SOURCE_DATA_DIR))
        if (e.path().filename() != "city.json") fs::create_symlink(e.path(), big / e.path().filename());
    {
        std::ifstream in(fs::path(TD_SOURCE_DATA_DIR) / "city.json");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string city = ss.str();
        for (const char* key : {"\"blocksEast\": 8", "\"blocksSouth\": 8"}) {
            const auto at = city.find(key);
            if (at == std::string::npos) {
                state.SkipWithError("data/city.json has no 8 x 8 grid to grow");
                return;
            }
            city.replace(at + std::strlen(key) - 1, 1, "16");
        }
        std::ofstream(big / "city.json") << city;
    }
    std::vector<double> small, large, ratio;
    double loadSmall = 0, loadLarge = 0;
    for (auto _ : state) {
        const double a = runLevelIn(TD_SOURCE_DATA_DIR, loadSmall);
        const double b = runLevelIn(big, loadLarge);
        if (a <= 0 || b <= 0) {
            state.SkipWithError("the bot did not clear level 1 in one of the cities");
            break;
        }
        small.push_back(a);
        large.push_back(b);
        ratio.push_back(b / a);
    }
    fs::remove_all(big);
    auto q = [](std::vector<double> v, double at) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::size_t(at * double(v.size() - 1) + 0.5)];
    };
    state.counters["city8_cpu_s"] = q(small, 0.5);
    state.counters["city16_cpu_s"] = q(large, 0.5);
    state.counters["growth"] = q(ratio, 0.5);
    state.counters["growth_min"] = q(ratio, 0.0);
    state.counters["growth_max"] = q(ratio, 1.0);
    state.counters["city8_load_s"] = loadSmall;
    state.counters["city16_load_s"] = loadLarge;
    state.SetLabel("target: growth <= 1.10");
}
BENCHMARK(BM_CityGrowth)->Iterations(7)->Unit(benchmark::kSecond);

}  // namespace
