// The UI hit test (what a touch asks before it reaches the board) over a HUD-sized canvas: a few
// active panels with buttons and labels beside many switched-off panels, as the game's HUD holds
// them: the yes/no answer while the HUD stands still (kept between queries), the same after a
// button moved before each query (the kept targets are made again), and every hit in draw order
// (a full walk, as a press asks for the button under it). Also routine starts: a short routine started and
// run to its end, as each touch and move does, with the allocations it makes (expected 0 once the routine
// frame pool is warm).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCount.h"
#include "core/Core.h"
#include "physics/Screen.h"
#include "routine/Behaviour.h"
#include "routine/RoutineScheduler.h"
#include "ui/Ui.h"

namespace {

rb::RectTransform& Element(rb::Scene& scene, rb::Transform& parent, rb::Vec2 pos, rb::Vec2 size) {
    auto& go = rb::CreateUiObject(scene, "element", &parent);
    auto& rt = *go.GetComponent<rb::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

// `activePanels` panels of 6 buttons with an image and a label each, and `inactivePanels` panels
// of the same make that are switched off.
void BuildHud(rb::Scene& scene, int activePanels, int inactivePanels) {
    auto& canvasObject = scene.CreateGameObject("hud");
    canvasObject.AddComponent<rb::Canvas>();
    for (int p = 0; p < activePanels + inactivePanels; ++p) {
        auto& panel = Element(scene, canvasObject.transform(), {0, -800.0f + 60.0f * static_cast<float>(p)},
                              {1000, 50});
        for (int b = 0; b < 6; ++b) {
            auto& button =
                Element(scene, panel.transform(), {-400.0f + 160.0f * static_cast<float>(b), 0}, {140, 50});
            button.gameObject().AddComponent<rb::Image>();
            button.gameObject().AddComponent<rb::Button>();
            auto& label = Element(scene, button.transform(), {0, 0}, {120, 40});
            label.gameObject().AddComponent<rb::Text>([](rb::Text& t) { t.SetRaycastTarget(false); });
        }
        if (p >= activePanels) panel.gameObject().SetActive(false);
    }
}

// A 1080 x 1920 screen for the length of one benchmark; the default size comes back after it.
struct PhoneScreen {
    PhoneScreen() { rb::Screen::SetSize(1080, 1920); }
    ~PhoneScreen() { rb::Screen::SetSize(rb::Screen::kDefaultWidth, rb::Screen::kDefaultHeight); }
};

// An engine whose scene holds the HUD: 4 active panels and `inactivePanels` switched off.
struct HudBench : PhoneScreen {
    rb::Engine engine;
    float t = 0;
    explicit HudBench(int inactivePanels) { BuildHud(engine.ActiveScene(), 4, inactivePanels); }
    rb::EventSystem& events() { return rb::EventSystem::current(); }
    // The next query's point: steps across the screen's width at mid height.
    rb::Vec2 NextPoint() {
        t += 37;
        return {static_cast<float>(static_cast<int>(t) % 1080), 960};
    }
};

void BM_UiHitTestOnHud(benchmark::State& state) {
    HudBench hud(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(hud.events().IsPointerOverGameObject(hud.NextPoint()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiHitTestOnHud)->Arg(0)->Arg(40);

void BM_UiHitTestAfterAMove(benchmark::State& state) {
    HudBench hud(static_cast<int>(state.range(0)));
    rb::Button* button = nullptr;
    hud.engine.ActiveScene().ForEachObjectOfType<rb::Button>([&](rb::Button* b) {
        button = b;
        return false;
    });
    rb::RectTransform& moved = *button->gameObject().GetComponent<rb::RectTransform>();
    const rb::Vec2 home = moved.anchoredPosition();
    for (auto _ : state) {
        const rb::Vec2 at = hud.NextPoint();
        moved.SetAnchoredPosition({home.x + static_cast<float>(static_cast<int>(hud.t) % 7), home.y});
        benchmark::DoNotOptimize(hud.events().IsPointerOverGameObject(at));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiHitTestAfterAMove)->Arg(0)->Arg(40);

void BM_UiRaycastAllOnHud(benchmark::State& state) {
    HudBench hud(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(hud.events().RaycastAll(hud.NextPoint()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiRaycastAllOnHud)->Arg(0)->Arg(40);

class Mover : public rb::Script<Mover> {
  public:
    int steps = 0;
    rb::Routine Short() {
        ++steps;
        co_await rb::NextFrame();
        ++steps;
        co_await Nested();
    }
    rb::Routine Nested() {
        co_await rb::NextFrame();
        ++steps;
    }
};

void BM_StartAndFinishRoutines(benchmark::State& state) {
    rb::Engine engine;
    Mover& m = engine.ActiveScene().CreateGameObject("mover").AddComponent<Mover>();
    // Warm the pool and the scheduler's records.
    for (int i = 0; i < 16; ++i) m.StartCoroutine(m.Short());
    for (int i = 0; i < 4; ++i) engine.Frame(1.0f / 60.0f);
    const long before = gAllocations.load();
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) m.StartCoroutine(m.Short());
        for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    }
    state.counters["allocs_per_iteration"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_StartAndFinishRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
