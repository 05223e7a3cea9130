/*
 * Registers the live canvases and turns the screen size into a scale factor, a canvas size and the
 * root rectangle. The constructors and the destructor maintain the registry, while Awake supplies
 * the RectTransform and brings up the EventSystem that runs the layout. canvasSize and DriveRoot
 * both divide by scaleFactor, so they agree for the same screen.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "physics/Screen.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace rb {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

Vec2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

Canvas::Canvas() {
    Registry().push_back(this);
    NoteUiChange();
}

// The copy needs its own entry: the destructor erases whatever std::find returns, and erase does
// not accept end().
Canvas::Canvas(const Canvas& o)
    : Cloneable<Canvas>(o),
      refResolution(o.refResolution),
      matchMode(o.matchMode),
      match(o.match),
      order(o.order) {
    Registry().push_back(this);
    NoteUiChange();
}

Canvas::~Canvas() {
    std::vector<Canvas*>& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
    NoteUiChange();
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

// A 1080x2400 screen against 1080x1920 gives sx = 1 and sy = 1.25: Expand yields 1, Shrink 1.25,
// and a match of 0.5 about 1.118, the geometric mean. An empty screen or reference yields 1, which
// keeps the callers' divisions finite.
float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float sx = screen.x / reference.x, sy = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float m = Clamp01(match);
    return std::exp2(Lerp(std::log2(sx), std::log2(sy), m));
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor(ScreenSize(), refResolution, matchMode, match);
}

Vec2 Canvas::canvasSize() const {
    return ScreenSize() / scaleFactor();
}

// Looks at the direct parent alone: a plain object in between makes a canvas deeper in the UI
// count as a root.
bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponent<RectTransform>();
}

RectTransform* Canvas::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

void Canvas::Awake() {
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
    // Pointer handling and the per-frame layout live in the event system: make sure it runs.
    if (Engine* e = Engine::CurrentOrNull()) e->GetSystem<EventSystem>();
}

void Canvas::DriveRoot(const RectTransform& driven) const {
    // Refreshes run from const getters; the component itself is never a const object.
    auto& rt = const_cast<RectTransform&>(driven);
    Vec2 screen = ScreenSize();
    float s = scaleFactor();
    // With both anchors at the bottom-left corner, the size delta equals the full size and the
    // anchored position is the screen centre in pixels.
    rt.aMin = {0, 0};
    rt.aMax = {0, 0};
    rt.piv = {0.5f, 0.5f};
    rt.size = screen / s;
    rt.delta = rt.size;
    rt.anchored = screen * 0.5f;

    Transform& tf = transform();
    if (tf.localScale() != Vec3{s, s, 1}) tf.SetLocalScale({s, s, 1});
    if (!(tf.localRotation() == Quat::Identity())) tf.SetLocalRotation(Quat::Identity());
    Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (tf.position() != centre) tf.SetPosition(centre);
    // Read back after SetPosition, because under an offset parent the local position differs from
    // the centre.
    Vec3 lp = tf.localPosition();
    rt.syncedLocal = {lp.x, lp.y};
    rt.syncedRef = {};
    rt.synced = true;
    rt.pendingAnchored = false;
}

}  // namespace rb
