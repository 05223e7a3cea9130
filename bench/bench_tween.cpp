// Tween stepping cost: 500 running tweens advanced once per frame, and the allocations made while
// they step (expected 0: records are pooled and stepping only writes values). Also the cost of a
// whole frame with those tweens, of creating short moves once the pool is warm, and of the pulse
// sequences a capture starts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCount.h"
#include "core/Core.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct World {
    rb::Engine engine;
    std::vector<rb::Transform*> transforms;
    std::vector<float> values;
    explicit World(int n) : values(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i)
            transforms.push_back(&engine.ActiveScene().CreateGameObject("tweened").transform());
    }
};

// 500 endless moves.
void AddMoves(World& w) {
    for (size_t i = 0; i < w.transforms.size(); ++i)
        rb::DOMove(*w.transforms[i], rb::Vec3{10, 0, static_cast<float>(i)}, 1.0f)
            .SetEase(rb::Ease::InOutSine)
            .SetLoops(-1, rb::LoopType::Yoyo);
}

// 500 tweens of mixed kinds: 200 moves, 100 rotations, 100 generic floats, 50 sequences of two scales.
void AddMixed(World& w) {
    size_t i = 0;
    for (; i < 200; ++i)
        rb::DOLocalMove(*w.transforms[i], {1, 2, 3}, 0.7f).SetLoops(-1).SetEase(rb::Ease::OutBack);
    for (; i < 300; ++i) rb::DORotate(*w.transforms[i], {0, 180, 0}, 1.3f).SetLoops(-1, rb::LoopType::Yoyo);
    for (; i < 400; ++i) {
        float* v = &w.values[i];
        rb::DOTween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.9f)
            .SetLoops(-1)
            .SetEase(rb::Ease::OutElastic);
    }
    for (; i < 450; ++i) {
        rb::Sequence s = rb::DOTween::Sequence();
        s.Append(rb::DOScale(*w.transforms[i], 1.5f, 0.3f))
            .Append(rb::DOScale(*w.transforms[i], 1.0f, 0.3f))
            .SetLoops(-1);
    }
}

template <void (*Setup)(World&)>
void BM_StepTweens(benchmark::State& state) {
    World w(500);
    Setup(w);
    w.engine.Frame(kDt);  // first updates; sets the frame delta that OnTweens reads
    w.engine.Frame(kDt);
    rb::TweenManager& m = rb::TweenManager::Get();
    const long before = gAllocations.load();
    for (auto _ : state) {
        m.OnTweens();
        benchmark::DoNotOptimize(w.transforms[0]->localPosition());
    }
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["top_level_tweens"] = rb::DOTween::TotalPlayingTweens();
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK_TEMPLATE(BM_StepTweens, AddMoves)->Name("BM_Step500Moves")->Unit(benchmark::kNanosecond);
BENCHMARK_TEMPLATE(BM_StepTweens, AddMixed)->Name("BM_Step500Mixed")->Unit(benchmark::kNanosecond);

// A whole engine frame of a scene whose 500 objects all have a running move.
void BM_FrameWith500Moves(benchmark::State& state) {
    World w(500);
    AddMoves(w);
    w.engine.Frame(kDt);
    const long before = gAllocations.load();
    for (auto _ : state) w.engine.Frame(kDt);
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWith500Moves)->Unit(benchmark::kNanosecond);

// 50 moves created, run to their end and recycled per iteration; the pool is warm after the first.
void BM_CreateAndFinish50Moves(benchmark::State& state) {
    World w(50);
    w.engine.Frame(kDt);
    const long before = gAllocations.load();
    for (auto _ : state) {
        for (rb::Transform* t : w.transforms) rb::DOMove(*t, {1, 1, 1}, 0.0f);
        w.engine.Frame(kDt);
    }
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_tween"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations() * 50));
    state.counters["pool"] = static_cast<double>(rb::TweenManager::Get().PoolSize());
}
BENCHMARK(BM_CreateAndFinish50Moves)->Unit(benchmark::kNanosecond);

// The pulse a capture gives each corner pole, 50 at once: a kill of the pole's tweens, a sequence
// of two eased scales (made, stepped to its end in frames of 0.1 s, recycled) per iteration.
void BM_PolePulses50(benchmark::State& state) {
    World w(50);
    w.engine.Frame(kDt);
    const long before = gAllocations.load();
    for (auto _ : state) {
        for (rb::Transform* t : w.transforms) {
            rb::DOKill(*t, false);
            rb::Sequence seq = rb::DOTween::Sequence();
            seq.Append(rb::DOScale(*t, 1.5f, 0.3f).SetEase(rb::Ease::OutSine));
            seq.Append(rb::DOScale(*t, 1.0f, 0.3f).SetEase(rb::Ease::OutSine));
            seq.Play();
        }
        for (int f = 0; f < 8; ++f) w.engine.Frame(0.1f);
    }
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_pulse"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations() * 50));
    state.counters["top_level_tweens"] = rb::DOTween::TotalPlayingTweens();
}
BENCHMARK(BM_PolePulses50)->Unit(benchmark::kMicrosecond);

}  // namespace
