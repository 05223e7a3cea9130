#pragma once
// UiGeometry: the UI draw list (and world texts) as one stream of quads for the UI shader, so the
// whole screen-space UI is a single draw. Each vertex carries the shape it belongs to (its kind and
// size in pixels, a corner radius or thickness, the fill of a Filled image, the clip rectangle), and
// the fragment shader draws the shape from its signed distance, so edges stay smooth at any scale.
// Glyphs sample the font atlas.
#include <cstdint>
#include <vector>

#include "render/Font.h"
#include "render/Sprites.h"
#include "ui/UiDrawList.h"

namespace rb {

// Shape numbers shared with the UI shader.
enum class UiShape : int {
    Rect = 0,
    Rounded = 1,
    Ellipse = 2,
    Ring = 3,
    Shadow = 4,
    Glow = 5,
    Glyph = 6,
    // A rounded button face over a darker lip along its bottom edge (`lip` pixels high).
    Button = 7
};

struct UiVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;  // 0..1 across the shape; atlas coordinates for glyphs
    float r = 1, g = 1, b = 1, a = 1;
    float kind = 0, param = 0, sizeX = 0, sizeY = 0;  // param: radius, thickness or blur in pixels
    float fillMethod = -1, fillAmount = 1, fillOrigin = 0, fillClockwise = 1;  // method -1: no fill
    float clipX0 = -1e9f, clipY0 = -1e9f, clipX1 = 1e9f, clipY1 = 1e9f;
    // Button: the height of the darker bottom edge; Shadow: the corner radius (0: half the blur);
    // in pixels.
    float lip = 0;
};

struct UiGeometry {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    int quads = 0;
    void Clear() {
        vertices.clear();
        indices.clear();
        quads = 0;
    }
};

// Appends every item of `list` in order (later items on top). Texts are skipped without a font.
void AppendUi(const UiDrawList& list, const Font* font, UiGeometry& out);
// Appends world texts as quads in world space (z used); drawn with the view-projection matrix.
void AppendWorldTexts(const std::vector<WorldTextItem>& texts, const Font* font, UiGeometry& out);

}  // namespace rb
