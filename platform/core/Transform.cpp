/*
 * Computes world poses from the parent chain, turns world values into local ones and edits the
 * sibling lists. A change of pose writes local values and ends in Changed(), which renews the
 * stamp and marks the poses below dirty; the next World() read of one recomputes it. The order of
 * roots lives in the scene's rootOrder, that of other transforms in their parent's children, so
 * hierarchy edits pick the list by the parent link.
 */
#include "core/Transform.h"

#include <algorithm>
#include <cassert>

#include "core/GameObject.h"
#include "core/Scene.h"

namespace rb {

const Transform::WorldPose& Transform::WorldFromParent() const {
    // Recurses up to the nearest clean pose or the root, so the parent is clean before this flag
    // clears; MarkChildrenDirty's early stop relies on that.
    const WorldPose p = parentTf->World();
    worldPose = {p.position + p.rotation * Scale(p.scale, localPos), p.rotation * localRot,
                 Scale(p.scale, localScl)};
    stamp = ++stampCounter;
    poseDirty = false;
    return worldPose;
}

void Transform::MarkChildrenDirty() const {
    for (Transform* c : children) {
        if (c->poseDirty) continue;
        c->poseDirty = true;
        if (!c->children.empty()) c->MarkChildrenDirty();
    }
}

void Transform::SetPosition(Vec3 p) {
    localPos = parentTf ? parentTf->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(Quat q) {
    localRot = parentTf ? (parentTf->rotation().Inverse() * q).Normalized() : q;
    Changed();
}

Vec3 Transform::InverseOf(const WorldPose& w, Vec3 p) {
    Vec3 s = w.scale;
    // Undoes the pose in reverse order. With position x 10, scale 2 and no rotation, a world x of
    // 12 gives (12 - 10) / 2 = 1.
    Vec3 local = w.rotation.Inverse() * (p - w.position);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return InverseOf(World(), p);
}

Mat4 Transform::localToWorldMatrix() const {
    const WorldPose w = World();
    return Mat4::TRS(w.position, w.rotation, w.scale);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 d = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (d.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTf) t = t->parentTf;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parentTf) {
        auto& c = parentTf->children;
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    auto& roots = gameObject().scene().rootOrder;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parentTf) {
        auto& c = parentTf->children;
        c.erase(std::find(c.begin(), c.end(), this));
        // The index counts in the list without this transform: moving A to 2 in A B C D gives B C
        // A D.
        index = std::clamp(index, 0, static_cast<int>(c.size()));
        c.insert(c.begin() + index, this);
    } else {
        auto& roots = gameObject().scene().rootOrder;
        roots.erase(std::find(roots.begin(), roots.end(), &gameObject()));
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, &gameObject());
    }
}

void Transform::SetAsLastSibling() {
    // The clamp turns this oversized index into the end of the list.
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as its own child; SetParent's assert thereby rejects
    // itself as well as its descendants.
    for (const Transform* t = this; t; t = t->parentTf)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // An empty path gives this transform. Each step takes the first match and never backtracks:
    // "a/b" fails if the first "a" lacks a "b", even when a second has one.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children)
            if (c->gameObject().name == part && !c->gameObject().destroyPending()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTf) return;
    assert(!newParent || !newParent->IsChildOf(*this));
    // Taken before the link changes, since World() reads through parentTf.
    const WorldPose was = World();
    Scene& scene = gameObject().scene();
    if (parentTf) {
        auto& c = parentTf->children;
        c.erase(std::find(c.begin(), c.end(), this));
    } else {
        auto& roots = scene.rootOrder;
        roots.erase(std::find(roots.begin(), roots.end(), &gameObject()));
    }
    parentTf = newParent;
    if (parentTf)
        parentTf->children.push_back(this);
    else
        scene.rootOrder.push_back(&gameObject());
    if (worldPositionStays) {
        // The local values that keep the world pose under the new parent (whose own pose this
        // change leaves as it is), as SetPosition, SetRotation and the scale's quotient give them.
        if (parentTf) {
            const WorldPose p = parentTf->World();
            localPos = InverseOf(p, was.position);
            localRot = (p.rotation.Inverse() * was.rotation).Normalized();
            auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
            localScl = {safeDiv(was.scale.x, p.scale.x), safeDiv(was.scale.y, p.scale.y),
                        safeDiv(was.scale.z, p.scale.z)};
        } else {
            localPos = was.position;
            localRot = was.rotation;
            localScl = was.scale;
        }
    }
    // Needs the new link in place: Changed() marks a child dirty but clears a root's flag.
    Changed();
    // Comes last, so that it runs with the link, lists and local values settled.
    gameObject().RefreshActivation();
}

}  // namespace rb
