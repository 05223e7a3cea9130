#include "core/Scene.h"

#include <algorithm>
#include <utility>

#include "core/Engine.h"
#include "core/Log.h"

namespace rb {

Scene::Scene(Engine& engine, std::string name) : eng(&engine), sceneName(std::move(name)) {}

Scene::~Scene() {
    Clear();
}

GameObject& Scene::CreateGameObject(std::string_view name, Transform* parent) {
    return CreateObject(name, parent, true);
}

GameObject& Scene::CreateGameObject(std::string&& name, Transform* parent) {
    return CreateObject(std::move(name), parent, true);
}

template <class Name>
GameObject& Scene::CreateObject(Name&& name, Transform* parent, bool active) {
    auto go = std::make_unique<GameObject>(*this, std::forward<Name>(name));
    GameObject& ref = *go;
    ref.active = active;
    objects.push_back(std::move(go));
    if (parent) {
        ref.templ = parent->gameObject().templ;
        ref.tf->parentTf = parent;
        ref.tf->Changed();
        // Room for a few children at once: most parents of a built scene get two to four, and
        // growing one slot at a time would copy the list for each.
        TransformList& siblings = parent->children;
        if (siblings.size() == siblings.capacity())
            siblings.reserve(std::max<size_t>(4, siblings.size() * 2));
        siblings.push_back(ref.tf);
    } else {
        rootOrder.push_back(&ref);
    }
    // A new object has no children and no component but its transform: its activation is its own
    // flag and its parent's, with no lifecycle call to make (what RefreshActivation would find).
    ref.activeInTree = active && !ref.templ && !isBuilding && (!parent || parent->gameObject().activeInTree);
    return ref;
}

GameObject& Scene::CreateTemplate(std::string_view name) {
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *go;
    ref.templ = true;
    objects.push_back(std::move(go));
    rootOrder.push_back(&ref);
    return ref;
}

GameObject& Scene::CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                             std::vector<GameObject*>& made) {
    // The root copy stays inactive until the whole copy exists; the caller restores its flag.
    GameObject& copy = CreateObject(std::string(src.name), parent, made.empty() ? false : src.active);
    copy.templ = false;
    copy.layer = src.layer;
    copy.tag = src.tag;
    made.push_back(&copy);
    copy.tf->localPos = src.tf->localPos;
    copy.tf->localRot = src.tf->localRot;
    copy.tf->localScl = src.tf->localScl;
    copy.tf->Changed();
    map.Add(&src, &copy);
    map.Add(src.tf, copy.tf);
    for (size_t i = 1; i < src.components.size(); ++i) {
        const Component& c = *src.components[i];
        if (c.destroyed) continue;
        std::unique_ptr<Component> cc = c.Clone();
        if (!cc) continue;
        map.Add(&c, cc.get());
        copy.Attach(std::move(cc));
    }
    for (Transform* ch : src.tf->children)
        if (!ch->gameObject().destroyed) CloneTree(ch->gameObject(), copy.tf, map, made);
    return copy;
}

void Scene::PrepareClone(const GameObject& original, CloneMap& map, std::vector<GameObject*>& made) {
    // What CloneTree copies (everything not destroyed): the objects, and the map's entries (each
    // object, its transform and its other components).
    size_t objects = 0, entries = 0;
    const auto measure = [&](const auto& self, const GameObject& go) -> void {
        ++objects;
        entries += 1 + go.components.size();
        for (const Transform* ch : go.tf->children)
            if (!ch->gameObject().destroyed) self(self, ch->gameObject());
    };
    measure(measure, original);
    map.Reserve(entries);
    made.reserve(objects);
}

