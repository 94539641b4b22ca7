// Building the level scene's city from its data: every box, shelter and
// tree gathered into the collider lists of its block, and (what drawing it
// first costs) merged into the block's meshes. Once per data set: the
// level scene's first load.
#include <benchmark/benchmark.h>

#include "game/level/LevelData.h"
#include "game/scenes/CityBuilder.h"

namespace {

void BM_GenerateCity(benchmark::State& state) {
    const game::LevelContent content = game::loadLevelContent(TD_SOURCE_DATA_DIR);
    const bool meshes = state.range(0) != 0;
    for (auto _ : state) {
        auto city = game::generateCity(content.city);
        if (meshes) benchmark::DoNotOptimize(game::makeCityMeshes(*city));
        benchmark::DoNotOptimize(city);
    }
}
// 0: as a run without a window builds it; 1: with the meshes, as drawn.
BENCHMARK(BM_GenerateCity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
