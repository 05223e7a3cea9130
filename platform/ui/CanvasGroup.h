#pragma once
// CanvasGroup: fades and switches off a whole UI subtree. The effective alpha of a graphic is its
// colour alpha times the alpha of every enabled group on its object and its ancestors; a subtree is
// interactable (buttons work) and blocks the ray cast only if every such group says so. A group with
// ignoreParentGroups stops the walk: the groups above it do not count.
// Graphics under blocksRaycasts = false are not hit, so clicks go through to whatever lies behind.
#include "core/Component.h"
#include "core/Math.h"
#include "ui/UiChanges.h"

namespace rb {

class GameObject;

class CanvasGroup final : public Cloneable<CanvasGroup> {
  public:
    float alpha() const { return a; }
    void SetAlpha(float v) { a = Clamp01(v); }
    bool interactable() const { return canInteract; }
    void SetInteractable(bool v) { canInteract = v; }
    bool blocksRaycasts() const { return blocks; }
    void SetBlocksRaycasts(bool v) {
        blocks = v;
        NoteUiChangeAt(*this);
    }
    bool ignoreParentGroups() const { return ignoreParents; }
    void SetIgnoreParentGroups(bool v) {
        ignoreParents = v;
        NoteUiChangeAt(*this);
    }

    // The combined effect of the groups on `go` and its ancestors.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectAt(const GameObject& go);

    void OnEnable() override { NoteUiChangeAt(*this); }
    void OnDisable() override { NoteUiChangeAt(*this); }
    void OnDestroy() override { NoteUiChangeAt(*this); }

  private:
    float a = 1;
    bool canInteract = true;
    bool blocks = true;
    bool ignoreParents = false;
};

// RectMask2D: clips the graphics of its subtree (its own included) to its screen rectangle, for
// drawing and for the ray cast. Nested masks clip to the intersection.
class RectMask2D final : public Cloneable<RectMask2D> {
  public:
    void OnEnable() override { NoteUiChangeAt(*this); }
    void OnDisable() override { NoteUiChangeAt(*this); }
    void OnDestroy() override { NoteUiChangeAt(*this); }
};

}  // namespace rb