GameObject& Scene::Copy(const GameObject& original, Transform* parent, const Vec3* position,
                        const Quat* rotation) {
    // A copy made while another is being made (none is today: components copy and remap without
    // instantiating) gets a map of its own.
    CloneMap ownMap;
    std::vector<GameObject*> ownMade;
    const bool shared = !copying;
    CloneMap& map = shared ? copyMap : ownMap;
    std::vector<GameObject*>& made = shared ? copyMade : ownMade;
    copying = true;
    PrepareClone(original, map, made);
    GameObject& copy = CloneTree(original, parent, map, made);
    if (position) copy.tf->SetPosition(*position);
    if (rotation) copy.tf->SetRotation(*rotation);
    for (GameObject* go : made)
        for (size_t i = 1; i < go->components.size(); ++i) go->components[i]->RemapReferences(map);
    map.Clear();
    made.clear();
    if (shared) copying = false;
    // Waking the copy may make further copies: the shared map is free again by then.
    copy.active = original.active;
    copy.RefreshActivation();
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    return Copy(original, parent, nullptr, nullptr);
}

GameObject& Scene::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    return Copy(original, parent, &position, &rotation);
}

GameObject& Scene::Adopt(GameObject& templateRoot, Transform* parent) {
    GameObject& root = templateRoot;
    if (!root.templ || root.tf->parentTf || (parent && parent->gameObject().templ)) {
        Log::Error("scene", "Adopt takes a template root into the live scene; " + root.name +
                                " is not one (or its new parent is a template): copying it instead");
        return Instantiate(root, parent);
    }
    rootOrder.erase(std::remove(rootOrder.begin(), rootOrder.end(), &root), rootOrder.end());
    if (parent) {
        root.tf->parentTf = parent;
        parent->children.push_back(root.tf);
    } else {
        rootOrder.push_back(&root);
    }
    // What CloneTree does for each copy, in the same order: the object becomes live and its
    // components are listed for the frame calls, object by object in hierarchy order.
    root.tf->ForEachInHierarchy([this](Transform& t) {
        GameObject& g = t.gameObject();
        g.templ = false;
        for (size_t i = 1; i < g.components.size(); ++i)
            if (!g.components[i]->destroyed) Register(*g.components[i]);
    });
    root.tf->Changed();
    root.RefreshActivation();
    return root;
}

void Scene::Destroy(GameObject* go) {
    if (!go || go->pendingDestroy || go->destroyed) return;
    go->pendingDestroy = true;
    go->tf->ForEachInHierarchy([](Transform& t) {
        t.gameObject().pendingDestroy = true;
        for (auto& c : t.gameObject().components) c->pendingDestroy = true;
    });
    destroyQueue.emplace_back(go);
}

void Scene::Destroy(Component* c) {
    if (!c || c->pendingDestroy || c->destroyed) return;
    if (c == c->owner->tf) {
        Destroy(c->owner);
        return;
    }
    c->pendingDestroy = true;
    componentDestroyQueue.emplace_back(c);
}

void Scene::DestroyNow(GameObject& go) {
    // Disable pass: children see OnDisable after their parent, as with deactivation.
    go.tf->ForEachInHierarchy([](Transform& t) {
        GameObject& g = t.gameObject();
        g.pendingDestroy = true;
        for (size_t i = 1; i < g.components.size(); ++i) {
            Component& c = *g.components[i];
            c.pendingDestroy = true;
            if (c.enableCalled) {
                c.enableCalled = false;
                c.OnDisable();
                c.StopComponentWork();
            }
        }
        g.activeInTree = false;
    });
    go.tf->ForEachInHierarchy([](Transform& t) {
        GameObject& g = t.gameObject();
        for (size_t i = 1; i < g.components.size(); ++i) {
            Component& c = *g.components[i];
            if (c.didAwake && !c.destroyed) {
                c.destroyed = true;
                c.OnDestroy();
            }
            c.destroyed = true;
        }
        g.destroyed = true;
        g.tf->destroyed = true;
    });
    // Detach from the parent or the root list.
    if (Transform* p = go.tf->parentTf) {
        auto& ch = p->children;
        ch.erase(std::find(ch.begin(), ch.end(), go.tf));
        go.tf->parentTf = nullptr;
        go.tf->Changed();
    } else if (auto it = std::find(rootOrder.begin(), rootOrder.end(), &go); it != rootOrder.end()) {
        // A root is listed once; a scene unload takes them from the front, where the search ends
        // at once and the rest moves down in one block.
        rootOrder.erase(it);
    }
}

