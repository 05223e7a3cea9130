#include "ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/Screen.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace rb {

namespace {

// A stable sort of the few canvases or buttons of a scene that needs no buffer (std::stable_sort
// takes one from the heap on every call).
template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
    for (It i = first; i != last; ++i)
        for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

}  // namespace

// Visits every drawable graphic of a scene's canvases in draw order, laying the canvases out on the
// way, with what the enclosing groups and masks make of it.
struct UiWalker {
    struct Context {
        float alpha = 1;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
        int sortingOrder = 0;
    };

    // Where a canvas of `scene` stands in the hierarchy: the sibling indexes from its scene root
    // down to its object, then its index among the object's components; a depth-first walk of the
    // scene meets canvases in the order of these keys. Nothing when the canvas is not in the scene's
    // live tree (a template, another scene, a destroyed object) or, unless `includeInactive`, when
    // a search of the active objects would not reach it.
    static bool HierarchyKey(const Canvas& c, const Scene& scene, const std::vector<GameObject*>& roots,
                             bool includeInactive, std::vector<int>& key) {
        key.clear();
        if (!c.attached()) return false;
        const GameObject& go = c.gameObject();
        if (&go.scene() != &scene) return false;
        const auto& comps = go.Components();
        int index = 0;
        while (index < static_cast<int>(comps.size()) && comps[static_cast<size_t>(index)].get() != &c)
            ++index;
        if (index == static_cast<int>(comps.size())) return false;
        key.push_back(index);
        const Transform* t = &go.transform();
        for (;;) {
            const GameObject& o = t->gameObject();
            if (!includeInactive &&
                ((!o.activeInHierarchy() && !o.isTemplate()) || (o.isTemplate() && !o.activeSelf())))
                return false;
            if (!t->parent()) break;
            key.push_back(t->GetSiblingIndex());
            t = t->parent();
        }
        const GameObject& root = t->gameObject();
        if (root.isTemplate()) return false;
        const int rootIndex = t->GetSiblingIndex();
        if (rootIndex >= static_cast<int>(roots.size()) || roots[static_cast<size_t>(rootIndex)] != &root)
            return false;
        key.push_back(rootIndex);
        std::reverse(key.begin(), key.end());
        return true;
    }

