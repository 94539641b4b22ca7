// Frame time of the level in a window at 1280x720, at quality levels 0 and
// 4, each frame paired with a bare clear-and-swap right after it. Targets:
// quality 0 at most 16.7 ms, quality 4 at most 33 ms; the CPU time of all
// threads per frame at most 15 ms and 50 ms; the same on level 15 with its
// traffic (the busiest streets), once the cars and people round the bus
// have come.
//
// Run it on a display, or as CI does on a virtual one with two rasteriser
// threads (LP_NUM_THREADS=2 is set here unless you set it):
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/bench/bench --benchmark_filter=LevelFrame
// TD_BENCH_BUS=B puts bus B in the level instead of the first.
// TD_BENCH_PERF_CTL=FIFO writes "enable"/"disable" round each timed loop, for
//   perf record -D -1 --control fifo:FIFO ... (profiles the timed frames alone).
// Without a display it reports an error and skips.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameSession.h"
#include "app/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/backend/WorldRenderer.h"
#include "game/level/BusRecords.h"
#include "game/driving/CameraViews.h"
#include "game/level/BusColliderController.h"
#include "game/level/GamePlay.h"
#include "game/level/TargetObjectives.h"
#include "game/content/Models.h"
#include "game/state/GameConstantLocal.h"
#include "game/traffic/Traffic.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stage {
    std::string dataDir;
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<app::GameWindow> window;
    bool demo = false;  // the level scene has no 3D view yet: a street of the game's models stands in
    int level = 0;       // the level open now
    bool traffic = true; // and whether its streets are busy
    int firstLevel = 0;  // the one the session opened with

    Stage() {
        setenv("LP_NUM_THREADS", "2", 0);
        char tmpl[] = "/tmp/td-bench-XXXXXX";
        dataDir = mkdtemp(tmpl);
        app::SessionConfig config;
        config.dataDir = dataDir;
        config.assetsDir = TD_SOURCE_DATA_DIR;
        session = std::make_unique<app::GameSession>(config);
        app::WindowOptions o;
        o.window.width = 1280;
        o.window.height = 720;
        o.window.vsync = false;  // measure the work, not the display's rate
        o.audio.enabled = false;
        o.movies = false;
        window = std::make_unique<app::GameWindow>(*session, o);
        if (!window->ok()) return;
        session->start();
        firstLevel = game::GameConstantLocal::LevelId;
        // TD_BENCH_BUS=B drives bus B (the stored choice of a fresh install, bus 0, otherwise).
        if (const char* bus = std::getenv("TD_BENCH_BUS")) session->store().setInt("BusSelected", std::atoi(bus));
        open(firstLevel);
    }
    void open(int number, bool busy = true) {
        eng::Engine& engine = session->engine();
        if (number == level && busy == traffic) return;
        level = number;
        traffic = busy;
        game::GameConstantLocal::LevelId = number;
        game::GameConstantLocal::spawnMovingCars = busy ? 1 : 0;
        engine.loadSceneNow(4);  // the level scene
        window->frame(1.0 / 60.0);
        if (!eng::Camera::main(engine)) {
            demo = true;
            engine.setBuildList({{"Street", [](eng::Scene& s) {
                                      game::models::buildDemoStreet(s, game::busRecords(s.engine()).buses.at(0).model);
                                  }}});
            engine.loadSceneNow(0);
        }
    }
    ~Stage() {
        window.reset();
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::size_t(q * double(v.size() - 1) + 0.5)];
}

// CPU time of the whole process (the rasteriser's threads too), in ms.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Tells a waiting perf (TD_BENCH_PERF_CTL) to start or stop sampling.
void perfControl(const char* what) {
    static const char* fifo = std::getenv("TD_BENCH_PERF_CTL");
    if (!fifo) return;
    if (std::FILE* f = std::fopen(fifo, "w")) {
        std::fprintf(f, "%s\n", what);
        std::fclose(f);
    }
}

