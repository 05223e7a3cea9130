#pragma once
// Text: a screen-space text label, and TextMesh3D: a text label placed in the 3D world.
#include <string>
#include <string_view>

#include "ui/Graphic.h"

namespace rb {

// Where text sits inside its rectangle (or around its anchor point for world text).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
inline HorizontalAlign HorizontalOf(TextAnchor a) {
    return static_cast<HorizontalAlign>(static_cast<int>(a) % 3);
}
inline VerticalAlign VerticalOf(TextAnchor a) {
    return static_cast<VerticalAlign>(static_cast<int>(a) / 3);
}

// A label drawn inside its RectTransform. fontSize is in canvas units; the draw list gives it in
// pixels (times the canvas scale and the element's scale). Texts do not take part in the UI ray cast
// unless raycastTarget is set.
class Text final : public Cloneable<Text, Graphic> {
  public:
    Text() : Cloneable(Color(0.196f, 0.196f, 0.196f, 1), false) {}

    const std::string& text() const { return content; }
    void SetText(std::string t) { content = std::move(t); }
    // A view or a literal goes straight into the text (builders set hundreds of them a load).
    void SetText(std::string_view t) { content.assign(t); }
    void SetText(const char* t) { content.assign(t); }
    float fontSize() const { return size; }
    void SetFontSize(float s) { size = s; }
    TextAnchor alignment() const { return anchor; }
    void SetAlignment(TextAnchor a) { anchor = a; }
    bool bold() const { return isBold; }
    void SetBold(bool b) { isBold = b; }

    void FillDrawItem(UiDrawItem& item) const override;

  private:
    std::string content;
    float size = 36;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool isBold = false;
};

// World-space text (labels on the board): drawn at the object's Transform, facing along the
// Transform's -forward (readable from a camera looking along +forward), lying in its local XY plane.
// fontSize is the height of a line in world units at scale 1; the alignment places the text around
// the object's position (MiddleCenter: centred on it). Not part of the UI ray cast.
class TextMesh3D final : public Cloneable<TextMesh3D> {
  public:
    const std::string& text() const { return content; }
    void SetText(std::string t) { content = std::move(t); }
    Color color() const { return col; }
    void SetColor(Color c) { col = c; }
    float fontSize() const { return size; }
    void SetFontSize(float s) { size = s; }
    TextAnchor alignment() const { return anchor; }
    void SetAlignment(TextAnchor a) { anchor = a; }
    bool bold() const { return isBold; }
    void SetBold(bool b) { isBold = b; }

  private:
    std::string content;
    Color col = Color::White();
    float size = 1;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool isBold = false;
};

}  // namespace rb
