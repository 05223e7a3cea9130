#pragma once
// Graphic: the base of every drawn UI element (Image, Text). It has a colour, takes part in the UI
// ray cast when raycastTarget is set, and lives on an object with a RectTransform (added at wake
// when missing). A graphic is drawn and hit only while it is enabled and its object is active in the
// hierarchy under an enabled root Canvas.
#include "core/Component.h"
#include "core/Math.h"
#include "ui/UiChanges.h"

namespace rb {

class Canvas;
class RectTransform;
struct UiDrawItem;

class Graphic : public Component {
  public:
    Color color() const { return col; }
    void SetColor(Color c) { col = c; }
    // Only the alpha of the colour.
    float alpha() const { return col.a; }
    void SetAlpha(float a) { col.a = a; }
    bool raycastTarget() const { return target; }
    void SetRaycastTarget(bool v) {
        target = v;
        NoteUiChange();
    }

    RectTransform* rectTransform() const;
    // The root canvas above this graphic, or nullptr.
    Canvas* canvas() const;

    void Awake() override;
    // A raycast target that comes or goes changes what the ray cast hits; other graphics do not.
    void OnEnable() override {
        if (target) NoteUiChange();
    }
    void OnDisable() override {
        if (target) NoteUiChange();
    }
    ~Graphic() override {
        if (target) NoteUiChange();
    }

    // Fills the fields of a draw item that belong to this kind of graphic.
    virtual void FillDrawItem(UiDrawItem& item) const = 0;

  protected:
    Graphic(Color c, bool raycast) : col(c), target(raycast) {}
    Graphic(const Graphic&) = default;
    Graphic& operator=(const Graphic&) = delete;

  private:
    Color col;
    bool target;
};

}  // namespace rb
