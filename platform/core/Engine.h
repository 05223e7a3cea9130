#pragma once
// Engine: the frame loop. One Frame(dt) runs these phases, in this order:
//   1. time        scaled delta = dt x time scale; game clock, real clock, frame count
//   2. input       systems publish this frame's pointer and touch state
//   3. fixed steps at the fixed physics rate, on scaled time: components' FixedUpdate, then the
//                  systems' physics work (rope solver, trigger events)
//   4. update      components that have not started get Start; then every Update
//   5. routines    waits on the next frame, on game or real time, or on a condition resume
//   6. tweens      running tweens advance
//   7. late        LateUpdate of every component; then the systems render
//   8. end of frame routines waiting for the end of the frame resume
//   9. cleanup     deferred destruction; a requested scene load or reload happens
// Libraries of the engine layer hook into the phases through EngineSystem objects that they create
// on demand with Engine::GetSystem<T>().
#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Scene.h"
#include "core/Time.h"

namespace rb {

class Engine;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Lower runs first within a phase.
    virtual int Order() const { return 0; }
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*fixedDt*/) {}
    virtual void OnRoutines() {}
    virtual void OnTweens() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // The active scene is about to be destroyed (load or reload).
    virtual void OnSceneUnload(Scene& /*scene*/) {}
    virtual void OnSceneLoaded(Scene& /*scene*/) {}

  private:
    friend class Engine;
    // The frame phases whose hook the system's type overrides (Engine::Phase bits), set when the
    // engine creates it: a phase calls only the systems that have work in it.
    unsigned phases = ~0u;
};

// Background loading: progress runs from 0 to 1 over a few frames, then the scene switches.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
};

class Engine {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running program (the last one constructed that is still alive).
    // Inline: the whole engine layer asks for it many times a frame.
    static Engine& Current() {
        assert(current && "no engine is running");
        return *current;
    }
    static Engine* CurrentOrNull() { return current; }

    void Frame(float dt);

    Scene& ActiveScene() { return *scene; }
    TimeState& Clock() { return clock; }
    const TimeState& Clock() const { return clock; }

    // Scenes by name: a builder fills an empty scene.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders.count(name) != 0; }
    // Loads now (outside of a frame) or at the end of the current frame (inside one).
    void LoadScene(const std::string& name);
    void ReloadScene() { LoadScene(std::string(scene->name())); }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, int frames = 3);
    bool InFrame() const { return inFrame; }

    template <class T>
    T& GetSystem() {
        const size_t id = SystemId<T>();
        if (id < systemSlots.size() && systemSlots[id]) return static_cast<T&>(*systemSlots[id]);
        auto sys = std::make_unique<T>();
        static_cast<EngineSystem&>(*sys).phases = PhasesOf<T>();
        T& ref = *sys;
        if (id >= systemSlots.size()) systemSlots.resize(id + 1, nullptr);
        systemSlots[id] = sys.get();
        systems.push_back(std::move(sys));
        SortSystems();
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        const size_t id = SystemId<T>();
        return id < systemSlots.size() ? static_cast<T*>(systemSlots[id]) : nullptr;
    }

  private:
    enum Phase : unsigned { kInput, kFixedStep, kRoutines, kTweens, kRender, kEndOfFrame, kPhaseCount };
    // The phases whose hook `T` overrides. A hook that cannot be named from here (private,
    // overloaded) counts as overridden, so that it is always called.
    template <class T>
    static constexpr unsigned PhasesOf() {
        unsigned bits = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::OnInput), void (EngineSystem::*)()>; })
            bits |= 1u << kInput;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnFixedStep), void (EngineSystem::*)(float)>;
                      })
            bits |= 1u << kFixedStep;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnRoutines), void (EngineSystem::*)()>;
                      })
            bits |= 1u << kRoutines;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnTweens), void (EngineSystem::*)()>;
                      })
            bits |= 1u << kTweens;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnRender), void (EngineSystem::*)()>;
                      })
            bits |= 1u << kRender;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnEndOfFrame), void (EngineSystem::*)()>;
                      })
            bits |= 1u << kEndOfFrame;
        return bits;
    }
    // A small number per system type, the same in every engine: its slot in `systemSlots`.
    static size_t NextSystemId();
    template <class T>
    static size_t SystemId() {
        static const size_t id = NextSystemId();
        return id;
    }

    inline static Engine* current = nullptr;

    void SortSystems();
    void SwitchScene(std::string name);

    TimeState clock;
    std::unique_ptr<Scene> scene;
    std::map<std::string, SceneBuilder> builders;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::vector<EngineSystem*> ordered;
    // `ordered` split by phase: the systems whose type has work in it, in the same order.
    std::vector<EngineSystem*> phaseSystems[kPhaseCount];
    std::vector<EngineSystem*> systemSlots;  // by SystemId, null for systems not created
    std::string pendingLoad;
    std::shared_ptr<AsyncOperation> asyncOp;
    std::string asyncName;
    int asyncFrames = 0, asyncFramesDone = 0;
    double fixedAccumulator = 0;
    bool inFrame = false;
    Engine* previousCurrent = nullptr;
};

// Shorthands for the current engine's scene.
inline Scene& ActiveScene() {
    return Engine::Current().ActiveScene();
}
inline void Destroy(GameObject* go) {
    if (go) go->scene().Destroy(go);
}
inline void Destroy(Component* c) {
    if (c) c->gameObject().scene().Destroy(c);
}

// Single instance registry: a manager calls RegisterInstance(this) when it wakes; the first one
// wins. The slot reads empty once that instance is destroyed (its scene unloaded).
template <class T>
class SingleInstance {
  public:
    static T* Instance() { return Slot().get(); }

  protected:
    static bool RegisterInstance(T* self) {
        if (Slot()) return false;
        Slot() = Ref<T>(self);
        return true;
    }

  private:
    static Ref<T>& Slot() {
        static Ref<T> slot;
        return slot;
    }
};

}  // namespace rb
