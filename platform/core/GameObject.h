#pragma once
// GameObject: a named node of the scene tree with an active flag, a layer, a tag, a Transform and
// owned components. Components are looked up by type; lookups "in children" visit the object and
// its descendants depth-first in hierarchy order.
#include <cassert>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Transform.h"

namespace rb {

class Scene;

// An object's components, the transform first. The list's storage comes from the small-block lists
// like the objects themselves: every object has one and a scene load makes and frees thousands.
using ComponentList = std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>>;

class GameObject final : public Object {
  public:
    std::string name;
    int layer = 0;
    std::string tag = "Untagged";

    // The name is moved in: callers hand down the one string made for it (moving a short name still
    // copies its bytes, and objects are made by the thousand with every scene load).
    GameObject(Scene& scene, std::string&& name);
    GameObject(Scene& scene, std::string_view name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    // Scene objects come and go by the thousand with every scene load: their blocks are kept.
    static void* operator new(size_t size) { return detail::TakeBlock(size); }
    static void operator delete(void* p, size_t size) { detail::GiveBlock(p, size); }

    Transform& transform() { return *tf; }
    const Transform& transform() const { return *tf; }
    Scene& scene() const { return *owningScene; }

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // True for objects of a template tree (never awake, never updated, skipped by scene lookups).
    bool isTemplate() const { return templ; }
    bool destroyPending() const { return pendingDestroy; }

    // Adds a component. `init` runs on the new component before it wakes, so that its fields can be
    // set the way scene data would set them.
    template <class T, class Init>
    requires std::is_invocable_v<Init, T&> T& AddComponent(Init&& init) {
        auto c = std::make_unique<T>();
        T& ref = *c;
        c->baseOnlyPhases = Component::BaseOnlyPhases<T>();
        c->idlePhases = c->baseOnlyPhases & ~Component::kNoStart;
        init(ref);
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T& AddComponent() {
        return AddComponent<T>([](T&) {});
    }

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return tf;
        } else {
            for (size_t i = FirstCandidate<T>(); i < components.size(); ++i)
                if (Component* c = components[i].get(); !c->destroyed)
                    if (auto* t = ComponentCast<T>(c)) return t;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (size_t i = FirstCandidate<T>(); i < components.size(); ++i)
            if (Component* c = components[i].get(); !c->destroyed)
                if (auto* t = ComponentCast<T>(c)) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        FindInChildren<T>(*tf, includeInactive, [&](T* t) {
            found = t;
            return false;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        FindInChildren<T>(*tf, includeInactive, [&](T* t) {
            out.push_back(t);
            return true;
        });
        return out;
    }
    // Calls f(T*) for every T in this subtree, in hierarchy order, until f returns false; no list is
    // made (for per-frame searches).
    template <class T, class F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const {
        FindInChildren<T>(*tf, includeInactive, f);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = tf; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const ComponentList& Components() const { return components; }

  private:
    friend class Scene;
    friend class Component;
    friend class Transform;

    void AddTransform();
    void Attach(std::unique_ptr<Component> c);
    // Re-evaluates activeInHierarchy for this subtree after a change, calling the lifecycle.
    void RefreshActivation();
    void CollectActivation(std::vector<GameObject*>& changed);
    // The lifecycle calls of one object whose activeInHierarchy just changed: entry `entry` of
    // `list`, the objects being refreshed (null once the object is freed).
    static void CallActivation(std::vector<GameObject*>& list, size_t entry);
    // activeInHierarchy as this object's flags and its parent's state make it.
    bool WantsActive() const;
    void WakeComponent(Component& c);
    // WakeComponent's body, inline in the activation pass (defined and used in GameObject.cpp only).
    inline void Wake(Component& c);

    // The transform is always an object's first component (and Transform is final): a search for a
    // type that the transform is not starts after it.
    template <class T>
    static constexpr size_t FirstCandidate() {
        return std::is_base_of_v<T, Transform> ? 0 : 1;
    }
    template <class T, class F>
    static bool FindInChildren(const Transform& t, bool includeInactive, F&& f) {
        const GameObject& go = t.gameObject();
        if (!includeInactive && !go.activeInTree && !go.templ) return true;
        if (!includeInactive && go.templ && !go.active) return true;
        for (size_t i = FirstCandidate<T>(); i < go.components.size(); ++i)
            if (Component* c = go.components[i].get(); !c->destroyed)
                if (auto* x = ComponentCast<T>(c))
                    if (!f(x)) return false;
        for (Transform* ch : t.Children())
            if (!FindInChildren<T>(*ch, includeInactive, f)) return false;
        return true;
    }

    Scene* owningScene;
    Transform* tf = nullptr;  // owned in `components` (always first)
    ComponentList components;
    bool active = true;
    bool activeInTree = false;
    bool templ = false;
    bool pendingDestroy = false;
    bool destroyed = false;
};

inline bool Component::isActiveAndEnabled() const {
    return isEnabled && owner && owner->activeInHierarchy();
}

}  // namespace rb
