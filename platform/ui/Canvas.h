#pragma once
// Canvas: the root of a screen-space UI, drawn over the 3D scene. Its RectTransform covers the
// whole screen; its children are laid out in canvas units against a reference resolution and the
// canvas turns them into pixels with one scale factor:
//   MatchWidthOrHeight  scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), match): match 0
//                       keeps the reference width on screen, 1 the reference height.
//   Expand (default)    scale = min(screenW / refW, screenH / refH): the whole reference rectangle
//                       fits on the screen, the canvas grows along the other axis.
//   Shrink              scale = max(screenW / refW, screenH / refH): the reference rectangle covers
//                       the screen, the canvas is cut along the other axis.
// The canvas size in canvas units is screen size / scale. A root canvas is a Canvas whose parent has
// no RectTransform; keep root canvases as scene roots (or under unscaled, unrotated parents), since
// the canvas sets its own Transform: position = screen centre in pixels, scale = (s, s, 1), no
// rotation. A Canvas below another UI element is laid out as a plain element and draws in its root
// canvas's order; disabling it hides its subtree.
// Canvases draw by ascending sortingOrder (ties: scene hierarchy order); higher is on top.
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "ui/UiChanges.h"

namespace rb {

class RectTransform;

class Canvas final : public Cloneable<Canvas> {
  public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    Canvas();
    Canvas(const Canvas& o);
    ~Canvas() override;
    Canvas& operator=(const Canvas&) = delete;

    // Every Canvas component that exists (any scene, templates and objects not yet attached too),
    // in no particular order: the UI collects its canvases from here instead of searching scenes.
    static const std::vector<Canvas*>& All();

    Vec2 referenceResolution() const { return refResolution; }
    void SetReferenceResolution(Vec2 r) {
        refResolution = r;
        NoteUiChange();
    }
    ScreenMatchMode screenMatchMode() const { return matchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) {
        matchMode = m;
        NoteUiChange();
    }
    float matchWidthOrHeight() const { return match; }
    void SetMatchWidthOrHeight(float m) {
        match = Clamp01(m);
        NoteUiChange();
    }
    int sortingOrder() const { return order; }
    void SetSortingOrder(int o) {
        order = o;
        NoteUiChange();
    }

    // Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The canvas size in canvas units for the current screen size.
    Vec2 canvasSize() const;
    bool isRootCanvas() const;
    // This canvas's RectTransform (added at wake when missing); nullptr before the object has one.
    RectTransform* rectTransform() const;

    void Awake() override;
    void OnEnable() override { NoteUiChange(); }
    void OnDisable() override { NoteUiChange(); }
    void OnDestroy() override { NoteUiChange(); }

    // The scale rule on its own, for any screen and reference size.
    static float ScaleFactorFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match);

  private:
    friend class RectTransform;
    // Places the root canvas over the screen: its rectangle, anchors and Transform.
    void DriveRoot(const RectTransform& rt) const;

    Vec2 refResolution{1080, 1920};
    ScreenMatchMode matchMode = ScreenMatchMode::Expand;
    float match = 0.5f;
    int order = 0;
};

}  // namespace rb
