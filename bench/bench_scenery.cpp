// The game scene's load and first frame on the largest board with each environment group's
// scenery (props placed, meshes made), and the meshes of the props alone: the scenery's share of
// the time to the first frame.
#include <benchmark/benchmark.h>

#include "GameSceneBench.h"
#include "game/levels/EnvManager.h"
#include "game/scene/SceneryMeshes.h"

namespace {

void BM_FirstFrameWithScenery(benchmark::State& state) {
    const int group = static_cast<int>(state.range(0));
    for (auto _ : state) {
        rb::Engine engine;
        bench::RegisterGameScene(engine);
        engine.LoadScene(GameScene::kName);
        if (group > 0) {
            EnvManager::Instance()->_ForceGroup = group;
            FogManager::Instance()->_ForceGroup = group;
            PathManager::Instance()->_ForceGroup = group;
        }
        engine.Frame(bench::kDt);
        benchmark::DoNotOptimize(EnvManager::Instance()->spawned());
    }
}
// 0: the level's own group (the beach on level 30), then the autumn and snow groups.
BENCHMARK(BM_FirstFrameWithScenery)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_PropMeshes(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& kind : SceneryMeshes::Kinds())
            benchmark::DoNotOptimize(SceneryMeshes::Make(kind, {}, 1));
}
BENCHMARK(BM_PropMeshes)->Unit(benchmark::kMillisecond);

}  // namespace
