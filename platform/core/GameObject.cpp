#include "core/GameObject.h"

#include <algorithm>

#include "core/Scene.h"

namespace rb {

GameObject::GameObject(Scene& scene, std::string&& n) : name(std::move(n)), owningScene(&scene) {
    auto t = std::make_unique<Transform>();
    t->owner = this;
    tf = t.get();
    // Room for the transform and the few components most objects get, in one allocation.
    components.reserve(4);
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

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

void GameObject::WakeComponent(Component& c) {
    if (c.destroyed || c.pendingDestroy) return;
    if (!c.didAwake) {
        c.didAwake = true;
        c.Awake();
    }
    if (activeInTree && c.isEnabled && !c.enableCalled && !c.destroyed) {
        c.enableCalled = true;
        if (c.baseOnlyPhases == Component::kInert) c.didStart = true;
        if (c.parkedPhases) owningScene->Unpark(c);
        c.OnEnable();
    }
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
    if (tf->children.empty()) {
        // A leaf (most switches: an effect, a label, a marker): it is the only object that changes.
        activeInTree = want;
        const Ref<GameObject> self(this);
        CallActivation(self);
        return;
    }
    // First the whole subtree learns its new state, so that a component waking here already finds its
    // active children; then the lifecycle calls run in hierarchy order.
    // The lists are kept between calls, one pair per nesting level (a lifecycle call below may
    // change activation again), so that a refresh allocates nothing once they have grown.
    struct Lists {
        std::vector<GameObject*> changed;
        std::vector<Ref<GameObject>> order;
    };
    thread_local std::vector<std::unique_ptr<Lists>> levels;
    thread_local size_t depth = 0;
    if (levels.size() <= depth) levels.push_back(std::make_unique<Lists>());
    Lists& lists = *levels[depth];
    struct Level {
        Lists& lists;
        size_t& depth;
        ~Level() {
            lists.changed.clear();
            lists.order.clear();  // holds no handle past the refresh
            --depth;
        }
    } level{lists, ++depth};
    std::vector<GameObject*>& changed = lists.changed;
    CollectActivation(changed);
    std::vector<Ref<GameObject>>& order = lists.order;
    order.assign(changed.begin(), changed.end());
    for (auto& ref : order) CallActivation(ref);
}

void GameObject::CallActivation(const Ref<GameObject>& ref) {
    GameObject* go = ref.get();
    if (!go || go->destroyed) return;
    const bool nowActive = go->activeInTree;
    // Index loop: a callback may add components.
    for (size_t i = 1; i < go->components.size() && go->activeInTree == nowActive; ++i) {
        Component& c = *go->components[i];
        if (nowActive) {
            go->WakeComponent(c);
        } else if (c.enableCalled) {
            c.enableCalled = false;
            c.OnDisable();
            c.StopComponentWork();
        }
        // A callback may have destroyed the object at once.
        if (!ref.get()) return;
    }
}

}  // namespace rb
