/*
 * Turns draw items into quads whose vertices carry all that the shader needs. For the UI, FrameOf
 * makes a possibly rotated local frame from an item's corners, Proto fills in colour and clipping,
 * and AppendImage or LayoutText with AppendGlyphs decides which sub-frames Quad writes. World
 * texts take their own path, because their corners go through a 3D matrix. Both entry points
 * append to the geometry they are given and never clear it, so the caller must do that between
 * uses. Index order is drawing order.
 */
#include "render/UiGeometry.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace rb {

namespace {

// Work inside the frame is done in local pixels from the bottom-left corner; At() turns the result
// into the target's coordinates, rotation included.
struct Frame2 {
    Vec2 origin;  // bottom-left corner
    Vec2 ex, ey;  // unit axes along the bottom and the left edge
    Vec2 size;
    Vec2 At(Vec2 local) const { return origin + ex * local.x + ey * local.y; }
};

Frame2 FrameOf(const UiDrawItem& item) {
    Frame2 f;
    // The size comes from the item's rectangle, while the corners give just the position and the
    // directions of the axes.
    f.size = {item.rect.width, item.rect.height};
    f.origin = item.corners[0];
    Vec2 bottom = item.corners[3] - item.corners[0];
    Vec2 left = item.corners[1] - item.corners[0];
    float bl = bottom.Length(), ll = left.Length();
    // An edge of almost no length has no direction, so the frame falls back to an upright axis
    // instead of dividing by zero.
    f.ex = bl > 1e-6f ? bottom / bl : Vec2{1, 0};
    f.ey = ll > 1e-6f ? left / ll : Vec2{0, 1};
    return f;
}

// A sub-rectangle of the frame (local pixels, lower-left p0, upper-right p1).
Frame2 SubFrame(const Frame2& f, Vec2 p0, Vec2 p1) {
    // The axes are copied, so the part turns with its parent. p0 may be negative and p1 beyond the
    // size, as the button's shadow needs.
    Frame2 s = f;
    s.origin = f.At(p0);
    s.size = p1 - p0;
    return s;
}

void Quad(UiGeometry& out, const Frame2& f, const UiVertex& proto, Vec2 uv0, Vec2 uv1) {
    // Must be read before the vertices are pushed. With 8 vertices already there, the indices are
    // 8, 9, 10 and 8, 10, 11.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vec2& c : corners) {
        UiVertex v = proto;
        Vec2 p = f.At({c.x * f.size.x, c.y * f.size.y});
        v.x = p.x;
        v.y = p.y;
        v.u = uv0.x + (uv1.x - uv0.x) * c.x;
        v.v = uv0.y + (uv1.y - uv0.y) * c.y;
        // The size is that of this quad, not of the whole item, so distances in the shader fit the
        // part being drawn.
        v.sizeX = f.size.x;
        v.sizeY = f.size.y;
        out.vertices.push_back(v);
    }
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    ++out.quads;
}

UiVertex Proto(const UiDrawItem& item) {
    UiVertex v;
    v.r = item.color.r;
    v.g = item.color.g;
    v.b = item.color.b;
    v.a = item.color.a;
    // An unclipped item keeps UiVertex's default bounds, which are too wide to cut anything on a
    // screen.
    if (item.clipped) {
        v.clipX0 = item.clipRect.xMin();
        v.clipY0 = item.clipRect.yMin();
        v.clipX1 = item.clipRect.xMax();
        v.clipY1 = item.clipRect.yMax();
    }
    return v;
}

// Takes a span so that one glyph (an icon) needs no list of its own: a steady frame allocates nothing.
void AppendGlyphs(UiGeometry& out, const Frame2& f, const UiVertex& proto, std::span<const TextQuad> quads) {
    UiVertex v = proto;
    v.kind = static_cast<float>(UiShape::Glyph);
    // A glyph's u and v are atlas coordinates rather than 0..1 across the shape, so a fill
    // inherited from the image is switched off.
    v.fillMethod = -1;
    for (const TextQuad& q : quads) Quad(out, SubFrame(f, q.p0, q.p1), v, q.uv0, q.uv1);
}

