#pragma once
// Graphic: the base of every drawn UI element (Image, Text). It has a colour, takes part in the UI
// ray cast when raycastTarget is set, and lives on an object with a RectTransform (added at wake
// when missing). A graphic is drawn and hit only while it is enabled and its object is active in the
// hierarchy under an enabled root Canvas.
#include <cstddef>
#include <vector>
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
        if (target == v) return;
        target = v;
        NoteUiChange();
    }

    RectTransform* rectTransform() const;
    // The root canvas above this graphic, or nullptr.
    Canvas* canvas() const;

    void Awake() override;
    // A raycast target that comes or goes changes what the ray cast hits; other graphics do not.
    void OnEnable() override;
    void OnDisable() override;
    ~Graphic() override;

    // Every graphic that is enabled on an active object, in any scene and whether under a canvas
    // or not, in no particular order (the UI's hit list watches where each target is).
    static const std::vector<Graphic*>& AllEnabled();

    // Fills the fields of a draw item that belong to this kind of graphic.
    virtual void FillDrawItem(UiDrawItem& item) const = 0;

  protected:
    Graphic(Color c, bool raycast) : col(c), target(raycast) {}
    // A copy is not enabled yet, whatever its original is.
    Graphic(const Graphic& o) : Component(o), col(o.col), target(o.target) {}
    Graphic& operator=(const Graphic&) = delete;

  private:
    void Unlist();

    Color col;
    bool target;
    size_t listed = kNotListed;  // index in AllEnabled()
    static constexpr size_t kNotListed = static_cast<size_t>(-1);
};

}  // namespace rb
