// simulate's speed: matches per second on the shipped 5 x 5 board (level 12: 5 x 5 squares, chain
// ropes), for each policy; and on level 5 (5 x 5 poles, 4 x 4 squares) with the greedy policy. The
// target is 200 matches per second on one core. items_per_second is matches per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/Core.h"
#include "sim/Harness.h"
#include "sim/LevelList.h"
#include "sim/Simulate.h"

namespace {

constexpr int kMatchesPerIteration = 20;

void BM_SimulateFiveByFive(benchmark::State& state) {
    rb::Log::SetMinLevel(rb::LogLevel::Error);
    const int level = static_cast<int>(state.range(0));
    const auto policy = static_cast<sim::PolicyKind>(state.range(1));
    sim::TrimmedGameData data;
    const std::filesystem::path source = std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data";
    if (std::string error = data.Make(source, level); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    sim::Harness harness;
    sim::HarnessOptions o;
    o.gameData = data.dir().empty() ? source : data.dir();
    o.readOnlySettings = true;
    if (std::string error = harness.Init(o); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    uint32_t seed = 1;
    int64_t matches = 0;
    for (auto _ : state) {
        sim::SimulateOptions so;
        so.level = level;
        so.matches = kMatchesPerIteration;
        so.policy = policy;
        so.seed = seed++;
        const sim::SimulateResult r = sim::Simulate(harness, so);
        if (!r.error.empty()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        matches += r.matches;
        benchmark::DoNotOptimize(r.wins);
    }
    state.SetItemsProcessed(matches);
    state.SetLabel("level " + std::to_string(level) + ", " + sim::PolicyName(policy));
}

BENCHMARK(BM_SimulateFiveByFive)
    ->Args({12, static_cast<int>(sim::PolicyKind::Random)})
    ->Args({12, static_cast<int>(sim::PolicyKind::Greedy)})
    ->Args({12, static_cast<int>(sim::PolicyKind::Cautious)})
    ->Args({5, static_cast<int>(sim::PolicyKind::Greedy)})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
