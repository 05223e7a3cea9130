// Board construction: waking a level layout (finding poles and areas, working out every area's
// corners and lines) and gathering the board's lines, for the largest shipped layout and for a
// generated 20 x 20 board (target: under 50 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "core/Core.h"
#include "game/board/BoardQueries.h"
#include "game/board/CaptureArea.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/LevelLoader.h"

namespace {

// Instantiates and activates `layout` (which builds its board), gathers its lines, removes it.
size_t BuildOnce(rb::Scene& scene, const rb::GameObject& layout) {
    rb::GameObject& copy = scene.Instantiate(layout);
    // The copy must be active before its areas are queried, because activation is what works out
    // their lines.
    copy.SetActive(true);
    std::vector<AdjacentLines*> lines;
    BoardQueries::GetAllOpenPairs(copy.GetComponent<LevelDetailScript>()->_Areas, lines);
    // Removing the copy at once keeps boards from piling up in the scene over the passes. Only the
    // count is returned, as the gathered pointers must not be used after this.
    scene.DestroyImmediate(&copy);
    return lines.size();
}

void Report(benchmark::State& state, size_t lines, double totalSeconds) {
    state.counters["lines"] = static_cast<double>(lines);
    // Mean time per pass in milliseconds, whatever unit the benchmark prints: 0.5 s over 100
    // iterations gives 5.
    state.counters["ms_per_build"] = 1000.0 * totalSeconds / static_cast<double>(state.iterations());
}

void BM_BuildLargestShippedBoard(benchmark::State& state) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    auto list = LevelLoader::LoadLevelList(
        scene, std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data" / "levels" / "levels.json");
    if (!list.Ok()) {
        state.SkipWithError(list.error.c_str());
        return;
    }
    // The layout with the most lines.
    rb::Transform* largest = nullptr;
    size_t most = 0;
    // Each layout is built once, outside the timing, to count its lines. The strict comparison
    // keeps the earlier layout on a tie.
    for (rb::Transform* t : list.levels) {
        size_t lines = BuildOnce(scene, t->gameObject());
        if (lines > most) most = lines, largest = t;
    }
    state.SetLabel(largest->gameObject().name + ", " + std::to_string(largest->Find("Areas")->childCount()) +
                   " areas");
    size_t lines = 0;
    double total = 0;
    for (auto _ : state) {
        // The span covers all of BuildOnce, so copying the layout and destroying the copy count
        // towards ms_per_build too.
        auto t0 = std::chrono::steady_clock::now();
        lines = BuildOnce(scene, largest->gameObject());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, lines, total);
}
BENCHMARK(BM_BuildLargestShippedBoard)->Unit(benchmark::kMicrosecond);

void BM_BuildGeneratedBoard(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    LevelData d;
    d._Name = "Generated";
    // n areas a side need n + 1 poles a side, 3 units apart: for n = 20, 441 poles around 400
    // areas.
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) d.poles.push_back({c * 3.0f, 0, r * 3.0f});
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            LevelAreaData a;
            // The half step centres an area between its four poles: area (0, 0) lies at 1.5, 1.5,
            // between the poles at 0 and 3. Only the centre is given here; corners and lines are
            // worked out when a copy wakes.
            a.position = {(c + 0.5f) * 3.0f, 0, (r + 0.5f) * 3.0f};
            d.areas.push_back(a);
        }
    // Built once before the loop, so turning the data into a layout is not timed; each pass only
    // copies and wakes the result.
    LevelLoadResult built = LevelLoader::Build(scene, "generated.json", d);
    state.SetLabel(std::to_string(n) + " x " + std::to_string(n) + " areas, target < 50 ms");
    size_t lines = 0;
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        lines = BuildOnce(scene, *built.layout);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, lines, total);
}
BENCHMARK(BM_BuildGeneratedBoard)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