// The order matters: the frame is first shrunk for a pressed button, then cut to a square if the
// aspect is kept, and the radii and thicknesses are then taken from what is left.
void AppendImage(const UiDrawItem& item, const Font* font, UiGeometry& out) {
    Frame2 f = FrameOf(item);
    if (item.isButton && item.buttonState == ButtonVisualState::Pressed) {
        // A pressed button sinks a little.
        Vec2 shrink = f.size * 0.04f;
        // The frame loses 4% of each side, around its centre: 100 x 50 becomes the part from (2,
        // 1) to (98, 49).
        f = SubFrame(f, shrink * 0.5f, f.size - shrink * 0.5f);
    }
    const SpriteShape shape = ParseSprite(item.sprite);
    if (item.preserveAspect && f.size.x != f.size.y) {
        // The largest centred square: in a 100 x 40 frame it runs from (30, 0) to (70, 40).
        float s = std::min(f.size.x, f.size.y);
        Vec2 off = (f.size - Vec2{s, s}) * 0.5f;
        f = SubFrame(f, off, off + Vec2{s, s});
    }
    UiVertex v = Proto(item);
    if (item.imageType == Image::Type::Filled) {
        v.fillMethod = static_cast<float>(static_cast<int>(item.fillMethod));
        v.fillAmount = Clamp01(item.fillAmount);
        v.fillOrigin = static_cast<float>(item.fillOrigin);
        v.fillClockwise = item.fillClockwise ? 1.0f : 0.0f;
        // An empty fill adds no quad at all. This also hides icons and the pause sign, which
        // otherwise ignore the fill.
        if (v.fillAmount <= 0) return;
    }
    const float minSide = std::min(f.size.x, f.size.y);
    switch (shape.kind) {
        case SpriteShape::Kind::Rect:
            v.kind = static_cast<float>(UiShape::Rect);
            break;
        case SpriteShape::Kind::Rounded:
            v.kind = static_cast<float>(UiShape::Rounded);
            v.param = shape.param * minSide;
            break;
        case SpriteShape::Kind::Ellipse:
            v.kind = static_cast<float>(UiShape::Ellipse);
            break;
        case SpriteShape::Kind::Ring:
            v.kind = static_cast<float>(UiShape::Ring);
            // At least one pixel, so that a ring on a tiny image does not vanish.
            v.param = std::max(1.0f, shape.param * minSide);
            break;
        case SpriteShape::Kind::Shadow:
            v.kind = static_cast<float>(UiShape::Shadow);
            v.param = std::max(1.0f, shape.param * minSide);
            break;
        case SpriteShape::Kind::Glow:
            v.kind = static_cast<float>(UiShape::Glow);
            break;
        case SpriteShape::Kind::Button: {
            // A soft shadow a little below and around the button, then the button. Pressed, it sinks
            // onto its edge: the edge is thinner and the face lower.
            const bool pressed = item.isButton && item.buttonState == ButtonVisualState::Pressed;
            const float lip = minSide * (pressed ? 0.04f : 0.1f);
            const float blur = std::max(1.0f, minSide * 0.12f);
            // Copied before `v` becomes a Button, so the shadow shares its clipping and follows
            // its alpha.
            UiVertex sv = v;
            sv.r = sv.g = sv.b = 0;
            sv.a = v.a * 0.3f;
            sv.kind = static_cast<float>(UiShape::Shadow);
            sv.param = blur;
            // For a shadow, `lip` holds the corner radius. With a shorter side of 100 and param
            // 0.3, blur is 12 and the radius is max(6, 30 - 4.8) = 25.2.
            sv.lip = std::max(blur * 0.5f, shape.param * minSide - blur * 0.4f);
            sv.fillMethod = -1;
            const Vec2 drop{0, -lip * 0.6f};
            // Appended before the button's own quad so that it lies beneath it. For an unpressed
            // 100 x 100 button the drop is 6 and the shadow runs from (-7.2, -15.6) to (107.2,
            // 98.8).
            Quad(out,
                 SubFrame(f, Vec2{-blur * 0.6f, -blur * 0.8f} + drop,
                          f.size + Vec2{blur * 0.6f, blur * 0.4f} + drop),
                 sv, {0, 0}, {1, 1});
            v.kind = static_cast<float>(UiShape::Button);
            v.param = shape.param * minSide;
            v.lip = lip;
            break;
        }
        case SpriteShape::Kind::Pause: {
            // Two rounded bars.
            v.kind = static_cast<float>(UiShape::Rounded);
            float s = minSide;
            Vec2 off = (f.size - Vec2{s, s}) * 0.5f;
            // In a square of side 100 the bars span x 20 to 40 and 60 to 80, both y 15 to 85, with
            // a corner radius of 7.
            for (float x0 : {0.2f, 0.6f}) {
                Frame2 bar =
                    SubFrame(f, off + Vec2{x0 * s, 0.15f * s}, off + Vec2{(x0 + 0.2f) * s, 0.85f * s});
                v.param = 0.07f * s;
                UiVertex bv = v;
                bv.fillMethod = -1;
                Quad(out, bar, bv, {0, 0}, {1, 1});
            }
            return;
        }
        case SpriteShape::Kind::Glyph: {
            if (!font) return;
            const Font::Glyph& g = font->Find(shape.codepoint);
            float gw = g.x1 - g.x0, gh = g.y1 - g.y0;
            if (gw <= 0 || gh <= 0) return;
            // The tighter direction sets the scale, and 0.9 leaves a margin. A 20 x 10 glyph in a
            // 100 x 100 frame gets 4.5, so it is 90 x 45 and starts at (5, 27.5).
            float scale = std::min(f.size.x / gw, f.size.y / gh) * 0.9f;
            Vec2 size{gw * scale, gh * scale};
            Vec2 p0 = (f.size - size) * 0.5f;
            const TextQuad quad{p0, p0 + size, {g.u0, g.v0}, {g.u1, g.v1}};
            AppendGlyphs(out, f, v, {&quad, 1});
            return;
        }
    }
    Quad(out, f, v, {0, 0}, {1, 1});
}

}  // namespace

