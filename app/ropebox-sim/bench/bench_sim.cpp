// simulate's speed: matches per second on the shipped 5 x 5 board (level 12: 5 x 5 squares, chain
// ropes), for each policy; and on level 5 (5 x 5 poles, 4 x 4 squares) with the greedy policy. The
// target is 3,000 matches per second on one core for level 12 with the random policy.
// items_per_second is matches per second.
//
// BM_SimulateMemory plays 60,000 matches of level 12 (random) in one run, as `simulate` does, and
// reports the resident memory after the first 1,000 and at the end (rss_1k_MB, rss_60k_MB): a long
// run must not grow. It takes about a minute; --benchmark_filter=BM_SimulateFiveByFive leaves it out.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Core.h"
#include "sim/Harness.h"
#include "sim/LevelList.h"
#include "sim/Simulate.h"

namespace {

constexpr int kMatchesPerIteration = 20;

// Resident memory in MB (from /proc/self/statm), or -1.
double ResidentMB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (read != 2) return -1;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A harness on the trimmed data of `level`, or an error.
std::string MakeHarness(int level, sim::TrimmedGameData& data, sim::Harness& harness) {
    const std::filesystem::path source = std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data";
    if (std::string error = data.Make(source, level); !error.empty()) return error;
    sim::HarnessOptions o;
    o.gameData = data.dir().empty() ? source : data.dir();
    o.readOnlySettings = true;
    return harness.Init(o);
}

void BM_SimulateFiveByFive(benchmark::State& state) {
    rb::Log::SetMinLevel(rb::LogLevel::Error);
    const int level = static_cast<int>(state.range(0));
    const auto policy = static_cast<sim::PolicyKind>(state.range(1));
    sim::TrimmedGameData data;
    sim::Harness harness;
    if (std::string error = MakeHarness(level, data, harness); !error.empty()) {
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

void BM_SimulateMemory(benchmark::State& state) {
    rb::Log::SetMinLevel(rb::LogLevel::Error);
    sim::TrimmedGameData data;
    sim::Harness harness;
    if (std::string error = MakeHarness(12, data, harness); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // Two runs on one harness (seeds 1 and 2), as a long tuning session makes them.
        sim::SimulateOptions so;
        so.level = 12;
        so.policy = sim::PolicyKind::Random;
        so.matches = 1000;
        sim::SimulateResult first = sim::Simulate(harness, so);
        const double after1k = ResidentMB();
        so.matches = 59000;
        so.seed = 2;
        sim::SimulateResult rest = sim::Simulate(harness, so);
        const double after60k = ResidentMB();
        if (!first.error.empty() || !rest.error.empty()) {
            state.SkipWithError((first.error + rest.error).c_str());
            return;
        }
        state.counters["rss_1k_MB"] = after1k;
        state.counters["rss_60k_MB"] = after60k;
        state.counters["matches_per_second"] =
            (first.matches + rest.matches) / std::max(1e-9, first.seconds + rest.seconds);
    }
}

BENCHMARK(BM_SimulateFiveByFive)
    ->Args({12, static_cast<int>(sim::PolicyKind::Random)})
    ->Args({12, static_cast<int>(sim::PolicyKind::Greedy)})
    ->Args({12, static_cast<int>(sim::PolicyKind::Cautious)})
    ->Args({5, static_cast<int>(sim::PolicyKind::Greedy)})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SimulateMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