    // Root canvases in draw order. The list and the keys are kept between calls (a walk happens every
    // frame), so that they allocate nothing once grown; the list is valid until the next call.
    static const std::vector<Canvas*>& RootCanvases(Scene& scene, bool includeInactive) {
        struct Found {
            std::vector<int> key;
            Canvas* canvas = nullptr;
        };
        thread_local std::vector<Found> found;
        thread_local std::vector<const Found*> sorted;
        thread_local std::vector<Canvas*> roots;
        // The canvases a search of the scene in hierarchy order would find, from the registry.
        size_t n = 0;
        const std::vector<GameObject*>& sceneRoots = scene.RootsView();
        for (Canvas* c : Canvas::All()) {
            if (found.size() <= n) found.emplace_back();
            if (HierarchyKey(*c, scene, sceneRoots, includeInactive, found[n].key)) found[n++].canvas = c;
        }
        sorted.clear();
        for (size_t i = 0; i < n; ++i) sorted.push_back(&found[i]);
        std::sort(sorted.begin(), sorted.end(),
                  [](const Found* a, const Found* b) { return a->key < b->key; });
        roots.clear();
        for (const Found* f : sorted) {
            Canvas* c = f->canvas;
            if (c->isRootCanvas() && (includeInactive || c->enabled()) && c->rectTransform())
                roots.push_back(c);
        }
        InsertionSort(roots.begin(), roots.end(),
                      [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
        return roots;
    }

    template <class F>
    static void Walk(Scene& scene, F&& f) {
        for (Canvas* c : RootCanvases(scene, false)) {
            Context ctx;
            ctx.sortingOrder = c->sortingOrder();
            Visit(c->transform(), nullptr, ctx, f);
        }
    }

    // What a component's concrete type is among the kinds a walk looks for, kept on the component
    // (whether a concrete type is one of them never changes), so that each component of an element
    // costs one read rather than one cast per kind. Walks run on the main thread only.
    enum Kind : unsigned { kRect = 1, kCanvas = 2, kGroup = 4, kMask = 8, kGraphic = 16 };
    // A scene load makes every component anew, so the answer is also kept per concrete type (a small
    // open-addressed table keyed by its type_info): a new component costs one lookup, not five casts.
    static unsigned KindsOf(Component* c) {
        if (c->walkKinds != 0xFF) return c->walkKinds;
        struct Known {
            const std::type_info* type = nullptr;
            unsigned char kinds = 0;
        };
        constexpr size_t kSlots = 128, kMaxKept = 96;
        static Known known[kSlots];
        static size_t kept = 0;
        const std::type_info* type = &typeid(*c);
        const auto key = reinterpret_cast<std::uintptr_t>(type);
        size_t slot = ((key >> 4) ^ (key >> 11)) & (kSlots - 1);
        for (; known[slot].type; slot = (slot + 1) & (kSlots - 1))
            if (known[slot].type == type) return c->walkKinds = known[slot].kinds;
        const unsigned kinds =
            (ComponentCast<RectTransform>(c) ? kRect : 0u) | (ComponentCast<Canvas>(c) ? kCanvas : 0u) |
            (ComponentCast<CanvasGroup>(c) ? kGroup : 0u) | (ComponentCast<RectMask2D>(c) ? kMask : 0u) |
            (ComponentCast<Graphic>(c) ? kGraphic : 0u);
        c->walkKinds = static_cast<unsigned char>(kinds);
        if (kept < kMaxKept) {
            known[slot] = {type, c->walkKinds};
            ++kept;
        }
        return kinds;
    }

    // Which children a walk enters (besides being active): all of them, or only those a caller
    // marked (Transform::walkMark).
    struct EveryChild {
        bool operator()(const Transform&) const { return true; }
    };
    struct MarkedChild {
        unsigned short mark;
        bool operator()(const Transform& t) const { return t.walkMark() == mark; }
    };

    template <class F, class Enter = EveryChild>
    static void Visit(const Transform& t, const RectTransform* parentRt, Context ctx, F& f,
                      Enter enter = {}) {
        const GameObject& go = t.gameObject();
        if (!go.activeInHierarchy()) return;
        // The first live component of each kind, as GetComponent finds them, in one pass.
        const RectTransform* rt = nullptr;
        const Canvas* nested = nullptr;
        const RectMask2D* mask = nullptr;
        bool hasGroup = false;
        bool hasGraphic = false;
        for (const auto& c : go.Components()) {
            const unsigned kinds = KindsOf(c.get());
            if (kinds & kGraphic) hasGraphic = true;
            if (c->destroyedNow()) continue;
            if ((kinds & kRect) && !rt) rt = static_cast<const RectTransform*>(c.get());
            if ((kinds & kCanvas) && !nested) nested = static_cast<const Canvas*>(c.get());
            if ((kinds & kMask) && !mask) mask = static_cast<const RectMask2D*>(c.get());
            if (kinds & kGroup) hasGroup = true;
        }
        if (rt) rt->SyncWithParent(parentRt);
        if (parentRt && nested && !nested->enabled()) return;

        // Most elements have no group: look for one before collecting them all.
        if (hasGroup) {
            auto groups = go.GetComponents<CanvasGroup>();
            for (const CanvasGroup* g : groups)
                if (g->enabled() && g->ignoreParentGroups()) {
                    ctx.alpha = 1;
                    ctx.blocksRaycasts = true;
                }
            for (const CanvasGroup* g : groups)
                if (g->enabled()) {
                    ctx.alpha *= g->alpha();
                    ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts();
                }
        }
        if (rt && mask && mask->enabled()) {
            Rect r = Rect::Around(Corners(*rt));
            ctx.clip = ctx.clipped ? ctx.clip.Intersect(r) : r;
            ctx.clipped = true;
        }

        if (rt && hasGraphic)
            for (const auto& c : go.Components())
                if (KindsOf(c.get()) & kGraphic)
                    if (auto* g = static_cast<Graphic*>(c.get());
                        g->isActiveAndEnabled() && !g->destroyPending())
                        f(*g, *rt, ctx);
        for (const Transform* child : t.Children())
            if (enter(*child) && child->gameObject().activeInHierarchy()) Visit(*child, rt, ctx, f, enter);
    }

    // The corners in pixels of an element that is already laid out.
    static std::array<Vec2, 4> Corners(const RectTransform& rt) {
        float x0 = -rt.piv.x * rt.size.x, y0 = -rt.piv.y * rt.size.y;
        float x1 = x0 + rt.size.x, y1 = y0 + rt.size.y;
        const Transform& tf = rt.transform();
        auto at = [&](float x, float y) {
            Vec3 p = tf.TransformPoint({x, y, 0});
            return Vec2{p.x, p.y};
        };
        return {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
    }
    static Vec2 Size(const RectTransform& rt) {
        Vec3 s = rt.transform().lossyScale();
        return {rt.size.x * std::fabs(s.x), rt.size.y * std::fabs(s.y)};
    }
};

namespace {

// p inside the parallelogram bl, tl, tr, br: p = bl + a (br - bl) + b (tl - bl) with a, b in [0, 1).
bool InsideQuad(const std::array<Vec2, 4>& c, Vec2 p) {
    Vec2 u = c[3] - c[0], v = c[1] - c[0], d = p - c[0];
    float det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) < 1e-9f) return false;
    float a = (d.x * v.y - d.y * v.x) / det;
    float b = (u.x * d.y - u.y * d.x) / det;
    return a >= 0 && a < 1 && b >= 0 && b < 1;
}

}  // namespace

UiDrawList UiDrawList::Collect(Scene& scene) {
    UiDrawList list;
    Collect(scene, list);
    return list;
}

void UiDrawList::Collect(Scene& scene, UiDrawList& list) {
    // Each enabled, active button tints its target graphic (the first button of a graphic wins).
    using Tint = std::pair<const Graphic*, const Button*>;
    thread_local std::vector<Tint> tinted;
    tinted.clear();
    scene.ForEachObjectOfType<Button>([&](const Button* b) {
        if (b->enabled())
            if (const Graphic* g = b->tintedGraphic()) tinted.emplace_back(g, b);
        return true;
    });
    InsertionSort(tinted.begin(), tinted.end(),
                  [](const Tint& a, const Tint& b) { return a.first < b.first; });

    // Items are rewritten in place: their texts keep their storage from frame to frame.
    size_t count = 0;
    UiWalker::Walk(scene, [&](Graphic& g, const RectTransform& rt, const UiWalker::Context& ctx) {
        Color color = g.color();
        const Button* button = nullptr;
        auto it = std::lower_bound(tinted.begin(), tinted.end(), &g,
                                   [](const Tint& t, const Graphic* x) { return t.first < x; });
        if (it != tinted.end() && it->first == &g) button = it->second;
        ButtonVisualState state = ButtonVisualState::Normal;
        if (button) {
            state = button->visualState();
            Color t = button->colors().For(state);
            color = {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
        }
        color.a *= ctx.alpha;
        if (color.a <= 0) return;

        if (list.items.size() <= count) list.items.emplace_back();
        UiDrawItem& item = list.items[count++];
        std::string sprite = std::move(item.sprite), text = std::move(item.text);
        item = UiDrawItem{};
        item.sprite = std::move(sprite);
        item.sprite.clear();
        item.text = std::move(text);
        item.text.clear();
        item.graphic = &g;
        item.gameObject = &g.gameObject();
        item.corners = UiWalker::Corners(rt);
        Vec2 size = UiWalker::Size(rt);
        Vec2 centre = (item.corners[0] + item.corners[2]) * 0.5f;
        item.rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
        Vec2 bottom = item.corners[3] - item.corners[0];
        item.rotation = (bottom.x == 0 && bottom.y == 0) ? 0 : std::atan2(bottom.y, bottom.x) * kRad2Deg;
        item.clipped = ctx.clipped;
        item.clipRect = ctx.clip;
        item.color = color;
        item.canvasSortingOrder = ctx.sortingOrder;
        item.isButton = button != nullptr;
        item.buttonState = state;
        g.FillDrawItem(item);
    });
    list.items.resize(count);
}

std::vector<UiHit> UiRaycastAll(Scene& scene, Vec2 screenPos) {
    std::vector<UiHit> hits;
    int index = 0;
    UiWalker::Walk(scene, [&](Graphic& g, const RectTransform& rt, const UiWalker::Context& ctx) {
        int drawIndex = index++;
        if (!g.raycastTarget() || !ctx.blocksRaycasts) return;
        if (ctx.clipped && !ctx.clip.Contains(screenPos)) return;
        if (!InsideQuad(UiWalker::Corners(rt), screenPos)) return;
        UiHit hit;
        hit.graphic = &g;
        hit.gameObject = &g.gameObject();
        hit.screenPosition = screenPos;
        hit.sortingOrder = ctx.sortingOrder;
        hit.drawIndex = drawIndex;
        hits.push_back(hit);
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

namespace {

// Whether anything is hit needs neither the draw order nor the graphics that cannot be hit, and
// most queries (the game asks at every touch whether it is over the HUD) come while the HUD's
// buttons stand still, however much else on it moves. So the raycast targets a walk finds are
// kept with their screen corners and clip rectangles, and the list is made again only when the
// scene or the screen size differs or something it depends on may have changed: the pose of a
// target or of anything above it (the list watches every enabled target's way up: a new parent
// is a pose change, Transform::WatchPose), a target, group, mask or element on the way to a
// target coming, going or switched on or off, layout values, canvas settings, raycast flags
// (ui/UiChanges.h). Destroying an object only flags its components until the end of the frame:
// queries pass over targets flagged since, as a walk does.
struct HitList {
    struct Target {
        Graphic* graphic = nullptr;
        std::array<Vec2, 4> corners{};
        Rect clip;
        bool clipped = false;
    };
    std::vector<Target> targets;
    const Scene* scene = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
    unsigned long long changes = 0;
    bool built = false;
};

const HitList& CurrentHits(Scene& scene) {
    thread_local HitList list;
    const int w = Screen::width(), h = Screen::height();
    if (list.built && list.scene == &scene && list.screenWidth == w && list.screenHeight == h &&
        list.changes == Transform::WatchedChanges())
        return list;
    list.targets.clear();
    // Every enabled target is watched with everything above it, those the walk reaches and those
    // it does not (outside any canvas, under a group that lets rays through): one that moves
    // under a canvas, or whose way to the canvas moves, changes what is hit. The way up is also
    // marked for this build, and the walk enters only marked objects: most of a HUD holds no
    // target (labels, icons, score cards), and a walk finds targets only on the way to one.
    thread_local unsigned short mark = 0;
    if (++mark == 0) mark = 1;
    for (const Graphic* g : Graphic::AllEnabled())
        if (g->raycastTarget())
            for (const Transform* t = &g->transform(); t; t = t->parent()) {
                t->WatchPose();
                t->SetWalkMark(mark);
            }
    // The root canvases the full walk would visit, in any order (whether anything is hit does not
    // depend on it), and of those only the ones above a target.
    const std::vector<GameObject*>& sceneRoots = scene.RootsView();
    thread_local std::vector<int> key;
    const UiWalker::MarkedChild enter{mark};
    auto keep = [&](Graphic& g, const RectTransform& rt, const UiWalker::Context& ctx) {
        if (g.raycastTarget() && ctx.blocksRaycasts)
            list.targets.push_back({&g, UiWalker::Corners(rt), ctx.clip, ctx.clipped});
    };
    for (Canvas* c : Canvas::All()) {
        if (!c->attached() || !enter(c->transform())) continue;
        if (!c->isRootCanvas() || !c->enabled() || !c->rectTransform()) continue;
        if (!UiWalker::HierarchyKey(*c, scene, sceneRoots, false, key)) continue;
        UiWalker::Visit(c->transform(), nullptr, UiWalker::Context{}, keep, enter);
    }
    // The walk lays out what it visits, which may move watched transforms: the list matches the
    // count as it stands after the walk (a second walk would move nothing).
    list.scene = &scene;
    list.screenWidth = w;
    list.screenHeight = h;
    list.changes = Transform::WatchedChanges();
    list.built = true;
    return list;
}

}  // namespace

bool UiRaycastAny(Scene& scene, Vec2 screenPos) {
    for (const HitList::Target& t : CurrentHits(scene).targets) {
        if (t.graphic->destroyPending()) continue;
        if (t.clipped && !t.clip.Contains(screenPos)) continue;
        if (InsideQuad(t.corners, screenPos)) return true;
    }
    return false;
}

void UpdateCanvases(Scene& scene) {
    for (Canvas* c : UiWalker::RootCanvases(scene, true)) c->rectTransform()->RefreshTree();
}

std::vector<WorldTextItem> CollectWorldTexts(Scene& scene) {
    std::vector<WorldTextItem> out;
    CollectWorldTexts(scene, out);
    return out;
}

void CollectWorldTexts(Scene& scene, std::vector<WorldTextItem>& out) {
    size_t count = 0;
    scene.ForEachObjectOfType<TextMesh3D>([&](const TextMesh3D* t) {
        if (!t->enabled() || t->text().empty() || t->color().a <= 0) return true;
        if (out.size() <= count) out.emplace_back();
        WorldTextItem& item = out[count++];
        item.gameObject = &t->gameObject();
        item.localToWorld = t->transform().localToWorldMatrix();
        item.text = t->text();
        item.color = t->color();
        item.fontSize = t->fontSize();
        item.alignment = t->alignment();
        item.bold = t->bold();
        return true;
    });
    out.resize(count);
}

}  // namespace rb
