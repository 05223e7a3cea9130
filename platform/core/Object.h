#pragma once
// Base of every scene object (game objects and components) and the handle type that may outlive
// its target. A Ref<T> reads as empty once its target has been destroyed, so holding on to an object
// that a later frame destroys is always safe, and destroying something already gone is harmless.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "core/BlockPool.h"

namespace rb {

struct LifeToken {
    bool alive = true;
};

// The life token is made the first time something asks for it (a handle, a linked tween): most
// objects of a scene (the HUD's nodes and pictures, say) never get a handle, and a scene load makes
// and frees thousands of them.
class Object {
  public:
    Object() = default;
    // A copy is a new object with its own life.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() {
        if (life) life->alive = false;
    }

    const std::shared_ptr<LifeToken>& Life() const {
        if (!life) life = NewLife();
        return life;
    }
    bool Alive() const { return !life || life->alive; }

  protected:
    void MarkDead() { Life()->alive = false; }

  private:
    static std::shared_ptr<LifeToken> NewLife() {
        return std::allocate_shared<LifeToken>(BlockAllocator<LifeToken>{});
    }
    mutable std::shared_ptr<LifeToken> life;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr(p) {
        if (p) life = p->Life();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr(other.RawUnchecked()), life(other.LifeUnchecked()) {}

    T* get() const { return (life && life->alive) ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() {
        ptr = nullptr;
        life.reset();
    }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // For conversions and remapping only.
    T* RawUnchecked() const { return ptr; }
    const std::shared_ptr<LifeToken>& LifeUnchecked() const { return life; }

  private:
    T* ptr = nullptr;
    std::shared_ptr<LifeToken> life;
};

}  // namespace rb
