#pragma once
// Object pools by name. The scene registers the names of its pools (optionally with a group
// transform that spawned objects hang under when no parent is given); the game then spawns a
// template from a named pool and returns the object to that pool when it is done with it:
//
//   rb::Pools::Register("UIPool", &canvas.transform());        // scene builder
//   rb::GameObject* badge = rb::Pools::Spawn("UIPool", scoreAnimTemplate);
//   ...
//   rb::Pools::Despawn("UIPool", *badge);                      // or DespawnAfter(..., 1.5f)
//
// A named pool keeps one sub-pool per template, created on the first spawn of that template.
// Spawn reuses a despawned copy of the same template, or makes a new one; either way the object
// comes back active, with the template's local position, rotation and scale under the requested
// parent (or the pool's group, or the scene root), and it is in place before its components run:
// a new copy wakes (Awake, OnEnable) only once it is placed, a reused one gets OnEnable again. New
// copies are made under an inactive holder object of the scene ("[pool staging]") so that nothing
// of them runs early. Despawn deactivates the object (OnDisable) and keeps it for reuse where it is
// in the hierarchy; it is moved on its next spawn. An object destroyed by someone else, while
// spawned or while pooled, is dropped from its pool the next time the pool is used.
//
// Unknown pool names are a logged error, never a crash: Spawn returns nullptr and Despawn leaves
// the object as it is. Pools belong to the scene: they are forgotten when the scene unloads, and
// the next scene registers its own.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Math.h"

namespace rb {

class PoolManager final : public EngineSystem {
  public:
    static PoolManager& Get() { return Engine::Current().GetSystem<PoolManager>(); }

    // Makes a pool name known. Registering a known name again only updates its group.
    void Register(const std::string& name, Transform* group = nullptr);
    bool IsRegistered(const std::string& name) const;
    // Registers `name` when needed and prepares the sub-pool of `templ` with `preload` inactive copies.
    bool CreatePool(const std::string& name, const GameObject& templ, int preload = 0);

    // nullptr (and a logged error naming the pool) when the name is not registered.
    GameObject* Spawn(const std::string& name, const GameObject& templ, Transform* parent = nullptr);
    // As above, placed at a world position and rotation.
    GameObject* Spawn(const std::string& name, const GameObject& templ, Vec3 position, Quat rotation,
                      Transform* parent = nullptr);
    // Deactivates a spawned object and keeps it for reuse. False (with a logged error) when the pool
    // is unknown or did not spawn the object; false without an error when it is already despawned or
    // is being destroyed.
    bool Despawn(const std::string& name, GameObject& obj);
    // Despawns after `seconds` of scaled game time. The pool name is looked up when the time is up.
    // If the object is despawned and spawned again meanwhile, the old timer does nothing.
    void DespawnAfter(const std::string& name, GameObject& obj, float seconds);

    bool IsSpawned(const std::string& name, const GameObject& obj) const;
    // Live objects of a named pool that are out (spawned) or waiting for reuse.
    int SpawnedCount(const std::string& name) const;
    int AvailableCount(const std::string& name) const;
    // Forgets every pool and timer (the objects themselves stay in the scene).
    void Clear();

    int Order() const override { return 100; }
    void OnRoutines() override;
    void OnSceneUnload(Scene& scene) override;

  private:
    struct Instance {
        Ref<GameObject> obj;
        bool spawned = false;
        uint64_t serial = 0;  // counts spawns, for timers
    };
    struct TemplatePool {
        const GameObject* key = nullptr;
        Ref<const GameObject> templ;
        std::vector<Instance> instances;
    };
    struct NamedPool {
        std::string name;
        Ref<Transform> group;
        std::vector<TemplatePool> pools;
    };
    struct Timer {
        std::string pool;
        Ref<GameObject> obj;
        uint64_t serial = 0;
        double dueTime = 0;
    };

    NamedPool* FindNamed(const std::string& name);
    const NamedPool* FindNamed(const std::string& name) const;
    NamedPool* RequireNamed(const std::string& name, const char* operation);
    TemplatePool& SubPool(NamedPool& named, const GameObject& templ);
    Instance* FindInstance(NamedPool& named, const GameObject& obj);
    static void Prune(NamedPool& named);
    Transform& Staging();
    GameObject& MakeCopy(const GameObject& templ);
    GameObject* SpawnImpl(const std::string& name, const GameObject& templ, Transform* parent,
                          const Vec3* position, const Quat* rotation);

    std::vector<NamedPool> named;
    std::vector<Timer> timers;
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // The earliest due time of `timers` (kNever when there is none); a frame before it has none due.
    double nextDue = kNever;
    std::vector<Timer> due;   // the timers being run, kept for its storage
    Ref<GameObject> staging;  // inactive holder that new copies are made under
    uint64_t nextSerial = 1;
};

// The current engine's pools, Unity style: Pools::Spawn("UIPool", templ).
struct Pools {
    static void Register(const std::string& name, Transform* group = nullptr) {
        PoolManager::Get().Register(name, group);
    }
    static bool IsRegistered(const std::string& name) { return PoolManager::Get().IsRegistered(name); }
    static bool CreatePool(const std::string& name, const GameObject& templ, int preload = 0) {
        return PoolManager::Get().CreatePool(name, templ, preload);
    }
    static GameObject* Spawn(const std::string& poolName, const GameObject& templ,
                             Transform* parent = nullptr) {
        return PoolManager::Get().Spawn(poolName, templ, parent);
    }
    static GameObject* Spawn(const std::string& poolName, const GameObject& templ, Vec3 position,
                             Quat rotation, Transform* parent = nullptr) {
        return PoolManager::Get().Spawn(poolName, templ, position, rotation, parent);
    }
    static bool Despawn(const std::string& poolName, GameObject& obj) {
        return PoolManager::Get().Despawn(poolName, obj);
    }
    static bool Despawn(const std::string& poolName, Transform& t) {
        return PoolManager::Get().Despawn(poolName, t.gameObject());
    }
    static void DespawnAfter(const std::string& poolName, GameObject& obj, float seconds) {
        PoolManager::Get().DespawnAfter(poolName, obj, seconds);
    }
};

}  // namespace rb
