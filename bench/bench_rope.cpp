// The rope solver's cost per frame (one 60 Hz physics step): a full board of 120 settled ropes, all
// asleep, and 10 ropes whose ends are being moved. Ropes are 3 units long (25 particles) between two
// poles, made the way the game makes them. The mesh benchmark adds the tube rebuild of the 10 moving
// ropes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/Core.h"
#include "rope/Rope.h"

namespace {

struct Strand {
    rb::Transform* start = nullptr;
    rb::Transform* end = nullptr;
    rb::RopeActor* actor = nullptr;
    rb::RopeExtrudedRenderer* renderer = nullptr;
    rb::Vec3 endHome;
};

// A rope from `a` to `b` under the solver object: placed at the midpoint, its local x along a -> b.
Strand MakeStrand(rb::Scene& scene, rb::Transform& solver, rb::Vec3 a, rb::Vec3 b,
                  rb::AttachmentType endType) {
    Strand s;
    s.start = &scene.CreateGameObject("pole").transform();
    s.start->SetPosition(a);
    s.end = &scene.CreateGameObject("pole").transform();
    s.end->SetPosition(b);
    s.endHome = b;
    auto& go = scene.CreateGameObject("rope");
    go.transform().SetPosition((a + b) * 0.5f);
    go.transform().SetRotation(rb::Quat::FromToRotation(rb::Vec3::Right(), b - a));
    rb::Vec3 d = (b - a).Normalized();
    auto bp = std::make_shared<rb::RopeBlueprint>();
    const uint32_t filter = rb::MakeFilter(rb::kCollideWithEverything, 0);
    bp->path.AddControlPoint(go.transform().InverseTransformPoint(a), -d, d, rb::Vec3::Up(), 0.1f, 0.1f, 1,
                             filter, rb::Color::White(), "start");
    bp->path.AddControlPoint(go.transform().InverseTransformPoint(b), -d, d, rb::Vec3::Up(), 0.1f, 0.1f, 1,
                             filter, rb::Color::White(), "end");
    bp->path.FlushEvents();
    bp->Generate();
    s.actor = &go.AddComponent<rb::RopeActor>();
    s.renderer = &go.AddComponent<rb::RopeExtrudedRenderer>();
    auto& sa = go.AddComponent<rb::ParticleAttachment>();
    auto& ea = go.AddComponent<rb::ParticleAttachment>();
    s.actor->stretchingScale = 1.05f;
    s.actor->SetRopeBlueprint(bp);
    sa.target = s.start;
    ea.target = s.end;
    sa.particleGroup = bp->groups()[0];
    ea.particleGroup = bp->groups()[1];
    ea.attachmentType = endType;
    go.transform().SetParent(&solver);
    return s;
}

std::vector<Strand> MakeBoard(rb::Engine& engine, int count, rb::AttachmentType endType) {
    rb::Scene& scene = engine.ActiveScene();
    auto& solverGo = scene.CreateGameObject("solver");
    solverGo.AddComponent<rb::RopeSolver>();
    std::vector<Strand> out;
    for (int i = 0; i < count; ++i) {
        float x = static_cast<float>(i % 12) * 3.0f, z = static_cast<float>(i / 12) * 3.0f;
        out.push_back(MakeStrand(scene, solverGo.transform(), {x, 0.6f, z}, {x + 3, 0.6f, z}, endType));
    }
    return out;
}

void BM_SleepingRopes120(benchmark::State& state) {
    rb::Engine engine;
    std::vector<Strand> ropes = MakeBoard(engine, 120, rb::AttachmentType::Static);
    rb::RopeSystem& sys = rb::RopeSystem::Get();
    for (int f = 0; f < 3000 && sys.lastStep().sleeping < 120; ++f) engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        sys.Step(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["sleeping"] = sys.lastStep().sleeping;
    state.counters["simulated"] = sys.lastStep().simulated;
}
BENCHMARK(BM_SleepingRopes120)->Unit(benchmark::kMicrosecond);

void MoveEnds(std::vector<Strand>& ropes, int frame) {
    float a = static_cast<float>(frame) * 0.05f;
    for (Strand& s : ropes)
        s.end->SetPosition(s.endHome + rb::Vec3{0.4f * std::cos(a), 0.3f, 0.4f * std::sin(a)});
}

// Ten ropes whose ends have circled for a second, so that the timed steps start from moving ropes.
struct MovingBoard {
    rb::Engine engine;
    std::vector<Strand> ropes = MakeBoard(engine, 10, rb::AttachmentType::Dynamic);
    rb::RopeSystem& sys = rb::RopeSystem::Get();
    int frame = 0;

    MovingBoard() {
        for (; frame < 60; ++frame) {
            MoveEnds(ropes, frame);
            engine.Frame(1.0f / 60.0f);
        }
    }
    // Moves the ends on and steps the ropes once.
    void Step() {
        MoveEnds(ropes, frame++);
        sys.Step(1.0f / 60.0f);
    }
};

void BM_MovingRopes10(benchmark::State& state) {
    MovingBoard board;
    for (auto _ : state) {
        board.Step();
        benchmark::ClobberMemory();
    }
    state.counters["simulated"] = board.sys.lastStep().simulated;
    state.counters["particles"] = board.ropes.front().actor->activeParticleCount();
}
BENCHMARK(BM_MovingRopes10)->Unit(benchmark::kMicrosecond);

void BM_MovingRopes10WithMeshes(benchmark::State& state) {
    MovingBoard board;
    size_t vertices = 0;
    for (auto _ : state) {
        board.Step();
        vertices = 0;
        for (Strand& s : board.ropes) vertices += s.renderer->BuildMesh().positions.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_MovingRopes10WithMeshes)->Unit(benchmark::kMicrosecond);

}  // namespace
