// A steady frame of the running game on a full board: every line of the largest board (level 30)
// and of level 12 with a settled chain, beside the same boards empty. Counts heap allocations per
// frame (the target is none) and the frame's CPU time with the null renderer, which builds the
// same batches as the GPU backend. bench_render_board times the same boards on the GPU backend.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCount.h"
#include "ChainBoardBench.h"
#include "render/RenderSystem.h"

namespace {

void BM_SteadyFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool ropes = state.range(1) != 0;
    bench::BoardScene board(level, ropes);
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        board.engine.Frame(bench::kDt);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    const rb::RenderStats& s = board.engine.GetSystem<rb::RenderSystem>().stats();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["lines"] = board.lines;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["renderers"] = s.renderers;
    state.SetLabel("level " + std::to_string(level) + (ropes ? ", a chain on every line" : ", empty"));
}
BENCHMARK(BM_SteadyFrame)
    ->Args({30, 1})
    ->Args({30, 0})
    ->Args({12, 1})
    ->Args({12, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
