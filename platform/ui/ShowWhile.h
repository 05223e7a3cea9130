#pragma once
// ShowWhile: keeps `target` shown exactly while the flag `showing` points at is set, checked once per frame
// after the game's routines. It sits on an object that stays active (the target's parent canvas, say), so
// that a screen owned by an outside service (a consent screen, a rate prompt) appears when the
// service opens it and goes when the service closes it.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"

namespace rb {

class ShowWhile final : public Cloneable<ShowWhile> {
  public:
    Ref<GameObject> target;
    // The flag the service keeps for its screen, read directly every frame (a call per frame to ask
    // the service would cost more than the whole check).
    const bool* showing = nullptr;

    void Awake() override { Sync(); }
    void LateUpdate() override { Sync(); }
    void RemapReferences(const CloneMap& map) override { map.Remap(target); }

  private:
    void Sync() {
        if (!showing) return;
        const bool want = *showing;
        GameObject* go = target.get();
        if (go && go->activeSelf() != want) go->SetActive(want);
    }
};

}  // namespace rb
