// Physics queries over a board-sized world: a ground box, a grid of pole capsules and a few
// trigger volumes with falling bodies.
#include <benchmark/benchmark.h>

#include <string>

#include "core/Core.h"
#include "physics/Camera.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"

namespace {

void BuildBoard(rb::Scene& scene, int side) {
    rb::GameObject& ground = scene.CreateGameObject("ground");
    ground.layer = 9;
    ground.AddComponent<rb::BoxCollider>([](rb::BoxCollider& b) { b.size = {100, 1, 100}; });
    ground.transform().SetPosition({0, -0.5f, 0});
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            rb::GameObject& pole = scene.CreateGameObject("pole");
            pole.layer = 8;
            pole.transform().SetPosition({static_cast<float>(x) * 2, 1, static_cast<float>(z) * 2});
            pole.AddComponent<rb::CapsuleCollider>([](rb::CapsuleCollider& c) {
                c.radius = 0.2f;
                c.height = 2;
            });
        }
}

void BM_ScreenPickOnBoard(benchmark::State& state) {
    rb::Engine engine;
    BuildBoard(engine.ActiveScene(), static_cast<int>(state.range(0)));
    rb::GameObject& camObject = engine.ActiveScene().CreateGameObject("camera");
    camObject.transform().SetPosition({5, 20, -10});
    camObject.transform().LookAt({5, 0, 5});
    rb::Camera& cam = camObject.AddComponent<rb::Camera>();
    float t = 0;
    for (auto _ : state) {
        t += 1;
        rb::Ray ray =
            cam.ScreenPointToRay(rb::Vec2{540 + static_cast<float>(static_cast<int>(t) % 200), 960});
        rb::RaycastHit hit;
        benchmark::DoNotOptimize(rb::Physics::Raycast(ray, hit, rb::Physics::kInfinity, (1 << 8) | (1 << 9)));
        benchmark::DoNotOptimize(rb::Physics::OverlapSphere(hit.point, 0.5f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScreenPickOnBoard)->Arg(6)->Arg(12);

// One ray cast through the board from the camera, on poles built as levels build them (a tip with
// the capsule under a holder under the level's "Poles"): with nothing moved between casts, with a
// rope end moved (not under any collider), or with a pole's holder scaled as the game pulses a
// pole (that pole's sphere is made again and moved in the grid).
void BM_RaycastPolesBetweenFrames(benchmark::State& state) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    const int side = static_cast<int>(state.range(0));
    rb::GameObject& level = scene.CreateGameObject("Level");
    rb::GameObject& poles = scene.CreateGameObject("Poles", &level.transform());
    for (int i = 0; i < side * side; ++i) {
        rb::GameObject& holder = scene.CreateGameObject("Pole", &poles.transform());
        holder.transform().SetLocalPosition(
            {static_cast<float>(i % side) * 2, 0, static_cast<float>(i / side) * 2});
        rb::GameObject& tip = scene.CreateGameObject("Tip", &holder.transform());
        tip.layer = 8;
        tip.AddComponent<rb::CapsuleCollider>([](rb::CapsuleCollider& c) {
            c.radius = 0.3f;
            c.height = 1.5f;
            c.center = {0, 0.75f, 0};
        });
    }
    rb::GameObject& rope = scene.CreateGameObject("RopeEnd", &level.transform());
    rb::Transform& pulsed = *poles.transform().GetChild(side + 1);
    rb::GameObject& camObject = scene.CreateGameObject("camera");
    camObject.transform().SetPosition({static_cast<float>(side), 20, -10});
    camObject.transform().LookAt({static_cast<float>(side), 0, static_cast<float>(side)});
    rb::Camera& cam = camObject.AddComponent<rb::Camera>();
    int t = 0;
    for (auto _ : state) {
        ++t;
        if (state.range(1) == 1) rope.transform().SetLocalPosition({static_cast<float>(t % 7), 1, 0});
        if (state.range(1) == 2)
            pulsed.SetLocalScale(rb::Vec3::One() * (1 + 0.01f * static_cast<float>(t % 20)));
        rb::Ray ray = cam.ScreenPointToRay(rb::Vec2{440 + static_cast<float>(t % 200), 900});
        rb::RaycastHit hit;
        benchmark::DoNotOptimize(rb::Physics::Raycast(ray, hit, rb::Physics::kInfinity, 1 << 8));
    }
    state.SetItemsProcessed(state.iterations());
}
// {poles on a side, what changes between casts: 0 nothing, 1 a rope end, 2 a pole's scale}
BENCHMARK(BM_RaycastPolesBetweenFrames)
    ->Args({6, 0})
    ->Args({6, 1})
    ->Args({6, 2})
    ->Args({12, 1})
    ->Args({12, 2});

void BM_FixedStepWithTriggers(benchmark::State& state) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    BuildBoard(scene, static_cast<int>(state.range(0)));
    for (int i = 0; i < 20; ++i) {
        rb::GameObject& coin = scene.CreateGameObject("coin");
        coin.transform().SetPosition({static_cast<float>(i), 1, 3});
        coin.AddComponent<rb::SphereCollider>([](rb::SphereCollider& s) { s.isTrigger = true; });
        rb::GameObject& ball = scene.CreateGameObject("ball");
        ball.transform().SetPosition({static_cast<float>(i), 5, 3});
        ball.AddComponent<rb::SphereCollider>();
        ball.AddComponent<rb::Rigidbody>([](rb::Rigidbody& b) { b.useGravity = false; });
    }
    auto& physics = engine.GetSystem<rb::PhysicsSystem>();
    for (auto _ : state) physics.OnFixedStep(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStepWithTriggers)->Arg(6)->Arg(12);

}  // namespace
