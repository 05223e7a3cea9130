#pragma once
// Transform: the position, rotation and scale of a game object relative to its parent, the parent
// link and the ordered children. World values are computed from the parent chain on demand and kept
// until some transform changes.
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace rb {

class Transform;
// A transform's children in order. The list's storage comes from the small-block lists: most objects
// of a scene are some transform's child, and a scene load makes and frees thousands of them.
using TransformList = std::vector<Transform*, BlockAllocator<Transform*>>;

class Transform final : public Component {
  public:
    Transform() = default;

    // Local values.
    Vec3 localPosition() const { return localPos; }
    void SetLocalPosition(Vec3 p) {
        localPos = p;
        Changed();
    }
    Quat localRotation() const { return localRot; }
    void SetLocalRotation(Quat q) {
        localRot = q;
        Changed();
    }
    Vec3 localScale() const { return localScl; }
    void SetLocalScale(Vec3 s) {
        localScl = s;
        Changed();
    }
    Vec3 localEulerAngles() const { return localRot.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) {
        localRot = Quat::Euler(e);
        Changed();
    }

    // World values.
    Vec3 position() const { return parentTf ? World().position : localPos; }
    void SetPosition(Vec3 p);
    Quat rotation() const { return parentTf ? World().rotation : localRot; }
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    // The world scale as the product of local scales (exact without rotated non-uniform parents).
    Vec3 lossyScale() const { return parentTf ? World().scale : localScl; }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 p) const { return World().TransformPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees) {
        localRot = localRot * Quat::Euler(eulerDegrees);
        Changed();
    }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    // Hierarchy.
    Transform* parent() const { return parentTf; }
    // Keeps the world position, rotation and scale unless worldPositionStays is false.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const TransformList& Children() const { return children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path "a/b/c" of child names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Depth-first, pre-order visit of this transform and its descendants.
    template <class F>
    void ForEachInHierarchy(F&& f) {
        f(*this);
        for (size_t i = 0; i < children.size(); ++i) children[i]->ForEachInHierarchy(f);
    }

    // Position, rotation and lossy scale in the world, in one walk up the parent chain (for code
    // that needs more than one of them).
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Vec3 TransformPoint(Vec3 p) const { return position + rotation * Scale(scale, p); }
    };
    // Inline for the common reads: a root, or a kept pose that no change above has touched.
    WorldPose World() const {
        if (!parentTf) return {localPos, localRot, localScl};
        if (!poseDirty) return worldPose;
        return WorldFromParent();
    }
    // The stamp of the pose World() gave last: it changes whenever that pose may have changed (for
    // results kept from a pose, such as a collider's world shape).
    unsigned long long poseStamp() const { return stamp; }
    // Brings the kept world pose up to date, as World() does, and gives its stamp, without copying
    // the pose (for a kept result that is most often still good).
    unsigned long long CheckedPoseStamp() const {
        if (parentTf && poseDirty) WorldFromParent();
        return stamp;
    }

    // Watching, for a cache built from part of the scene (the UI's hit list): after WatchPose(),
    // every change of this transform's pose (a new parent included) counts in WatchedChanges().
    // The cache holds while the count stands still. Others add to the count with
    // NoteWatchedChange().
    void WatchPose() const { watchBits |= kUiWatch; }
    bool poseIsWatched() const { return (watchBits & kUiWatch) != 0; }
    static unsigned long long WatchedChanges() { return watchedChanges; }
    static void NoteWatchedChange() { ++watchedChanges; }
    // The same with a count of its own, for results kept from world shapes (the physics world's
    // spheres around its colliders): WatchShapePose() makes every change of this transform count
    // in ShapePoseChanges(), and neither watch moves the other's count.
    // WatchShapePoseBelow() is the same for a transform above a watched one: its changes move the
    // poses below it too, and the ring below says so.
    void WatchShapePose() const { watchBits |= kShapeWatch; }
    void WatchShapePoseBelow() const { watchBits |= kShapeWatch | kShapeAbove; }
    static unsigned long long ShapePoseChanges() { return shapePoseChanges; }
    // The transforms changed since a reader's look, in a ring: the k-th record (from 0) is
    // ShapeChangeAt(k) until kShapeChangeRing newer ones overwrite it. A reader that took the
    // records up to S and now sees ShapeChangeRecords() == C finds in records S..C every watched
    // transform changed since, while C - S is at most kShapeChangeRing; it then calls
    // TookShapeChanges(C). A transform is recorded once between two readers' looks, not at every
    // change (a tweened pole changes each frame). `tf` is only an address to compare (it may since
    // have been destroyed); `above` says it was watched as a parent of a watched transform.
    struct ShapeChange {
        const Transform* tf;
        bool above;
    };
    static constexpr unsigned kShapeChangeRing = 128;
    static unsigned long long ShapeChangeRecords() { return shapeRecords; }
    static void TookShapeChanges(unsigned long long upTo) { shapeRecordsTaken = upTo; }
    static const ShapeChange& ShapeChangeAt(unsigned long long k) {
        return shapeChanges[k % kShapeChangeRing];
    }
    // A stamp a walk over part of the tree may leave on the way up from what it looks for (the UI's
    // hit list marks the ancestors of its targets, so that its walk passes over subtrees without
    // one). A stamp left by an older walk that happens to match only makes a walk enter a subtree.
    void SetWalkMark(unsigned short m) const { walkStamp = m; }
    unsigned short walkMark() const { return walkStamp; }

  private:
    friend class GameObject;
    friend class Scene;
    // A child's world pose is kept once computed. A change marks the changed transform and every
    // transform below it as dirty (the walk down stops at one already dirty: below a dirty
    // transform everything is dirty, since a read cleans only the transforms on its way up). A
    // read of a clean pose is then one flag test, and a dirty one computes the poses from the
    // nearest clean ancestor down: most frames move few transforms and read many (every pole of
    // a ray cast, say), and the walk down costs no more than the reads that cleaned the poses.
    // A root's pose is its local values: its flag stays clear. Each computed pose gets a new stamp.
    // World() for a child whose kept pose is dirty.
    const WorldPose& WorldFromParent() const;
    // The point p of the world in the frame of pose w (a zero scale axis gives 0).
    static Vec3 InverseOf(const WorldPose& w, Vec3 p);
    // Every change of a local value or of the parent link comes here: the watches count on it.
    void Changed() {
        stamp = ++stampCounter;
        if (watchBits) CountWatched();
        if (parentTf) {
            if (poseDirty) return;
            poseDirty = true;
        } else {
            poseDirty = false;
        }
        if (!children.empty()) MarkChildrenDirty();
    }
    void MarkChildrenDirty() const;
    void CountWatched() const {
        if (watchBits & kUiWatch) ++watchedChanges;
        if (watchBits & kShapeWatch) RecordShapeChange();
    }
    static constexpr unsigned char kUiWatch = 1, kShapeWatch = 2, kShapeAbove = 4;
    // A record not yet taken by the latest look (every reader's records start at or before it)
    // still stands for this change.
    void RecordShapeChange() const {
        ++shapePoseChanges;
        if (shapeRecord > shapeRecordsTaken) return;
        shapeRecord = shapeRecords + 1;
        shapeChanges[shapeRecords++ % kShapeChangeRing] = {this, (watchBits & kShapeAbove) != 0};
    }
    static inline ShapeChange shapeChanges[kShapeChangeRing]{};
    static inline unsigned long long shapeRecords = 0, shapeRecordsTaken = 0;
    static inline unsigned long long stampCounter = 0;
    static inline unsigned long long watchedChanges = 0;
    static inline unsigned long long shapePoseChanges = 0;
    mutable WorldPose worldPose{};
    mutable unsigned long long stamp = ++stampCounter;
    mutable bool poseDirty = false;
    mutable unsigned char watchBits = 0;
    mutable unsigned short walkStamp = 0;
    mutable unsigned long long shapeRecord = 0;  // 1 + the number of its latest record; 0 for none
    Vec3 localPos{};
    Quat localRot{};
    Vec3 localScl{1, 1, 1};
    Transform* parentTf = nullptr;
    TransformList children;
};

}  // namespace rb