namespace {
// Set just before FlushDestroyed runs after an immediate destruction, which flags objects without
// queueing them: that pass must sweep even with empty queues.
bool gSweepFlagged = false;
}  // namespace

void Scene::DestroyImmediate(GameObject* go) {
    if (!go || go->destroyed) return;
    DestroyNow(*go);
    gSweepFlagged = true;
    FlushDestroyed();
}

void Scene::FlushDestroyed() {
    // Nothing queued and nothing flagged since the last sweep: nothing to free (most frames).
    const bool sweep = std::exchange(gSweepFlagged, false);
    if (!sweep && destroyQueue.empty() && componentDestroyQueue.empty()) return;
    // Destruction callbacks may destroy more: loop until the queues are empty.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        auto objs = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& r : objs)
            if (GameObject* go = r.get())
                if (!go->destroyed) DestroyNow(*go);
        auto comps = std::move(componentDestroyQueue);
        componentDestroyQueue.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) {
                if (c->destroyed) continue;
                if (c->enableCalled) {
                    c->enableCalled = false;
                    c->OnDisable();
                    c->StopComponentWork();
                }
                c->destroyed = true;
                if (c->didAwake) c->OnDestroy();
            }
    }
    // Clear the frame-call entries of destroyed components, then free.
    for (auto* list : {&starting, &updating.list, &lateUpdating.list, &fixedUpdating.list})
        for (Component*& c : *list)
            if (c && c->destroyed) c = nullptr;
    for (auto& o : objects) {
        if (o->destroyed) continue;
        auto& cs = o->components;
        cs.erase(std::remove_if(cs.begin() + 1, cs.end(),
                                [](const std::unique_ptr<Component>& c) { return c->destroyed; }),
                 cs.end());
    }
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const std::unique_ptr<GameObject>& o) { return o->destroyed; }),
                  objects.end());
}

void Scene::Clear() {
    auto roots = rootOrder;
    for (GameObject* r : roots)
        if (!r->destroyed) DestroyNow(*r);
    destroyQueue.clear();
    componentDestroyQueue.clear();
    // Usually nothing is left: the frame-call lists and the objects go as a whole, without the
    // sweep's passes over every entry. A callback of the destruction may have made new objects,
    // which stay (as the sweep keeps them).
    const bool passRunning = updating.running || lateUpdating.running || fixedUpdating.running;
    if (!passRunning && std::all_of(objects.begin(), objects.end(),
                                    [](const std::unique_ptr<GameObject>& o) { return o->destroyed; })) {
        gSweepFlagged = false;
        starting.clear();
        updating.list.clear();
        lateUpdating.list.clear();
        fixedUpdating.list.clear();
        objects.clear();
        return;
    }
    gSweepFlagged = true;
    FlushDestroyed();
}

void Scene::TakeStorage(Scene& cleared) {
    const auto empty = [](const Scene& s) {
        return s.objects.empty() && s.rootOrder.empty() && s.starting.empty() && s.updating.list.empty() &&
               s.lateUpdating.list.empty() && s.fixedUpdating.list.empty() && s.destroyQueue.empty() &&
               s.componentDestroyQueue.empty();
    };
    if (&cleared == this || !empty(cleared) || !empty(*this)) return;
    objects.swap(cleared.objects);
    rootOrder.swap(cleared.rootOrder);
    starting.swap(cleared.starting);
    updating.list.swap(cleared.updating.list);
    lateUpdating.list.swap(cleared.lateUpdating.list);
    fixedUpdating.list.swap(cleared.fixedUpdating.list);
    destroyQueue.swap(cleared.destroyQueue);
    componentDestroyQueue.swap(cleared.componentDestroyQueue);
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects)
        if (o->activeInTree && !o->pendingDestroy && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    return rootOrder;
}

