#pragma once
// RectTransform: the rectangle of a screen-space UI element, added alongside the object's Transform.
//
// The rectangle is placed inside the parent's rectangle the way UI designers expect:
//   anchorMin / anchorMax  fractions (0..1) of the parent rectangle. Equal anchors pin the element to
//                          one point of the parent; different anchors stretch it with the parent.
//   sizeDelta              the element's size minus the distance between its anchors (so for point
//                          anchors it is the size itself).
//   pivot                  the point of the element (0..1 on each axis) that sits at the anchor point
//                          plus anchoredPosition, and about which the Transform scales and rotates.
//   anchoredPosition       the pivot's offset from the anchor reference point, in canvas units.
//
// Units: canvas units, which the canvas turns into pixels with its scale factor. The root Canvas
// places its object at the centre of the screen with a scale of (scale factor), so a UI element's
// Transform world position is its pivot in SCREEN PIXELS (origin bottom-left, y up), and its
// lossyScale times its rect size is its size in pixels.
//
// The Transform's local position stays the element's position: the RectTransform writes it from
// anchoredPosition and the parent's rectangle, and when something else moves the Transform (a
// position tween, SetParent keeping the world position) anchoredPosition follows that move. When the
// parent's rectangle changes (screen resize, the parent's size or anchors, a new parent that kept the
// local values, Instantiate under a new parent) anchoredPosition is kept and the local position
// follows. Every getter brings the chain from the canvas down to this element up to date first, and
// the event system refreshes every canvas at the start of each frame.
//
// Inside an AddComponent init function use only the setters: the getters need the object.
#include <array>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Math.h"
#include "ui/Rect.h"
#include "ui/UiChanges.h"

namespace rb {

class Canvas;
class GameObject;
class Scene;
class Transform;

class RectTransform final : public Cloneable<RectTransform> {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // An element on the way to a raycast target that comes or goes changes the target's layout.
    void OnEnable() override { NoteUiChangeAt(*this); }
    void OnDisable() override { NoteUiChangeAt(*this); }
    void OnDestroy() override { NoteUiChangeAt(*this); }

    Vec2 anchorMin() const { return aMin; }
    void SetAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return aMax; }
    void SetAnchorMax(Vec2 v);
    // Both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return piv; }
    void SetPivot(Vec2 v);
    Vec2 sizeDelta() const { return delta; }
    void SetSizeDelta(Vec2 v);
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    // Anchors, pivot, size and anchored position at once, as the four setters in that order would
    // leave them (a layout sets them together; one change instead of four for a new element).
    void Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPos);
    // The offsets of the lower-left and upper-right corners from their anchors, in canvas units.
    Vec2 offsetMin() const;
    void SetOffsetMin(Vec2 v);
    Vec2 offsetMax() const;
    void SetOffsetMax(Vec2 v);
    // Sets the size along one axis keeping the anchors (sizeDelta absorbs the parent's share). Reads
    // the parent's size, so it needs the object.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the element's own local space: the pivot is at (0, 0).
    Rect rect() const;
    // The four corners in world space (screen pixels under a canvas): bottom-left, top-left,
    // top-right, bottom-right. Scale and rotation of the Transform chain apply.
    void GetWorldCorners(std::array<Vec3, 4>& corners) const;
    std::array<Vec2, 4> ScreenCorners() const;
    // The smallest screen rectangle holding the four corners, in pixels (origin bottom-left).
    Rect ScreenRect() const;
    // The root canvas above this element (its own canvas for a root canvas), or nullptr.
    Canvas* canvas() const;

    // Brings this element and the chain above it up to date (the getters do this themselves).
    void Refresh() const { Sync(); }
    // Brings this element and every element below it up to date, top down.
    void RefreshTree() const;

  private:
    friend class Canvas;
    friend struct UiWalker;

    const RectTransform* ParentRectTransform() const;
    void Sync() const;
    void SyncWithParent(const RectTransform* parent) const;
    // Around a setter that changes this rectangle: before it, a move of the Transform is taken in;
    // after it the subtree follows at once. Both only once the component has woken (it is then
    // surely attached to its object); before that the next refresh does the work.
    void BeforeChange();
    void AfterChange();

    Vec2 aMin{0.5f, 0.5f};
    Vec2 aMax{0.5f, 0.5f};
    Vec2 piv{0.5f, 0.5f};
    Vec2 delta{100, 100};
    // The position truth and the state of the last refresh.
    mutable Vec2 anchored{};
    mutable Vec2 size{100, 100};
    mutable Vec2 syncedLocal{};
    mutable Vec2 syncedRef{};
    mutable bool synced = false;
    // anchoredPosition was set and has not been written to the Transform yet.
    mutable bool pendingAnchored = false;
};

// A new UI object with a RectTransform under `parent` (a canvas or another UI element).
GameObject& CreateUiObject(Scene& scene, std::string_view name, Transform* parent);

}  // namespace rb
