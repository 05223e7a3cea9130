#include "ui/BuildOnShow.h"

#include <vector>

#include "core/Scene.h"

namespace rb {

void BuildOnShow::Build() {
    if (made || !attached() || destroyPending()) return;
    made = true;
    if (!build) return;
    // The function goes before it runs: what it makes may look this component up again.
    std::function<void(GameObject&)> make = std::move(build);
    build = nullptr;
    GameObject& root = gameObject();
    root.scene().BuildUnder(root, [&] { make(root); });
}

void BuildOnShow::BuildIn(GameObject* root) {
    if (!root) return;
    if (BuildOnShow* lazy = root->GetComponent<BuildOnShow>()) lazy->Build();
}

void BuildOnShow::BuildAll(Scene& scene) {
    // A screen's content may hold screen roots of its own: go on until none is left to make.
    for (;;) {
        std::vector<BuildOnShow*> pending;
        scene.ForEachObjectOfType<BuildOnShow>(
            [&](BuildOnShow* lazy) {
                if (!lazy->built() && !lazy->destroyPending()) pending.push_back(lazy);
                return true;
            },
            true);
        if (pending.empty()) return;
        for (BuildOnShow* lazy : pending) lazy->Build();
    }
}

}  // namespace rb
