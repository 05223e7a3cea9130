#pragma once
// Image: a coloured picture. The picture is a sprite name that the renderer maps to a procedural
// shape ("" or "rect" a plain rectangle; "rounded", "circle", "bar", "icon:<name>", ... as the
// renderer documents). A Filled image shows only the fillAmount part of the picture:
//   Horizontal  from the left edge (origin 0) or the right edge (origin 1);
//   Vertical    from the bottom edge (origin 0) or the top edge (origin 1);
//   Radial360   a pie from the bottom (origin 0), right (1), top (2) or left (3), clockwise or not.
// fillAmount is limited to [0, 1]. Images take part in the UI ray cast by default.
#include <string>
#include <string_view>

#include "ui/Graphic.h"

namespace rb {

class Image final : public Cloneable<Image, Graphic> {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Image() : Cloneable(Color::White(), true) {}

    const std::string& sprite() const { return spriteName; }
    void SetSprite(std::string name) { spriteName = std::move(name); }
    // A view or a literal goes straight into the name (builders set hundreds of them a load).
    void SetSprite(std::string_view name) { spriteName.assign(name); }
    void SetSprite(const char* name) { spriteName.assign(name); }
    Type type() const { return imageType; }
    void SetType(Type t) { imageType = t; }
    FillMethod fillMethod() const { return method; }
    void SetFillMethod(FillMethod m) { method = m; }
    float fillAmount() const { return amount; }
    void SetFillAmount(float v) { amount = Clamp01(v); }
    int fillOrigin() const { return origin; }
    void SetFillOrigin(int o) { origin = o; }
    bool fillClockwise() const { return clockwise; }
    void SetFillClockwise(bool v) { clockwise = v; }
    // Keep the sprite's aspect ratio inside the rectangle (the renderer letterboxes it).
    bool preserveAspect() const { return keepAspect; }
    void SetPreserveAspect(bool v) { keepAspect = v; }

    void FillDrawItem(UiDrawItem& item) const override;

  private:
    std::string spriteName;
    Type imageType = Type::Simple;
    FillMethod method = FillMethod::Horizontal;
    float amount = 1;
    int origin = 0;
    bool clockwise = true;
    bool keepAspect = false;
};

}  // namespace rb
