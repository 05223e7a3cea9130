#pragma once
// The UI as the renderer sees it: every visible graphic of the active scene's canvases as a flat
// list in draw order (first drawn first, so later items are on top), with everything resolved to
// screen pixels (origin bottom-left, y up) and final colours.
//
// Order: root canvases by ascending sortingOrder (ties: scene hierarchy order); inside a canvas,
// depth-first in hierarchy order, a parent before its children and later siblings on top; several
// graphics on one object in component order.
// Left out: inactive objects (and their subtrees), disabled graphics, graphics under a disabled
// Canvas, template trees, and graphics whose final alpha is 0 (they still take part in the ray cast).
// The colour is the graphic's colour, times its button's look colour (Button::colors) when it is a
// button's target graphic, with alpha times every enclosing CanvasGroup's alpha.
#include <array>
#include <string>
#include <vector>

#include "core/Math.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Rect.h"
#include "ui/Text.h"

namespace rb {

class Scene;
class GameObject;
class Graphic;

struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;
    const GameObject* gameObject = nullptr;

    // The element's rectangle in pixels before rotation: its centre, and its size (rect size times
    // the absolute lossy scale). `rotation` turns it counter-clockwise about its centre, in degrees.
    Rect rect;
    float rotation = 0;
    // The exact corners in pixels (bottom-left, top-left, top-right, bottom-right).
    std::array<Vec2, 4> corners{};
    // Clip rectangle from RectMask2D ancestors; meaningful when `clipped`.
    bool clipped = false;
    Rect clipRect;

    Color color;
    int canvasSortingOrder = 0;

    // Image.
    std::string sprite;
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    float fillAmount = 1;  // 1 for simple images
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Text.
    std::string text;
    float fontSizePixels = 0;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;

    // Set when the graphic is a button's target graphic.
    bool isButton = false;
    ButtonVisualState buttonState = ButtonVisualState::Normal;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;

    // Lays out and collects every canvas of `scene`.
    static UiDrawList Collect(Scene& scene);
    // The same into `list`, reusing its items' storage (a frame that draws what the last one drew
    // allocates nothing).
    static void Collect(Scene& scene, UiDrawList& list);
};

// A world-space text label ready to draw.
struct WorldTextItem {
    const GameObject* gameObject = nullptr;
    Mat4 localToWorld;
    std::string text;
    Color color;
    float fontSize = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
};
// Every active, enabled TextMesh3D of `scene` with a non-empty text and a visible colour, in
// hierarchy order.
std::vector<WorldTextItem> CollectWorldTexts(Scene& scene);
// The same into `out`, reusing its storage.
void CollectWorldTexts(Scene& scene, std::vector<WorldTextItem>& out);

// One graphic under a screen point.
struct UiHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Vec2 screenPosition;
    int sortingOrder = 0;  // of its root canvas
    int drawIndex = 0;     // position among the graphics in draw order (higher is in front)
};

// Every raycast-target graphic of `scene` under `screenPos` (pixels, origin bottom-left), front-most
// first. Inactive objects, disabled graphics, subtrees under a CanvasGroup that does not block
// raycasts and points outside a RectMask2D are skipped; transparent graphics are hit.
std::vector<UiHit> UiRaycastAll(Scene& scene, Vec2 screenPos);
// Whether UiRaycastAll would find anything, without making the list.
bool UiRaycastAny(Scene& scene, Vec2 screenPos);

// Lays out every canvas of `scene` (inactive subtrees included) for the current screen size, so that
// the Transforms of UI objects are up to date.
void UpdateCanvases(Scene& scene);

}  // namespace rb
