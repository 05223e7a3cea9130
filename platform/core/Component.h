#pragma once
// Component: a behaviour attached to a game object. The engine calls the lifecycle in this order:
//   Awake      once, when the object is first active in a live scene (or at once when added to one);
//   OnEnable   each time the component becomes enabled on an object active in the hierarchy;
//   Start      once, before the first Update, at the start of a frame;
//   Update / LateUpdate every frame, FixedUpdate every physics step, while enabled and active;
//   OnDisable  when it stops being enabled and active (also just before destruction);
//   OnDestroy  once, when the deferred destruction runs, if Awake ran.
// Components are copied when a template is instantiated: derive through Cloneable<Derived, Base> so
// that the copy keeps every field. References that point into the template are mapped onto the copy
// by overriding RemapReferences.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/Object.h"

namespace rb {

class GameObject;
class Transform;
class Collider;

// Old object -> its copy, for an Instantiate call. An open-addressing table on the pointers: an
// Instantiate adds every object, transform and component of the copied tree and then looks up every
// reference, and a node-based map spent more on its nodes than on the lookups.
class CloneMap {
  public:
    void Add(const Object* from, Object* to) {
        if (!from) return;
        if ((used + 1) * 2 > slots.size()) Grow();
        Slot& s = slots[Probe(slots, from)];
        if (!s.from) {
            s.from = from;
            ++used;
        }
        s.to = to;
    }
    Object* Find(const Object* from) const {
        if (!from || slots.empty()) return nullptr;
        return slots[Probe(slots, from)].to;
    }
    // Room for `entries` pairs without growing (an empty map only): a copy of a large tree would
    // otherwise rehash its table once for every doubling.
    void Reserve(size_t entries) {
        if (used != 0) return;
        size_t size = 64;
        while (size < (entries + 1) * 2) size *= 2;
        // A table kept from a large copy is given up for a small one, so that clearing it stays cheap.
        if (size > slots.size() || (slots.size() > 256 && slots.size() > size * 4))
            slots.assign(size, Slot{});
    }
    // Empties the map and keeps its table for the next copy.
    void Clear() {
        static_assert(std::is_trivially_copyable_v<Slot>);
        if (used != 0) std::memset(static_cast<void*>(slots.data()), 0, slots.size() * sizeof(Slot));
        used = 0;
    }
    // Points `r` at the copy of its target when the target was part of the copied tree.
    template <class T>
    void Remap(Ref<T>& r) const {
        if (T* t = r.get())
            if (Object* o = Find(t)) r = Ref<T>(static_cast<T*>(o));
    }
    template <class T>
    void Remap(T*& p) const {
        if (p)
            if (Object* o = Find(p)) p = static_cast<T*>(o);
    }

  private:
    struct Slot {
        const Object* from = nullptr;
        Object* to = nullptr;
    };
    // The slot of `from`, or the empty slot where it would go.
    static size_t Probe(const std::vector<Slot>& table, const Object* from) {
        const size_t mask = table.size() - 1;
        // Objects are heap blocks: the low bits say little; a multiplicative hash, folded so that its
        // well-mixed high bits reach the index, spreads the rest.
        std::uint64_t h =
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(from)) >> 4) * 0x9E3779B97F4A7C15ull;
        size_t i = static_cast<size_t>(h ^ (h >> 32)) & mask;
        while (table[i].from && table[i].from != from) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots);
        slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.from) slots[Probe(slots, s.from)] = s;
    }
    std::vector<Slot> slots;
    size_t used = 0;
};

