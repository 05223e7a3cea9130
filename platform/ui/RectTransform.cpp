/*
 * Turns anchors, pivot and size delta into a size and a local position, and keeps these in step
 * with a Transform that other code may also move. Getters call Sync, which climbs to the top of
 * the chain and resolves downwards. Most setters first take in an outside move, then change their
 * field, then push the result through the subtree. Both paths end in SyncWithParent, which needs a
 * parent that is already up to date.
 */
#include "ui/RectTransform.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "ui/Canvas.h"

namespace rb {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

// Gives nullptr both for a root and for a parent without a RectTransform, so the chain ends at the
// first plain object.
const RectTransform* RectTransform::ParentRectTransform() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Sync() const {
    const RectTransform* parent = ParentRectTransform();
    // The parent must be resolved first, because its size and pivot feed this element's result.
    if (parent) parent->Sync();
    SyncWithParent(parent);
}

void RectTransform::SyncWithParent(const RectTransform* parent) const {
    if (!parent) {
        // A root with a Canvas is placed by DriveRoot, so none of the anchor arithmetic below
        // applies to it.
        if (Canvas* c = gameObject().GetComponent<Canvas>()) {
            c->DriveRoot(*this);
            return;
        }
    }
    // The parent's rectangle in its local space (pivot at the origin); nothing without a parent rect.
    Vec2 pSize = parent ? parent->size : Vec2{};
    Vec2 pMin = parent ? Vec2{-parent->piv.x * pSize.x, -parent->piv.y * pSize.y} : Vec2{};

    // With a 200 by 100 parent, anchors (0, 0) to (1, 1) and delta (-20, -10), the size is 180 by
    // 90. With both pivots at 0.5, pMin is (-100, -50) and ref is (0, 0), the parent's centre.
    size = Mul(pSize, aMax - aMin) + delta;
    Vec2 anchorLo = pMin + Mul(pSize, aMin);
    Vec2 anchorSpan = Mul(pSize, aMax - aMin);
    Vec2 ref = anchorLo + Mul(anchorSpan, piv);

    Transform& tf = transform();
    Vec3 lp = tf.localPosition();
    // An outside move is any difference from the x and y left by the last sync. Before the first
    // sync there is nothing to compare with, so the anchored position decides.
    bool movedOutside = synced && (lp.x != syncedLocal.x || lp.y != syncedLocal.y);
    if (movedOutside && !pendingAnchored) {
        // Something moved the Transform: the anchored position follows the move.
        anchored = Vec2{lp.x, lp.y} - ref;
    } else {
        Vec2 want = ref + anchored;
        // Writes only a real difference, and keeps z, which the layout doesn't own.
        if (lp.x != want.x || lp.y != want.y) tf.SetLocalPosition({want.x, want.y, lp.z});
        lp.x = want.x;
        lp.y = want.y;
    }
    syncedLocal = {lp.x, lp.y};
    syncedRef = ref;
    synced = true;
    pendingAnchored = false;
}

void RectTransform::RefreshTree() const {
    Sync();
    // Depth first, every descendant (inactive ones too); objects without a RectTransform pass
    // "no parent rectangle" down to their children.
    struct Walk {
        static void Children(const Transform& t, const RectTransform* rt) {
            for (Transform* c : t.Children()) {
                const RectTransform* crt = c->gameObject().GetComponent<RectTransform>();
                // The walk has just resolved rt, so each descendant is synced once without
                // climbing the chain again.
                if (crt) crt->SyncWithParent(rt);
                Children(*c, crt);
            }
        }
    };
    Walk::Children(transform(), this);
}

void RectTransform::BeforeChange() {
    // An outside move has to be measured against the old reference point. If the anchors changed
    // first, the move and the anchor shift would merge into one offset.
    if (awake()) Sync();
}

void RectTransform::AfterChange() {
    NoteUiChangeAt(*this);
    if (awake()) RefreshTree();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    BeforeChange();
    aMin = v;
    AfterChange();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    BeforeChange();
    aMax = v;
    AfterChange();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    BeforeChange();
    aMin = min;
    aMax = max;
    AfterChange();
}

void RectTransform::SetPivot(Vec2 v) {
    BeforeChange();
    piv = v;
    AfterChange();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    BeforeChange();
    delta = v;
    AfterChange();
}

Vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // No earlier move is taken in here, because v replaces it; the pending flag makes Sync prefer
    // v to the Transform's position.
    anchored = v;
    pendingAnchored = true;
    NoteUiChangeAt(*this);
    // Children depend on this element's size and pivot, not on its position, so their local
    // positions stay valid and no tree refresh is needed.
    if (awake()) Sync();
}