void Scene::FinishBuild() {
    isBuilding = false;
    for (size_t i = 0; i < rootOrder.size(); ++i) rootOrder[i]->RefreshActivation();
}

void Scene::BuildUnder(GameObject& root, const std::function<void()>& make) {
    if (isBuilding) {
        make();
        return;
    }
    {
        isBuilding = true;
        struct End {
            bool& building;
            ~End() { building = false; }
        } end{isBuilding};
        make();
    }
    root.RefreshActivation();
}

void Scene::StartPending() {
    // Nothing was enabled unstarted since the last pass began: every entry is started (and waits to
    // be dropped), not enabled, or going. The pass would call nothing.
    if (becameStartable == startableSeen) return;
    startableSeen = becameStartable;
    size_t kept = 0;
    for (size_t i = 0; i < starting.size(); ++i) {
        Component* c = starting[i];
        if (!c) continue;
        if (!c->didStart && c->enableCalled && !c->pendingDestroy) {
            c->didStart = true;
            c->Start();
        }
        // Start may have destroyed it at once (the entry is then null).
        if (starting[i] && !c->didStart) starting[kept++] = c;
    }
    starting.resize(kept);
}

template <void (Component::*Call)(), unsigned char IdleBit>
void Scene::RunPhase(Pass& pass) {
    std::vector<Component*>& list = pass.list;
    if (list.empty()) return;
    pass.running = true;
    pass.kept = 0;
    for (pass.cursor = 0; pass.cursor < list.size(); ++pass.cursor) {
        Component* c = list[pass.cursor];
        if (!c) continue;
        if (Runnable(*c)) {
            // Only a call can put parked components back (Insert reads where the pass stands).
            pass.cursorOrder = c->order;
            (c->*Call)();
            // The call may have destroyed it (the entry is then null) or put parked ones back.
            c = list[pass.cursor];
            if (!c) continue;
        }
        if (c->idlePhases & IdleBit) continue;
        // Not enabled, started or not: it leaves the list until WakeComponent enables it.
        if (!c->enableCalled && !c->pendingDestroy) {
            c->parkedPhases |= IdleBit;
            continue;
        }
        list[pass.kept++] = c;
    }
    list.resize(pass.kept);
    pass.running = false;
}

void Scene::Insert(Pass& pass, Component& c) {
    std::vector<Component*>& list = pass.list;
    // Behind the pass (among the entries it kept) or ahead of it, at the place of its order.
    const bool behind = pass.running && c.order < pass.cursorOrder;
    size_t from = 0, to = list.size();
    if (pass.running) {
        if (behind)
            to = pass.kept;
        else
            from = pass.cursor + 1;
    }
    size_t at = to;
    for (size_t i = from; i < to; ++i)
        if (list[i] && list[i]->order > c.order) {
            at = i;
            break;
        }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &c);
    if (behind) {
        ++pass.kept;
        ++pass.cursor;
    }
}

void Scene::Unpark(Component& c) {
    const unsigned char parked = std::exchange(c.parkedPhases, 0);
    if (parked & Component::kIdleUpdate) Insert(updating, c);
    if (parked & Component::kIdleLateUpdate) Insert(lateUpdating, c);
    if (parked & Component::kIdleFixedUpdate) Insert(fixedUpdating, c);
}

void Scene::Update() {
    RunPhase<&Component::Update, Component::kIdleUpdate>(updating);
}

void Scene::LateUpdate() {
    RunPhase<&Component::LateUpdate, Component::kIdleLateUpdate>(lateUpdating);
}

void Scene::FixedUpdate() {
    RunPhase<&Component::FixedUpdate, Component::kIdleFixedUpdate>(fixedUpdating);
}

}  // namespace rb