class Component : public Object {
  public:
    Component() = default;
    // Copies carry the enabled flag, the subclass fields and which frame calls the type leaves to the
    // base, never lifecycle state.
    Component(const Component& o)
        : Object(o),
          idlePhases(o.idlePhases & o.baseOnlyPhases & ~kNoStart),
          baseOnlyPhases(o.baseOnlyPhases),
          isEnabled(o.isEnabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;
    // Components come and go by the thousand with every scene load: their blocks are kept (the
    // deleting destructor passes the size of the concrete type).
    static void* operator new(size_t size) { return detail::TakeBlock(size); }
    static void operator delete(void* p, size_t size) { detail::GiveBlock(p, size); }

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    // Defined inline with GameObject (core/GameObject.h): asked for every collider a ray cast
    // meets and every routine start.
    inline bool isActiveAndEnabled() const;
    bool started() const { return didStart; }
    bool awake() const { return didAwake; }
    bool destroyPending() const { return pendingDestroy; }
    // Destroyed and waiting to leave its object's list: lookups pass over it.
    bool destroyedNow() const { return destroyed; }
    // False until the component has been added to an object.
    bool attached() const { return owner != nullptr; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the three per-frame calls tell the scene that this component has nothing
    // to do in that phase, and the scene stops calling it there. An override never calls them.
    virtual void Update() { idlePhases |= kIdleUpdate; }
    virtual void LateUpdate() { idlePhases |= kIdleLateUpdate; }
    virtual void FixedUpdate() { idlePhases |= kIdleFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A pointer press (mouse click or touch) on this object's collider.
    virtual void OnMouseDown() {}
    // A collider entered a trigger volume of this object (or this object's collider entered one).
    virtual void OnTriggerEnter(Collider& /*other*/) {}

    // Copying for Instantiate. The default cannot copy and logs an error.
    virtual std::unique_ptr<Component> Clone() const;
    virtual void RemapReferences(const CloneMap& /*map*/) {}
    virtual const char* TypeName() const { return typeid(*this).name(); }

  protected:
    // Called after OnDisable, and before OnDestroy: routines and other per-component work stop here.
    virtual void StopComponentWork() {}

  private:
    friend class GameObject;
    friend class Scene;
    friend struct UiWalker;
    static constexpr unsigned char kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4, kNoStart = 8;
    static constexpr unsigned char kInert = kIdleUpdate | kIdleLateUpdate | kIdleFixedUpdate | kNoStart;
    // The frame calls (and Start) that `T` does not override (its `&T::Update` is still the base's),
    // known when the component is added: the scene never lists it for those phases, which matters for
    // the many components that sit inactive (and so never make the base call that would unlist them).
    // A call that cannot be named from here (private, overloaded) counts as overridden.
    template <class T>
    static constexpr unsigned char BaseOnlyPhases() {
        unsigned char bits = 0;
        if constexpr (requires { &T::Update; })
            if constexpr (std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kIdleUpdate;
        if constexpr (requires { &T::LateUpdate; })
            if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
                bits |= kIdleLateUpdate;
        if constexpr (requires { &T::FixedUpdate; })
            if constexpr (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
                bits |= kIdleFixedUpdate;
        if constexpr (requires { &T::Start; })
            if constexpr (std::is_same_v<decltype(&T::Start), void (Component::*)()>) bits |= kNoStart;
        return bits;
    }
    GameObject* owner = nullptr;
    // Creation order among the scene's listed components (Scene::Register), and the frame calls
    // whose list this component left while disabled.
    unsigned long long order = 0;
    unsigned char idlePhases = 0;
    unsigned char baseOnlyPhases = 0;
    unsigned char parkedPhases = 0;
    bool isEnabled = true;
    bool didAwake = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not
    bool didStart = false;
    bool pendingDestroy = false;
    bool destroyed = false;
    // Which of the UI kinds the UI walk looks for this component's type is, once it has asked
    // (0xFF until then): the concrete type never changes.
    mutable unsigned char walkKinds = 0xFF;
};

// `dynamic_cast<T*>(c)` for component lookups, without the cost of a full cast on every call: whether a
// concrete component type is a T never changes, so the answer is kept per (T, concrete type), in a
// small open-addressed table per T keyed by the type's `type_info` (the answer in the low bit of the
// pointer; type_info objects are at least 8-byte aligned). A T asked about more concrete types than
// the table holds casts the rest in full. Lookups run on the main thread only.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        const std::type_info* type = &typeid(*c);
        if (type == &typeid(T)) return static_cast<T*>(c);
        constexpr size_t kSlots = 128, kMaxKept = 96;
        static std::uintptr_t known[kSlots] = {};
        static size_t kept = 0;
        const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(type);
        size_t slot = ((key >> 4) ^ (key >> 11)) & (kSlots - 1);
        for (; known[slot] != 0; slot = (slot + 1) & (kSlots - 1))
            if ((known[slot] & ~std::uintptr_t{1}) == key)
                return (known[slot] & 1) ? static_cast<T*>(c) : nullptr;
        T* t = dynamic_cast<T*>(c);
        if (kept < kMaxKept && (key & 1) == 0) {
            known[slot] = key | (t ? 1 : 0);
            ++kept;
        }
        return t;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Gives `Derived` a Clone that copies every field through its copy constructor.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        if constexpr (std::is_copy_constructible_v<Derived>) {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        } else {
            return Base::Clone();
        }
    }
};

}  // namespace rb
