// What the traffic costs: level 15 played by the driver bot headless, with
// the streets busy (spawnMovingCars 1) and empty (0), the two interleaved
// in one run (on, off, on, off, ...) so the machine's mood falls on both
// alike. Reported: game seconds per CPU second of this thread for each,
// and how much more CPU a game second takes with the traffic, the median
// of the pairs and their spread.
// Targets: at least 2,000x real time with the traffic; the traffic with its
// people at most 20 % on top.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/GameSession.h"
#include "bench/BotSession.h"
#include "app/Headless.h"
#include "engine/ui/PointerDispatcher.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/Autoplay.h"
#include "game/state/GameConstantLocal.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Run {
    double game = 0, cpu = 0;
    bool cleared = false;
    double perCpu() const { return cpu > 0 ? game / cpu : 0; }
};

// Level 15 from the mission panel to its end, the bus the command line drives.
Run playLevel15(bool traffic) {
    const app::SessionConfig config = bench::freshBotSession("transit-driver-traffic-bench");
    const std::filesystem::path dir = config.dataDir;
    Run run;
    {
        app::GameSession session(config);
        eng::Engine& engine = session.engine();
        auto& autoplay = bench::addBotSystems(engine);
        session.start();
        game::GameConstantLocal::spawnMovingCars = traffic ? 1 : 0;
        autoplay.start({{15}, -1, 0});
        const double gameStart = engine.time(), cpuStart = cpuSeconds();
        while (!autoplay.done()) engine.frame(app::kHeadlessFrame);
        run.cpu = cpuSeconds() - cpuStart;
        run.game = engine.time() - gameStart;
        run.cleared = !autoplay.results().empty() && autoplay.results().front().cleared;
    }
    game::GameConstantLocal::spawnMovingCars = 1;
    std::filesystem::remove_all(dir);
    return run;
}

void BM_Level15TrafficPaired(benchmark::State& state) {
    const int pairs = int(state.range(0));
    for (auto _ : state) {
        std::vector<double> on, off, cost;
        for (int i = 0; i < pairs; ++i) {
            const Run a = playLevel15(true);
            const Run b = playLevel15(false);
            if (!a.cleared || !b.cleared) state.SkipWithError("the bot did not clear level 15");
            on.push_back(a.perCpu());
            off.push_back(b.perCpu());
            cost.push_back((b.perCpu() / a.perCpu() - 1) * 100);
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        state.counters["x_real_time_traffic"] = median(on);
        state.counters["x_real_time_empty"] = median(off);
        state.counters["traffic_%"] = median(cost);
        state.counters["traffic_%_min"] = *std::min_element(cost.begin(), cost.end());
        state.counters["traffic_%_max"] = *std::max_element(cost.begin(), cost.end());
        state.counters["x_real_time_traffic_min"] = *std::min_element(on.begin(), on.end());
    }
}
BENCHMARK(BM_Level15TrafficPaired)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
