/*
 * Runs one engine: the frame loop, the systems hooked into it and the switch between scenes.
 * SortSystems turns the owned systems into a sorted list and one list per phase, and Frame walks
 * those around the scene's own updates. A load requested during a frame is only noted and carried
 * out after cleanup, so the phases of that frame work on the same scene. The static `current` is
 * set to this engine while it runs and restored afterwards.
 */
#include "core/Engine.h"

#include <algorithm>

#include "core/Log.h"

namespace rb {
namespace {
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Engine::Engine() : scene(std::make_unique<Scene>(*this, "")) {
    previousCurrent = current;
    current = this;
}

Engine::~Engine() {
    // Components may reach the engine while they are destroyed.
    Engine* saved = current;
    current = this;
    // The scene goes before the systems, so a component being destroyed can still reach them.
    scene->Clear();
    scene.reset();
    systems.clear();
    systemSlots.clear();
    // The engine before this one takes over only if this one was current.
    current = saved == this ? previousCurrent : saved;
}

size_t Engine::NextSystemId() {
    static size_t next = 0;
    return next++;
}

void Engine::SortSystems() {
    ordered.clear();
    for (auto& s : systems) ordered.push_back(s.get());
    // Stable, so systems of equal Order() run in the order they were created.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
    for (unsigned p = 0; p < kPhaseCount; ++p) {
        phaseSystems[p].clear();
        for (EngineSystem* s : ordered)
            if (s->phases & (1u << p)) phaseSystems[p].push_back(s);
    }
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!builders.count(name)) {
        Log::Error("core", "no scene named \"" + name + "\"");
        return;
    }
    if (inFrame)
        pendingLoad = name;
    else
        SwitchScene(name);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, int frames) {
    auto op = std::make_shared<AsyncOperation>();
    if (!builders.count(name)) {
        Log::Error("core", "no scene named \"" + name + "\"");
        // Already finished, so a caller that waits on it is not left waiting.
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    asyncOp = op;
    asyncName = name;
    asyncFrames = std::max(1, frames);
    asyncFramesDone = 0;
    return op;
}

// By value: a callback that calls LoadSceneAsync may overwrite asyncName, which Frame passes in.
void Engine::SwitchScene(std::string name) {
    Engine* saved = current;
    current = this;
    for (auto* s : ordered) s->OnSceneUnload(*scene);
    scene->Clear();
    // The new scene reuses the old one's (now empty) lists: a reload of the same scene then grows none.
    auto next = std::make_unique<Scene>(*this, name);
    next->TakeStorage(*scene);
    scene = std::move(next);
    scene->BeginBuild();
    builders[name](*scene);
    scene->FinishBuild();
    for (auto* s : ordered) s->OnSceneLoaded(*scene);
    current = saved;
}

void Engine::Frame(float dt) {
    Engine* saved = current;
    current = this;
    inFrame = true;
    if (dt < 0) dt = 0;

    // 1. time
    clock.unscaledDeltaTime = dt;
    clock.deltaTime = dt * clock.timeScale;
    clock.time += clock.deltaTime;
    clock.unscaledTime += dt;
    clock.frameCount++;

    // 2. input
    for (size_t i = 0; i < phaseSystems[kInput].size(); ++i) phaseSystems[kInput][i]->OnInput();

    // 3. fixed steps, on scaled time; deltaTime reads as the fixed step inside them
    fixedAccumulator += clock.deltaTime;
    int steps = 0;
    const float frameDelta = clock.deltaTime;
    while (fixedAccumulator >= clock.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator -= clock.fixedDeltaTime;
        ++steps;
        clock.deltaTime = clock.fixedDeltaTime;
        scene->FixedUpdate();
        // By index: a hook may create a system, and SortSystems then refills this list.
        for (size_t i = 0; i < phaseSystems[kFixedStep].size(); ++i)
            phaseSystems[kFixedStep][i]->OnFixedStep(clock.fixedDeltaTime);
    }
    // At the cap the backlog is dropped, not carried over: with a 0.02 s step, a 0.5 s frame
    // simulates 0.16 s and loses the rest.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator = 0;
    clock.deltaTime = frameDelta;

    // 4. start and update
    scene->StartPending();
    scene->Update();
    // 5. routines
    for (size_t i = 0; i < phaseSystems[kRoutines].size(); ++i) phaseSystems[kRoutines][i]->OnRoutines();
    // 6. tweens
    for (size_t i = 0; i < phaseSystems[kTweens].size(); ++i) phaseSystems[kTweens][i]->OnTweens();
    // 7. late update, render
    scene->LateUpdate();
    for (size_t i = 0; i < phaseSystems[kRender].size(); ++i) phaseSystems[kRender][i]->OnRender();
    // 8. end of frame
    for (size_t i = 0; i < phaseSystems[kEndOfFrame].size(); ++i)
        phaseSystems[kEndOfFrame][i]->OnEndOfFrame();
    // 9. cleanup and scene changes
    scene->FlushDestroyed();
    inFrame = false;
    if (!pendingLoad.empty()) {
        std::string name = std::move(pendingLoad);
        pendingLoad.clear();
        SwitchScene(name);
    }
    if (asyncOp) {
        ++asyncFramesDone;
        if (asyncFramesDone >= asyncFrames) {
            // Taken out before the switch, so an async load requested while the new scene is built
            // keeps its own operation.
            auto op = std::move(asyncOp);
            asyncOp.reset();
            SwitchScene(asyncName);
            op->progress = 1;
            op->isDone = true;
        } else {
            // With 3 frames this reads 0.3, then 0.6; it becomes 1 only after the switch.
            asyncOp->progress = 0.9f * static_cast<float>(asyncFramesDone) / static_cast<float>(asyncFrames);
        }
    }
    current = saved;
}

}  // namespace rb
