// One frame of a busy scene: 2,000 active objects with a component each, 500 routines waiting on game
// time and 500 running tweens. Also counts allocations while routines wake and tweens step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCount.h"
#include "core/Core.h"
#include "routine/Behaviour.h"
#include "tween/Tween.h"

namespace {

class Spinner : public rb::Script<Spinner> {
  public:
    float angle = 0;
    void Update() override { angle += rb::Time::deltaTime(); }
    rb::Routine Tick() {
        // The loop never exits, so a started routine lasts the whole run. At 1/60 s a frame, a
        // 0.05 s wait spans about three frames, and routines started together wake together, so
        // their cost falls on some frames and not on others.
        for (;;) {
            co_await rb::WaitForSeconds(0.05f);
            ++ticks;
        }
    }
    int ticks = 0;
};

void BM_Frame(benchmark::State& state) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 2000; ++i) {
        auto& go = scene.CreateGameObject("o" + std::to_string(i));
        spinners.push_back(&go.AddComponent<Spinner>());
    }
    for (int i = 0; i < 500; ++i)
        spinners[static_cast<size_t>(i)]->StartCoroutine(spinners[static_cast<size_t>(i)]->Tick());
    // The offset puts the tweens on objects 1000 to 1499, apart from the routines on 0 to 499.
    // Endless loops keep them running however many frames are timed.
    for (int i = 0; i < 500; ++i) {
        rb::Transform& t = spinners[static_cast<size_t>(1000 + i)]->transform();
        rb::DOMove(t, rb::Vec3{10, 0, 0}, 1.0f).SetLoops(-1, rb::LoopType::Restart);
    }
    // One untimed frame first keeps first-frame work out of the figures.
    engine.Frame(1.0f / 60.0f);
    long allocationsBefore = 0;
    long frames = 0;
    for (auto _ : state) {
        allocationsBefore = gAllocations.load();
        engine.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(spinners[0]->angle);
        // Overwritten on each pass, so the reported value is the last frame's count, not an
        // average.
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(gAllocations.load() - allocationsBefore));
        ++frames;
    }
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
