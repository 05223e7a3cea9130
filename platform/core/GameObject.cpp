#include "core/GameObject.h"

#include <algorithm>

#include "core/Scene.h"

namespace rb {

GameObject::GameObject(Scene& scene, std::string&& n) : name(std::move(n)), owningScene(&scene) {
    AddTransform();
}

GameObject::GameObject(Scene& scene, std::string_view n) : name(n), owningScene(&scene) {
    AddTransform();
}

void GameObject::AddTransform() {
    auto t = std::make_unique<Transform>();
    t->owner = this;
    tf = t.get();
    // Room for the transform and the few components most objects get, in one allocation.
    components.reserve(4);
    components.push_back(std::move(t));
}

namespace {
// The objects whose lifecycle calls a refresh is making, innermost refresh last. An object freed
// meanwhile (destroyed at once from one of those calls) reads as null here, so that the pass skips
// it; this takes the place of a handle per object, which would give every object a life token.
thread_local std::vector<GameObject*> tActivating;
// Refreshes running: a plain number, which an object freed after the list itself (a scene destroyed
// at exit) can still read.
thread_local size_t tRefreshing = 0;
}  // namespace

GameObject::~GameObject() {
    if (tRefreshing)
        std::replace(tActivating.begin(), tActivating.end(), this, static_cast<GameObject*>(nullptr));
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner = this;
    // Room for a few at once: most objects get two to four components besides their transform,
    // and growing one slot at a time would copy the list for each.
    if (components.size() == components.capacity())
        components.reserve(std::max<size_t>(4, components.size() * 2));
    components.push_back(std::move(c));
    // A template's components never run: only their copies take part in the frame.
    if (!templ) owningScene->Register(ref);
    if (activeInTree) WakeComponent(ref);
}

inline void GameObject::Wake(Component& c) {
    if (c.destroyed || c.pendingDestroy) return;
    if (!c.didAwake) {
        c.didAwake = true;
        c.Awake();
    }
    if (activeInTree && c.isEnabled && !c.enableCalled && !c.destroyed) {
        c.enableCalled = true;
        if (c.baseOnlyPhases == Component::kInert)
            c.didStart = true;
        else if (!c.didStart)
            ++owningScene->becameStartable;
        if (c.parkedPhases) owningScene->Unpark(c);
        c.OnEnable();
    }
}

void GameObject::WakeComponent(Component& c) {
    Wake(c);
}

void GameObject::SetActive(bool value) {
    if (active == value) return;
    active = value;
    RefreshActivation();
}

void GameObject::CollectActivation(std::vector<GameObject*>& changed) {
    if (destroyed) return;
    const bool want = WantsActive();
    if (want != activeInTree) {
        activeInTree = want;
        changed.push_back(this);
    } else if (!want) {
        // Inactive before and after: so is everything below it (an object is active only under an
        // active parent), and a walk of the subtree would change nothing.
        return;
    }
    for (size_t i = 0; i < tf->children.size(); ++i) tf->children[i]->gameObject().CollectActivation(changed);
}

bool GameObject::WantsActive() const {
    const Transform* p = tf->parent();
    return active && !templ && !owningScene->building() && (!p || p->gameObject().activeInTree);
}

void GameObject::RefreshActivation() {
    // Most refreshes change nothing (a new object under an inactive parent, a child switched on
    // under an inactive one): an object that keeps its state changes nothing below it when it is
    // inactive or has no children.
    if (destroyed) return;
    const bool want = WantsActive();
    if (want == activeInTree && (!want || tf->children.empty())) return;
    // The changed objects go to the end of the list (a lifecycle call below may refresh again and
    // add its own after them); they leave it when this refresh ends. The list keeps its room, so
    // that a refresh allocates nothing once it has grown.
    std::vector<GameObject*>& list = tActivating;
    const size_t first = list.size();
    struct Pop {
        std::vector<GameObject*>& list;
        size_t first;
        ~Pop() {
            list.resize(first);
            --tRefreshing;
        }
    } pop{list, first};
    ++tRefreshing;
    if (tf->children.empty()) {
        // A leaf (most switches: an effect, a label, a marker): it is the only object that changes.
        activeInTree = want;
        list.push_back(this);
    } else {
        // First the whole subtree learns its new state, so that a component waking here already
        // finds its active children; then the lifecycle calls run in hierarchy order.
        CollectActivation(list);
    }
    const size_t end = list.size();
    for (size_t i = first; i < end; ++i) CallActivation(list, i);
}

inline void GameObject::CallActivation(std::vector<GameObject*>& list, size_t entry) {
    GameObject* go = list[entry];
    if (!go || go->destroyed) return;
    const bool nowActive = go->activeInTree;
    // Index loop: a callback may add components (and a nested refresh may grow the list).
    for (size_t i = 1; i < go->components.size() && go->activeInTree == nowActive; ++i) {
        Component& c = *go->components[i];
        if (nowActive) {
            go->Wake(c);
        } else if (c.enableCalled) {
            c.enableCalled = false;
            c.OnDisable();
            c.StopComponentWork();
        }
        // A callback may have destroyed the object at once.
        if (!list[entry]) return;
    }
}

}  // namespace rb