void RectTransform::Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPos) {
    if (awake()) {
        // A live element: each setter brings the subtree along as it always does.
        SetAnchors(anchorMin, anchorMax);
        SetPivot(pivot);
        SetSizeDelta(sizeDelta);
        SetAnchoredPosition(anchoredPos);
        return;
    }
    // Not awake yet (most often not even attached): the values wait for the first refresh.
    aMin = anchorMin;
    aMax = anchorMax;
    piv = pivot;
    delta = sizeDelta;
    anchored = anchoredPos;
    pendingAnchored = true;
    NoteUiChangeAt(*this);
}

// offsetMin = the lower-left corner minus the lower anchor point; offsetMax likewise upper-right.
Vec2 RectTransform::offsetMin() const {
    // With anchored x 10, width delta 100 and pivot 0.5, the lower offset is -40 and the upper one
    // is 60.
    return anchoredPosition() - Mul(delta, piv);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(delta, Vec2{1, 1} - piv);
}

void RectTransform::SetOffsetMin(Vec2 v) {
    BeforeChange();
    // The opposite corner stays put: delta takes the whole offset and the pivot its share. Moving
    // the lower x from -40 to -60 in the example above gives offset -20, delta 120 and anchored 0,
    // so the upper offset is still 60.
    Vec2 offset = v - (anchored - Mul(delta, piv));
    delta = delta - offset;
    anchored = anchored + Mul(offset, Vec2{1, 1} - piv);
    pendingAnchored = true;
    AfterChange();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    BeforeChange();
    Vec2 offset = v - (anchored + Mul(delta, Vec2{1, 1} - piv));
    delta = delta + offset;
    anchored = anchored + Mul(offset, piv);
    pendingAnchored = true;
    AfterChange();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    const RectTransform* parent = ParentRectTransform();
    // BeforeChange syncs only once awake, so the parent's size is brought up to date here. For a
    // parent 400 wide, anchors 0.25 to 0.75 and value 300, the delta becomes 300 - 200 = 100.
    if (parent) parent->Sync();
    Vec2 pSize = parent ? parent->size : Vec2{};
    BeforeChange();
    if (axis == Axis::Horizontal)
        delta.x = value - pSize.x * (aMax.x - aMin.x);
    else
        delta.y = value - pSize.y * (aMax.y - aMin.y);
    AfterChange();
}

Rect RectTransform::rect() const {
    Sync();
    // A pivot of 0.25 on a width of 200 puts the left edge at -50 and the right edge at 150.
    return {-piv.x * size.x, -piv.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(std::array<Vec3, 4>& corners) const {
    Rect r = rect();
    const Transform& tf = transform();
    corners[0] = tf.TransformPoint({r.xMin(), r.yMin(), 0});
    corners[1] = tf.TransformPoint({r.xMin(), r.yMax(), 0});
    corners[2] = tf.TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = tf.TransformPoint({r.xMax(), r.yMin(), 0});
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    std::array<Vec3, 4> c;
    GetWorldCorners(c);
    return {Vec2{c[0].x, c[0].y}, Vec2{c[1].x, c[1].y}, Vec2{c[2].x, c[2].y}, Vec2{c[3].x, c[3].y}};
}

Rect RectTransform::ScreenRect() const {
    return Rect::Around(ScreenCorners());
}

Canvas* RectTransform::canvas() const {
    // The topmost object of the unbroken chain of RectTransforms is the root canvas, if it has one.
    Transform* top = &transform();
    while (top->parent() && top->parent()->gameObject().GetComponent<RectTransform>()) top = top->parent();
    return top->gameObject().GetComponent<Canvas>();
}

GameObject& CreateUiObject(Scene& scene, std::string_view name, Transform* parent) {
    GameObject& go = scene.CreateGameObject(name, parent);
    // The new element starts with the class defaults: anchored and pivoted at the centre, 100 by
    // 100.
    go.AddComponent<RectTransform>();
    return go;
}

}  // namespace rb
