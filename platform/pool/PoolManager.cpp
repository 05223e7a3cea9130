#include "pool/PoolManager.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Scene.h"

namespace rb {
namespace {
constexpr const char* kLog = "pool";

bool Usable(const Ref<GameObject>& r) {
    GameObject* go = r.get();
    return go && !go->destroyPending();
}
}  // namespace

PoolManager::NamedPool* PoolManager::FindNamed(const std::string& name) {
    for (auto& n : named)
        if (n.name == name) return &n;
    return nullptr;
}

const PoolManager::NamedPool* PoolManager::FindNamed(const std::string& name) const {
    for (auto& n : named)
        if (n.name == name) return &n;
    return nullptr;
}

PoolManager::NamedPool* PoolManager::RequireNamed(const std::string& name, const char* operation) {
    NamedPool* n = FindNamed(name);
    if (!n) Log::Error(kLog, std::string(operation) + ": no pool named \"" + name + "\" is registered");
    return n;
}

void PoolManager::Register(const std::string& name, Transform* group) {
    if (NamedPool* n = FindNamed(name)) {
        n->group = Ref<Transform>(group);
        return;
    }
    named.push_back(NamedPool{name, Ref<Transform>(group), {}});
}

bool PoolManager::IsRegistered(const std::string& name) const {
    return FindNamed(name) != nullptr;
}

void PoolManager::Prune(NamedPool& n) {
    for (auto& p : n.pools)
        p.instances.erase(
            std::remove_if(p.instances.begin(), p.instances.end(), [](const Instance& i) { return !i.obj; }),
            p.instances.end());
    // A sub-pool whose template is gone can never be spawned from again; it is kept while copies of
    // it are alive, so that they can still be returned.
    n.pools.erase(std::remove_if(n.pools.begin(), n.pools.end(),
                                 [](const TemplatePool& p) { return !p.templ && p.instances.empty(); }),
                  n.pools.end());
}

PoolManager::TemplatePool& PoolManager::SubPool(NamedPool& n, const GameObject& templ) {
    // The template must still be alive: a new object may sit at the address of a destroyed one.
    for (auto& p : n.pools)
        if (p.key == &templ && p.templ) return p;
    n.pools.push_back(TemplatePool{&templ, Ref<const GameObject>(&templ), {}});
    return n.pools.back();
}

PoolManager::Instance* PoolManager::FindInstance(NamedPool& n, const GameObject& obj) {
    for (auto& p : n.pools)
        for (auto& i : p.instances)
            if (i.obj.get() == &obj) return &i;
    return nullptr;
}

bool PoolManager::CreatePool(const std::string& name, const GameObject& templ, int preload) {
    if (!FindNamed(name)) Register(name);
    Prune(*FindNamed(name));
    NamedPool& n = *FindNamed(name);
    TemplatePool& p = SubPool(n, templ);
    for (int k = 0; k < preload; ++k) {
        // Preloaded copies wake on their first spawn.
        GameObject& copy = MakeCopy(templ);
        copy.transform().SetParent(n.group.get(), false);
        p.instances.push_back(Instance{Ref<GameObject>(copy), false, 0});
    }
    return true;
}

Transform& PoolManager::Staging() {
    Scene& scene = Engine::Current().ActiveScene();
    GameObject* st = staging.get();
    if (!st || &st->scene() != &scene || st->destroyPending()) {
        st = &scene.CreateGameObject("[pool staging]");
        st->SetActive(false);
        staging = Ref<GameObject>(st);
    }
    return st->transform();
}

GameObject& PoolManager::MakeCopy(const GameObject& templ) {
    // Copied under an inactive holder, so that nothing of the copy wakes before it is placed.
    GameObject& copy = Engine::Current().ActiveScene().Instantiate(templ, &Staging());
    copy.SetActive(false);
    return copy;
}

GameObject* PoolManager::SpawnImpl(const std::string& name, const GameObject& templ, Transform* parent,
                                   const Vec3* position, const Quat* rotation) {
    NamedPool* n = RequireNamed(name, "spawn");
    if (!n) return nullptr;
    Prune(*n);
    Transform* target = parent ? parent : n->group.get();
    TemplatePool& p = SubPool(*n, templ);
    const uint64_t serial = nextSerial++;

    GameObject* go = nullptr;
    for (auto& inst : p.instances) {
        if (inst.spawned || !Usable(inst.obj)) continue;
        go = inst.obj.get();
        inst.spawned = true;
        inst.serial = serial;
        break;
    }
    if (go) {
        // Someone may have activated it while it was pooled: it goes through OnDisable then.
        Ref<GameObject> keep(go);
        go->SetActive(false);
        if (!Usable(keep)) return nullptr;  // an OnDisable destroyed it
    } else {
        go = &MakeCopy(templ);
        if (NamedPool* again = FindNamed(name))
            SubPool(*again, templ).instances.push_back(Instance{Ref<GameObject>(go), true, serial});
    }

    // Placed while inactive, so that OnEnable sees the final place.
    Transform& t = go->transform();
    if (t.parent() != target) t.SetParent(target, false);
    const Transform& src = templ.transform();
    t.SetLocalPosition(src.localPosition());
    t.SetLocalRotation(src.localRotation());
    t.SetLocalScale(src.localScale());
    if (position) t.SetPosition(*position);
    if (rotation) t.SetRotation(*rotation);
    go->SetActive(true);
    return go;
}

GameObject* PoolManager::Spawn(const std::string& name, const GameObject& templ, Transform* parent) {
    return SpawnImpl(name, templ, parent, nullptr, nullptr);
}

GameObject* PoolManager::Spawn(const std::string& name, const GameObject& templ, Vec3 position, Quat rotation,
                               Transform* parent) {
    return SpawnImpl(name, templ, parent, &position, &rotation);
}

bool PoolManager::Despawn(const std::string& name, GameObject& obj) {
    // An object on its way out (its scene unloading, or destroyed this frame) is not taken back;
    // its components may despawn it from OnDisable while it goes.
    if (obj.destroyPending()) return false;
    NamedPool* n = RequireNamed(name, "despawn");
    if (!n) return false;
    Instance* inst = FindInstance(*n, obj);
    if (!inst) {
        Log::Error(kLog, "despawn: \"" + obj.name + "\" was not spawned from pool \"" + name + "\"");
        return false;
    }
    if (!inst->spawned) return false;
    inst->spawned = false;
    // Marked first: OnDisable handlers may spawn from the same pool.
    obj.SetActive(false);
    return true;
}

void PoolManager::DespawnAfter(const std::string& name, GameObject& obj, float seconds) {
    uint64_t serial = 0;
    if (NamedPool* n = FindNamed(name))
        if (Instance* inst = FindInstance(*n, obj)) serial = inst->serial;
    timers.push_back(Timer{name, Ref<GameObject>(obj), serial, Engine::Current().Clock().time + seconds});
    nextDue = std::min(nextDue, timers.back().dueTime);
}

void PoolManager::OnRoutines() {
    if (timers.empty()) return;
    const double now = Engine::Current().Clock().time;
    // Most frames no timer is due: the earliest due time answers without a pass over them.
    if (now < nextDue) return;
    // The due timers leave the list in the order they were set; the others keep theirs.
    due.clear();
    double next = kNever;
    size_t kept = 0;
    for (size_t i = 0; i < timers.size(); ++i) {
        if (now >= timers[i].dueTime) {
            due.push_back(std::move(timers[i]));
            continue;
        }
        next = std::min(next, timers[i].dueTime);
        if (kept != i) timers[kept] = std::move(timers[i]);
        ++kept;
    }
    timers.resize(kept);
    // Timers set by the despawns below (their OnDisable may spawn again) lower it again.
    nextDue = next;
    for (auto& t : due) {
        GameObject* go = t.obj.get();
        if (!go) continue;
        if (NamedPool* n = FindNamed(t.pool)) {
            Instance* inst = FindInstance(*n, *go);
            if (inst && t.serial != 0 && inst->serial != t.serial) continue;  // spawned again since
        }
        Despawn(t.pool, *go);
    }
    due.clear();
}

bool PoolManager::IsSpawned(const std::string& name, const GameObject& obj) const {
    const NamedPool* n = FindNamed(name);
    if (!n) return false;
    for (auto& p : n->pools)
        for (auto& i : p.instances)
            if (i.obj.get() == &obj) return i.spawned;
    return false;
}

int PoolManager::SpawnedCount(const std::string& name) const {
    const NamedPool* n = FindNamed(name);
    int count = 0;
    if (n)
        for (auto& p : n->pools)
            for (auto& i : p.instances)
                if (i.spawned && Usable(i.obj)) ++count;
    return count;
}

int PoolManager::AvailableCount(const std::string& name) const {
    const NamedPool* n = FindNamed(name);
    int count = 0;
    if (n)
        for (auto& p : n->pools)
            for (auto& i : p.instances)
                if (!i.spawned && Usable(i.obj)) ++count;
    return count;
}

void PoolManager::Clear() {
    named.clear();
    timers.clear();
    nextDue = kNever;
}

void PoolManager::OnSceneUnload(Scene& /*scene*/) {
    Clear();
}

}  // namespace rb
