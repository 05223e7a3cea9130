#pragma once
// ShowWhile: keeps `target` shown exactly while `condition` holds, checked once per frame after the
// game's routines. It sits on an object that stays active (the target's parent canvas, say), so
// that a screen owned by an outside service (a consent screen, a rate prompt) appears when the
// service opens it and goes when the service closes it.
#include <functional>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"

namespace rb {

class ShowWhile final : public Cloneable<ShowWhile> {
  public:
    Ref<GameObject> target;
    std::function<bool()> condition;

    void Awake() override { Sync(); }
    void LateUpdate() override { Sync(); }
    void RemapReferences(const CloneMap& map) override { map.Remap(target); }

  private:
    void Sync() {
        GameObject* go = target.get();
        if (!go || !condition) return;
        const bool want = condition();
        if (go->activeSelf() != want) go->SetActive(want);
    }
};

}  // namespace rb