template <class F>
double timeMs(F&& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void LevelFrame(benchmark::State& state) {
    Stage& s = stage();
    if (!s.window || !s.window->ok()) {
        state.SkipWithError("no window: run under xvfb-run (or on a desktop)");
        return;
    }
    const int quality = int(state.range(0));
    const bool driving = state.range(1) != 0;
    const int level = int(state.range(2));
    const bool traffic = state.range(3) != 0;
    if (level > 0 && !s.demo) {
        s.open(level, traffic);
        if (auto* gp = s.session->engine().findObjectOfType<game::GamePlay>(); gp && gp->missionScreen &&
                                                                               gp->missionScreen->activeSelf())
            gp->onClickObjectiveok();
        for (int i = 0; i < 180; ++i) s.window->frame(1.0 / 60.0);  // three seconds: the streets fill
    }
    if (driving)
        if (auto* gp = s.session->engine().findObjectOfType<game::GamePlay>(); gp && gp->missionScreen &&
                                                                               gp->missionScreen->activeSelf())
            gp->onClickObjectiveok();  // the objectives card closed: the view while driving
    s.session->engine().system<eng::QualitySettings>().set(quality, true);
    for (int i = 0; i < 30; ++i) s.window->frame(1.0 / 60.0);  // buffers, shaders and textures settle

    // Each frame is followed by a bare clear-and-swap, so both see the same
    // machine at the same moment; the ratio is taken pair by pair.
    std::vector<double> frames, bare, ratios, cpuFrames, cpuBare;
    perfControl("enable");
    for (auto _ : state) {
        const double c0 = cpuMs();
        const double ms = timeMs([&] { s.window->frame(1.0 / 60.0); });
        const double c1 = cpuMs();
        const double b = timeMs([&] { s.window->clearAndSwap(); });
        const double c2 = cpuMs();
        frames.push_back(ms);
        bare.push_back(b);
        ratios.push_back(b > 0 ? ms / b : 0.0);
        cpuFrames.push_back(c1 - c0);
        cpuBare.push_back(c2 - c1);
        state.SetIterationTime(ms / 1000.0);
    }
    perfControl("disable");
    state.counters["median_ms"] = quantile(frames, 0.5);
    state.counters["p25_ms"] = quantile(frames, 0.25);
    state.counters["p75_ms"] = quantile(frames, 0.75);
    state.counters["bare_ms"] = quantile(bare, 0.5);
    state.counters["ratio"] = quantile(ratios, 0.5);
    state.counters["ratio_p25"] = quantile(ratios, 0.25);
    state.counters["ratio_p75"] = quantile(ratios, 0.75);
    // The work behind a frame on every thread: steadier than the wall clock
    // on a busy machine, and twice the frame when both rasteriser threads
    // are busy throughout.
    state.counters["cpu_ms"] = quantile(cpuFrames, 0.5);
    state.counters["cpu_p25_ms"] = quantile(cpuFrames, 0.25);
    state.counters["cpu_p75_ms"] = quantile(cpuFrames, 0.75);
    state.counters["bare_cpu_ms"] = quantile(cpuBare, 0.5);
    state.counters["draws"] = double(s.window->world().stats().drawCalls);
    state.counters["triangles"] = double(s.window->world().stats().triangles);
    state.counters["instances"] = double(s.window->world().stats().instancesDrawn);
    if (const auto* streets = s.session->engine().findObjectOfType<game::Traffic>()) {
        state.counters["cars"] = streets->cars;
        state.counters["people"] = streets->pedestrians;
    }
    std::string label = quality == 0 ? "targets <= 16.7 ms, cpu <= 15 ms" : "targets <= 33 ms, cpu <= 50 ms";
    label += level > 0 ? "; level " + std::to_string(level) + (traffic ? " with its traffic" : " with empty streets")
                       : driving ? "; driving" : "; objectives card up";
    if (s.demo) label += "; demo street (the level scene has no 3D view yet)";
    state.SetLabel(label);
}
// Second argument: 0 the level as it opens (the objectives card up), 1 once
// the card is closed and the bus is driven. Third: 0 the level the session
// opened with, else that level, its card closed and its traffic arrived;
// fourth: that level's streets busy (1) or empty (spawnMovingCars 0), for
// what the traffic costs (run the two alternately: --benchmark_filter=
// 'LevelFrame/4/1/15/1' then '.../15/0', and again).
BENCHMARK(LevelFrame)
    ->Args({0, 0, 0, 1})
    ->Args({4, 0, 0, 1})
    ->Args({0, 1, 0, 1})
    ->Args({4, 1, 0, 1})
    ->Args({0, 1, 15, 1})
    ->Args({4, 1, 15, 1})
    ->Args({0, 1, 15, 0})
    ->Args({4, 1, 15, 0})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same frames in each driving view, and in a stop's boarding shot (the
// cut-scene camera on the door, the passengers walking in): 0 chase, 1 high
// chase, 2 the driver's seat with its two mirrors, 3 the boarding shot. The
// same targets as LevelFrame.
void LevelView(benchmark::State& state) {
    Stage& s = stage();
    if (!s.window || !s.window->ok() || s.demo) {
        state.SkipWithError("no window or no level scene: run under xvfb-run (or on a desktop)");
        return;
    }
    eng::Engine& engine = s.session->engine();
    const int quality = int(state.range(0));
    const int view = int(state.range(1));
    game::GameConstantLocal::LevelId = s.level = s.firstLevel;
    game::GameConstantLocal::spawnMovingCars = s.traffic = true;
    engine.loadSceneNow(4);  // afresh: the boarding shot leaves the first stop served
    s.window->frame(1.0 / 60.0);
    auto* gp = engine.findObjectOfType<game::GamePlay>();
    if (!gp) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    gp->onClickObjectiveok();
    engine.system<eng::QualitySettings>().set(quality, true);
    for (int i = 0; i < 30; ++i) s.window->frame(1.0 / 60.0);
    if (view < game::CameraViews::kViews) {
        if (gp->cameraViews) gp->cameraViews->show(view);
    } else {
        // Into the first stop's bay, as the scenario runner's teleport does,
        // then on to the boarding shot with the picture clear of its fade.
        eng::GameObject* bus = gp->vehicleManager->child(0);
        eng::Transform* stand = gp->targetObjectiveScript->Objective();
        auto* bcc = bus->getComponent<game::BusColliderController>();
        bus->transform().setPosition(stand->position());
        bus->transform().setRotation(stand->rotation());
        for (int i = 0; i < 60 * 20 && !(bcc->busPassengersViewCam && bcc->busPassengersViewCam->enabled()); ++i)
            s.window->frame(1.0 / 60.0);
        for (int i = 0; i < 54; ++i) s.window->frame(1.0 / 60.0);  // the fade clears
    }
    for (int i = 0; i < 10; ++i) s.window->frame(1.0 / 60.0);

    std::vector<double> frames;
    const double cpu0 = cpuMs();
    perfControl("enable");
    for (auto _ : state) {
        double ms = timeMs([&] { s.window->frame(1.0 / 60.0); });
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    perfControl("disable");
    state.counters["median_ms"] = quantile(frames, 0.5);
    state.counters["cpu_ms"] = frames.empty() ? 0.0 : (cpuMs() - cpu0) / double(frames.size());
    state.counters["draws"] = double(s.window->world().stats().drawCalls);
    state.counters["triangles"] = double(s.window->world().stats().triangles);
    static const char* names[] = {"chase", "high chase", "driver's seat and mirrors", "boarding shot"};
    state.SetLabel(std::string(quality == 0 ? "target <= 16.7 ms" : "target <= 33 ms") + "; " + names[view]);
    if (gp->cameraViews) gp->cameraViews->show(0);
}
// Boarding: 60 frames, from the clear picture to the next fade.
BENCHMARK(LevelView)
    ->ArgsProduct({{0, 4}, {0, 1, 2}})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LevelView)->Args({0, 3})->Args({4, 3})->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
