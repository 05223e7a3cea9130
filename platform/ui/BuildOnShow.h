#pragma once
// BuildOnShow: the light root of a screen that most runs never show (a settings screen, a shop, a
// prompt). The root (its panel) is made with the scene and kept hidden; `build` makes everything
// under it the first time the root is shown (its OnEnable), or earlier when something must fill
// the screen in before showing it (Build). A scene load, and its unload, then skip the screen's
// objects until someone opens it.
//
// The content is made as the scene build makes objects (Scene::BuildUnder: no component wakes
// while `build` runs) and wakes in hierarchy order when the root is shown: the same calls in the
// same order as for a subtree made at load and shown later, so a screen looks and behaves the
// same whenever it is made. Add it last on its root, so that the root's other components are
// enabled before the content wakes, as they would be before an existing subtree.
#include <functional>

#include "core/Component.h"
#include "core/GameObject.h"

namespace rb {

class Scene;

class BuildOnShow final : public Cloneable<BuildOnShow> {
  public:
    // Makes the content under the root it is given (this component's object).
    std::function<void(GameObject& root)> build;

    void OnEnable() override { Build(); }
    // Makes the content now unless it is made already; it wakes at once when the root is shown.
    void Build();
    bool built() const { return made; }

    // Makes the content of `root` when it is a screen root not built yet (a null root does nothing).
    static void BuildIn(GameObject* root);
    // Makes the content of every screen root of `scene`, shown or not (tools and tests that read
    // every screen, a state dump): what is hidden stays hidden and asleep.
    static void BuildAll(Scene& scene);

  private:
    bool made = false;
};

}  // namespace rb