void AppendUi(const UiDrawList& list, const Font* font, UiGeometry& out) {
    // Kept between calls so that its storage can be reused; one per thread, so threads do not
    // share it.
    thread_local std::vector<TextQuad> quads;
    for (const UiDrawItem& item : list.items) {
        if (item.color.a <= 0) continue;
        if (item.kind == UiDrawItem::Kind::Image) {
            AppendImage(item, font, out);
        } else if (font && !item.text.empty() && item.fontSizePixels > 0) {
            Frame2 f = FrameOf(item);
            LayoutText(*font, item.text, f.size, item.fontSizePixels, item.alignment, true, quads);
            AppendGlyphs(out, f, Proto(item), quads);
        }
    }
}

void AppendWorldTexts(const std::vector<WorldTextItem>& texts, const Font* font, UiGeometry& out) {
    if (!font) return;
    thread_local std::vector<TextQuad> quads;
    for (const WorldTextItem& t : texts) {
        // Laid out in pixels of the bake size, then scaled so that a line is fontSize world units.
        const float px = font->bakeSize();
        // With an ascent of 30, a descent of -10 and a fontSize of 2, one layout pixel is 2 / 40 =
        // 0.05 world units.
        const float unit = t.fontSize / (font->ascent() - font->descent());
        LayoutText(*font, t.text, {0, 0}, px, t.alignment, false, quads);
        UiVertex proto;
        proto.r = t.color.r;
        proto.g = t.color.g;
        proto.b = t.color.b;
        proto.a = t.color.a;
        proto.kind = static_cast<float>(UiShape::Glyph);
        for (const TextQuad& q : quads) {
            // Same corner and index order as Quad, which cannot serve here because it places
            // corners in a 2D frame and leaves z alone.
            const uint32_t base = static_cast<uint32_t>(out.vertices.size());
            const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const Vec2& c : corners) {
                UiVertex v = proto;
                Vec3 local{(q.p0.x + (q.p1.x - q.p0.x) * c.x) * unit,
                           (q.p0.y + (q.p1.y - q.p0.y) * c.y) * unit, 0};
                // The text lies in the local z = 0 plane; the matrix gives it its place and tilt
                // in the world.
                Vec3 w = t.localToWorld.MultiplyPoint(local);
                v.x = w.x;
                v.y = w.y;
                v.z = w.z;
                v.u = q.uv0.x + (q.uv1.x - q.uv0.x) * c.x;
                v.v = q.uv0.y + (q.uv1.y - q.uv0.y) * c.y;
                out.vertices.push_back(v);
            }
            out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            ++out.quads;
        }
    }
}

}  // namespace rb
