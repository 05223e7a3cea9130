#pragma once
// Scene: owns every game object of one loaded level or screen, and runs the per-frame component
// calls. Objects are created active; templates are inactive-to-the-world trees that Instantiate
// copies. Destroy is deferred to the end of the frame.
//
// While a scene is being built (`building` is true, inside a scene builder) components are added
// without waking; the scene wakes every object in hierarchy order when the build finishes, so that
// builders can set fields after AddComponent the way scene data is set before the engine runs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameObject.h"

namespace rb {

class Engine;

class Scene {
  public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    Engine& engine() const { return *eng; }
    bool building() const { return isBuilding; }

    // The name is made once, in the new object: a view or a literal is copied straight into it and
    // a string handed over is moved there (scene builders make hundreds of named objects a load).
    GameObject& CreateGameObject(std::string_view name, Transform* parent = nullptr);
    GameObject& CreateGameObject(const char* name, Transform* parent = nullptr) {
        return CreateGameObject(std::string_view(name), parent);
    }
    GameObject& CreateGameObject(std::string&& name, Transform* parent = nullptr);
    // A template root: its tree is never awake or updated; Instantiate copies it.
    GameObject& CreateTemplate(std::string_view name);

    // Copies `original` (a template or a live object) with every component. The copy is parented to
    // `parent` keeping its local values; when it ends up active in the hierarchy it wakes and
    // enables before this returns.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    template <class T>
    T& Instantiate(const T& originalComponent, Transform* parent = nullptr) {
        GameObject& copy = Instantiate(originalComponent.gameObject(), parent);
        return *copy.GetComponent<T>();
    }
    // Makes the template tree of `templateRoot` (a root made by CreateTemplate) live under `parent`,
    // as Instantiate would have copied it, without the copy: for a template built only to be used
    // once, which then is gone. The objects keep their order, local values and references; their
    // components join the frame in hierarchy order, as a copy's would; the root keeps its own
    // active flag, and wakes before this returns when it ends up active in the hierarchy.
    GameObject& Adopt(GameObject& templateRoot, Transform* parent = nullptr);

    // Deferred: the object (and its children) or component goes at the end of the frame.
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* go);

    // Lookups over live (non-template) objects.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : Roots())
            if (!root->isTemplate())
                if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : Roots())
            if (!root->isTemplate())
                for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    // Calls f(T*) for every T that FindObjectsOfType finds, in the same order, until f returns
    // false; no list is made (for per-frame searches).
    template <class T, class F>
    void ForEachObjectOfType(F&& f, bool includeInactive = false) const {
        bool more = true;
        for (GameObject* root : rootOrder)
            if (more && !root->isTemplate())
                root->ForEachComponentInChildren<T>(
                    [&](T* t) {
                        more = f(t);
                        return more;
                    },
                    includeInactive);
    }
    // The root objects in order, without a copy; not to be kept across a change of the scene.
    const std::vector<GameObject*>& RootsView() const { return rootOrder; }
    // An active object by name, or nullptr.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return objects.size(); }

    // Frame phases (called by Engine::Frame).
    void StartPending();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void FlushDestroyed();
    // Ends a build: wakes every object in hierarchy order.
    void FinishBuild();
    void BeginBuild() { isBuilding = true; }
    // Makes more objects under `root` the way a scene build makes its own: while `make` runs,
    // components are added without waking, so that it may set their fields after AddComponent;
    // then, when `root` is active, the new objects wake in hierarchy order, as a subtree made with
    // the scene wakes when it is first shown. `make` only creates objects under `root` and sets
    // them up (an object switched on elsewhere meanwhile would read as inactive). Inside a scene
    // build, the build's own wake-up does the waking.
    void BuildUnder(GameObject& root, const std::function<void()>& make);
    // Destroys every object now (scene unload).
    void Clear();
    // Takes over the storage of the lists of `cleared` (a scene left empty by Clear) when this scene
    // has nothing yet, so that a scene built after it grows none of them again.
    void TakeStorage(Scene& cleared);

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void Register(Component& c) {
        // A component with neither Start nor a frame call of its own takes no part in the frame: it
        // counts as started once enabled (GameObject::WakeComponent).
        if (c.baseOnlyPhases == Component::kInert) return;
        c.order = ++registered;
        starting.push_back(&c);
        if (!(c.baseOnlyPhases & Component::kIdleUpdate)) updating.list.push_back(&c);
        if (!(c.baseOnlyPhases & Component::kIdleLateUpdate)) lateUpdating.list.push_back(&c);
        if (!(c.baseOnlyPhases & Component::kIdleFixedUpdate)) fixedUpdating.list.push_back(&c);
    }
    // The components with work in one frame call, in creation order. A started component that is
    // not enabled leaves the list (it is parked) and comes back at its place when it is enabled
    // again, so that a pass walks no disabled renderers; coming back during a pass it lands behind
    // the pass when it is older than the component being called (as it would not have been called
    // in this pass) and ahead of it otherwise (it is called in this pass, as it would have been).
    struct Pass {
        std::vector<Component*> list;
        bool running = false;
        size_t cursor = 0, kept = 0;
        unsigned long long cursorOrder = 0;
    };
    // Puts a parked component back into its passes (GameObject::WakeComponent, on enabling).
    void Unpark(Component& c);
    static void Insert(Pass& pass, Component& c);
    // Runs one per-frame call over the pass, dropping entries of destroyed components and of
    // components whose call turned out to be the empty base one, and parking disabled ones.
    template <void (Component::*Call)(), unsigned char IdleBit>
    void RunPhase(Pass& pass);
    static bool Runnable(const Component& c) { return c.didStart && c.enableCalled && !c.pendingDestroy; }
    template <class Name>
    GameObject& CreateObject(Name&& name, Transform* parent, bool active);
    void DestroyNow(GameObject& go);
    GameObject& CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                          std::vector<GameObject*>& made);
    // Sizes the map and the list of made objects for a copy of `original`'s tree.
    static void PrepareClone(const GameObject& original, CloneMap& map, std::vector<GameObject*>& made);
    // Both Instantiate calls: the copy, placed at `position`/`rotation` when given.
    GameObject& Copy(const GameObject& original, Transform* parent, const Vec3* position,
                     const Quat* rotation);

    Engine* eng;
    std::string sceneName;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> rootOrder;
    // Components in creation order, one list per frame call: those not started yet, and those with
    // work in Update, LateUpdate and FixedUpdate. Destruction leaves a null entry that the next pass
    // over the list removes, so that a destruction during a pass never shifts it.
    std::vector<Component*> starting;
    // Components enabled before their Start ran, counted by GameObject::WakeComponent (the only way a
    // listed component becomes startable), and the count the last start pass began with: a frame in
    // which none became startable skips the pass over `starting`.
    unsigned long long becameStartable = 0, startableSeen = 0;
    Pass updating, lateUpdating, fixedUpdating;
    unsigned long long registered = 0;
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    bool isBuilding = false;
    bool iterating = false;
    // The map and the list of made objects of the copy in progress, kept between copies so that a
    // copy of a small tree (a spray, a pooled effect) makes and clears no table of its own.
    CloneMap copyMap;
    std::vector<GameObject*> copyMade;
    bool copying = false;
};

}  // namespace rb
