#include "render/IconArt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace rb {

namespace {

using V = Vec2;
constexpr float kPi = 3.14159265f;
constexpr float kFar = 1e3f;

float Dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
V Abs(V p) {
    return {std::fabs(p.x), std::fabs(p.y)};
}
V MirrorX(V p) {
    return {-p.x, p.y};
}
V MirrorY(V p) {
    return {p.x, -p.y};
}
V Dir(float degrees) {
    return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
}
// `p` in a frame turned by `degrees` (the shape drawn there turns counter-clockwise by that much).
V Turn(V p, float degrees) {
    const V d = Dir(-degrees);
    return {p.x * d.x - p.y * d.y, p.x * d.y + p.y * d.x};
}
// Folds `p` into the sector around +y of a shape repeated `n` times around the centre.
V Fold(V p, int n) {
    const float sector = 2 * kPi / static_cast<float>(n);
    float a = std::atan2(p.x, p.y);
    a -= sector * std::round(a / sector);
    const float r = p.Length();
    return {r * std::sin(a), r * std::cos(a)};
}

float Union(std::initializer_list<float> ds) {
    return std::min(ds);
}
float Cut(float d, float hole) {
    return std::max(d, -hole);
}
float Ring(float d, float thickness) {
    return std::fabs(d) - thickness;
}

float Circle(V p, V c, float r) {
    return (p - c).Length() - r;
}
float Ellipse(V p, V c, V r) {
    // Close enough for the gently flattened shapes used here.
    const V q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    return (q.Length() - 1) * std::min(r.x, r.y);
}
float Box(V p, V c, V half, float radius) {
    radius = std::min({radius, half.x, half.y});
    const V q = Abs(p - c) - half + V{radius, radius};
    const V outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Capsule(V p, V a, V b, float r) {
    const V pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return (pa - ba * h).Length() - r;
}
// Any simple polygon (even-odd inside test), `round` pulled out of its edges.
float Polygon(V p, std::initializer_list<V> v, float round = 0) {
    const V* pts = v.begin();
    const size_t n = v.size();
    float d = Dot(p - pts[0], p - pts[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const V e = pts[j] - pts[i], w = p - pts[i];
        const V b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d) - round;
}
// A stroke along the circle of radius `r` around `c`, counter-clockwise from `a0` to `a1` degrees,
// `t` thick on each side, with round ends.
float Arc(V p, V c, float r, float a0, float a1, float t) {
    const V q = p - c;
    const float a = std::atan2(q.y, q.x) * 180 / kPi;
    const float rel = std::fmod(a - a0 + 720.0f, 360.0f);
    if (rel <= a1 - a0) return std::fabs(q.Length() - r) - t;
    return std::min((p - (c + Dir(a0) * r)).Length(), (p - (c + Dir(a1) * r)).Length()) - t;
}
// An arrow head at the `a1` end of such an arc, pointing on counter-clockwise.
float ArcHead(V p, V c, float r, float a1, float length, float width) {
    const V end = c + Dir(a1) * r, along = Dir(a1 + 90), out = Dir(a1);
    return Polygon(p, {end + along * length, end + out * width, end - out * width}, 0.04f);
}
float Star(V p, float r, float inner) {
    const V k1{0.809016994f, -0.587785252f}, k2{-k1.x, k1.y};
    p.x = std::fabs(p.x);
    p = p - k1 * (2 * std::max(Dot(k1, p), 0.0f));
    p = p - k2 * (2 * std::max(Dot(k2, p), 0.0f));
    p.x = std::fabs(p.x);
    p.y -= r;
    const V ba = V{-k1.y, k1.x} * inner - V{0, 1};
    const float h = std::clamp(Dot(p, ba) / Dot(ba, ba), 0.0f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return (p - ba * h).Length() * (side < 0 ? -1.0f : 1.0f);
}
// A heart with its tip at the bottom, about 1.1 high and 1.2 wide at scale 1 (tip at the origin).
float HeartShape(V p) {
    p.x = std::fabs(p.x);
    if (p.y + p.x > 1) return Circle(p, {0.25f, 0.75f}, std::sqrt(2.0f) / 4);
    const V a = p - V{0, 1};
    const float m = 0.5f * std::max(p.x + p.y, 0.0f);
    const V b = p - V{m, m};
    return std::sqrt(std::min(Dot(a, a), Dot(b, b))) * (p.x - p.y < 0 ? -1.0f : 1.0f);
}
float Heart(V p, V tip, float scale) {
    return HeartShape((p - tip) / scale) * scale;
}

float Play(V p) {
    return Polygon(p, {{-0.45f, -0.68f}, {0.7f, 0}, {-0.45f, 0.68f}}, 0.12f);
}
float Triangle(V p) {
    return Polygon(p, {{-0.68f, -0.5f}, {0.68f, -0.5f}, {0, 0.66f}}, 0.12f);
}
float Arrow(V p) {
    return Union({Capsule(p, {-0.45f, 0}, {0.78f, 0}, 0.15f),
                  Polygon(p, {{-0.84f, 0}, {-0.2f, 0.62f}, {-0.2f, -0.62f}}, 0.07f)});
}
float Face(V p) {
    return Union({Ring(Circle(p, {0, 0}, 0.78f), 0.1f), Circle(MirrorX(Abs(p)), {-0.28f, 0.22f}, 0.11f)});
}
float Foot(V p) {
    return Union({Ellipse(p, {0, -0.06f}, {0.19f, 0.3f}), Circle(p, {-0.12f, 0.33f}, 0.075f),
                  Circle(p, {0.0f, 0.37f}, 0.065f), Circle(p, {0.1f, 0.35f}, 0.055f),
                  Circle(p, {0.18f, 0.29f}, 0.05f)});
}

}  // namespace

const std::vector<uint32_t>& DrawnIconCodepoints() {
    static const std::vector<uint32_t> cps{0x2605, 0x2714,  0x2716,  0x2699, 0x266B,  0x266A, 0x21B6, 0x21BB,
                                           0x25B6, 0x25C0,  0x2665,  0x2302, 0x2630,  0x25CF, 0x26A1, 0x2691,
                                           0x2139, 0x263A,  0x2639,  0x25B2, 0x25BC,  0x2190, 0x2192, 0x261D,
                                           0x2600, 0x2601,  0x2740,  0x2744, 0x2660,  0x2663, 0x2666, 0x2795,
                                           0x2796, 0x1F4FA, 0x1F3C6, 0x23ED, 0x1F463, 0x1FA99};
    return cps;
}

bool IsDrawnIcon(uint32_t cp) {
    const auto& all = DrawnIconCodepoints();
    return std::find(all.begin(), all.end(), cp) != all.end();
}

float IconDistance(uint32_t cp, V p) {
    switch (cp) {
        case 0x2605:  // star
            return Star(p - V{0, -0.06f}, 0.88f, 0.42f) - 0.06f;
        case 0x2714:  // check
            return Union({Capsule(p, {-0.62f, 0.02f}, {-0.2f, -0.42f}, 0.16f),
                          Capsule(p, {-0.2f, -0.42f}, {0.66f, 0.5f}, 0.16f)});
        case 0x2716:  // cross
            return Union({Capsule(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.17f),
                          Capsule(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.17f)});
        case 0x2699: {  // gear: a wheel of eight teeth with a hole
            const float teeth = Box(Fold(p, 8), {0, 0.76f}, {0.17f, 0.2f}, 0.06f);
            return Cut(Union({Circle(p, {0, 0}, 0.66f), teeth}), Circle(p, {0, 0}, 0.27f));
        }
        case 0x266B:  // two beamed notes
            return Union(
                {Ellipse(Turn(p - V{-0.45f, -0.55f}, -20), {0, 0}, {0.26f, 0.19f}),
                 Ellipse(Turn(p - V{0.45f, -0.4f}, -20), {0, 0}, {0.26f, 0.19f}),
                 Box(p, {-0.25f, 0.05f}, {0.065f, 0.6f}, 0.03f), Box(p, {0.66f, 0.2f}, {0.065f, 0.6f}, 0.03f),
                 Polygon(p, {{-0.31f, 0.66f}, {0.72f, 0.84f}, {0.72f, 0.56f}, {-0.31f, 0.38f}}, 0.02f)});
        case 0x266A:  // one note with its flag
            return Union({Ellipse(Turn(p - V{-0.2f, -0.55f}, -20), {0, 0}, {0.3f, 0.22f}),
                          Box(p, {0.05f, 0.12f}, {0.07f, 0.68f}, 0.03f),
                          Capsule(p, {0.07f, 0.76f}, {0.45f, 0.3f}, 0.09f)});
        case 0x21B6:  // undo: an arc over the top ending in a head on the left, pointing down
            return Union({Arc(p, {0.12f, -0.12f}, 0.56f, -50, 172, 0.15f),
                          ArcHead(p, {0.12f, -0.12f}, 0.56f, 172, 0.42f, 0.34f)});
        case 0x21BB:  // restart: a circle of arrow with a gap at the top right
            return Union(
                {Arc(p, {0, -0.04f}, 0.6f, 70, 330, 0.14f), ArcHead(p, {0, -0.04f}, 0.6f, 330, 0.4f, 0.32f)});
        case 0x25B6:  // play
            return Play(p);
        case 0x25C0:  // back
            return Play(MirrorX(p));
        case 0x2665:  // heart
            return Heart(p, {0, -0.86f}, 1.55f);
        case 0x2302:  // home
            return Cut(Union({Polygon(p, {{-0.9f, 0.04f}, {0, 0.88f}, {0.9f, 0.04f}}, 0.06f),
                              Box(p, {0, -0.38f}, {0.6f, 0.5f}, 0.06f)}),
                       Box(p, {0, -0.62f}, {0.17f, 0.3f}, 0.06f));
        case 0x2630:  // menu
            return Union({Box(p, {0, 0.55f}, {0.8f, 0.12f}, 0.12f), Box(p, {0, 0}, {0.8f, 0.12f}, 0.12f),
                          Box(p, {0, -0.55f}, {0.8f, 0.12f}, 0.12f)});
        case 0x25CF:  // dot
            return Circle(p, {0, 0}, 0.6f);
        case 0x26A1:  // bolt
            return Polygon(p,
                           {{0.3f, 0.95f},
                            {-0.55f, -0.08f},
                            {-0.02f, -0.08f},
                            {-0.28f, -0.95f},
                            {0.6f, 0.12f},
                            {0.06f, 0.12f}},
                           0.03f);
        case 0x2691:  // flag
            return Union({Box(p, {-0.58f, 0}, {0.07f, 0.9f}, 0.07f), Polygon(p,
                                                                             {{-0.55f, 0.86f},
                                                                              {0.2f, 0.7f},
                                                                              {0.78f, 0.78f},
                                                                              {0.78f, 0.12f},
                                                                              {0.2f, 0.04f},
                                                                              {-0.55f, 0.16f}},
                                                                             0.04f)});
        case 0x2139:  // info: an i cut out of a disc
            return Cut(Circle(p, {0, 0}, 0.9f),
                       Union({Circle(p, {0, 0.44f}, 0.13f), Box(p, {0, -0.2f}, {0.11f, 0.36f}, 0.08f)}));
        case 0x263A:  // smile
            return Union({Face(p), Arc(p, {0, 0.02f}, 0.44f, 205, 335, 0.085f)});
        case 0x2639:  // sad
            return Union({Face(p), Arc(p, {0, -0.62f}, 0.4f, 35, 145, 0.085f)});
        case 0x25B2:  // up
            return Triangle(p);
        case 0x25BC:  // down
            return Triangle(MirrorY(p));
        case 0x2190:  // left
            return Arrow(p);
        case 0x2192:  // right
            return Arrow(MirrorX(p));
        case 0x261D:  // a hand pointing up: the finger, the palm with three folded fingers, the thumb
            return Union({Capsule(p, {-0.2f, -0.1f}, {-0.2f, 0.84f}, 0.17f),
                          Box(p, {0.08f, -0.47f}, {0.45f, 0.43f}, 0.24f), Circle(p, {0.1f, -0.04f}, 0.16f),
                          Circle(p, {0.33f, -0.08f}, 0.15f), Circle(p, {0.5f, -0.17f}, 0.13f),
                          Capsule(p, {-0.36f, -0.42f}, {-0.7f, -0.1f}, 0.14f)});
        case 0x2600:  // sun
            return Union({Circle(p, {0, 0}, 0.42f), Capsule(Fold(p, 8), {0, 0.62f}, {0, 0.86f}, 0.085f)});
        case 0x2601:  // cloud
            return Union({Circle(p, {-0.42f, -0.12f}, 0.36f), Circle(p, {0.08f, 0.14f}, 0.5f),
                          Circle(p, {0.52f, -0.14f}, 0.34f), Box(p, {0.05f, -0.3f}, {0.8f, 0.2f}, 0.2f)});
        case 0x2740:  // flower
            return Union({Cut(Circle(Fold(p, 5), {0, 0.5f}, 0.36f), Circle(p, {0, 0}, 0.26f)),
                          Circle(p, {0, 0}, 0.17f)});
        case 0x2744: {  // snowflake
            V q = Fold(p, 6);
            q.x = std::fabs(q.x);
            return Union(
                {Capsule(q, {0, 0}, {0, 0.86f}, 0.08f), Capsule(q, {0, 0.46f}, {0.22f, 0.66f}, 0.07f)});
        }
        case 0x2660:  // spade
            return Union({Heart(MirrorY(p), {0, -0.9f}, 1.35f),
                          Polygon(p, {{0, -0.2f}, {0.3f, -0.86f}, {-0.3f, -0.86f}}, 0.04f)});
        case 0x2663:  // club
            return Union({Circle(p, {0, 0.42f}, 0.32f), Circle(p, {-0.4f, -0.14f}, 0.32f),
                          Circle(p, {0.4f, -0.14f}, 0.32f),
                          Polygon(p, {{0, 0.1f}, {0.3f, -0.86f}, {-0.3f, -0.86f}}, 0.04f)});
        case 0x2666:  // diamond
            return Polygon(p, {{0, 0.86f}, {0.6f, 0}, {0, -0.86f}, {-0.6f, 0}}, 0.08f);
        case 0x2795:  // plus
            return Union({Box(p, {0, 0}, {0.72f, 0.17f}, 0.12f), Box(p, {0, 0}, {0.17f, 0.72f}, 0.12f)});
        case 0x2796:  // minus
            return Box(p, {0, 0}, {0.72f, 0.17f}, 0.12f);
        case 0x1F4FA:  // an advert: a screen with a play mark cut out
            return Cut(Box(p, {0, 0}, {0.9f, 0.68f}, 0.24f),
                       Polygon(p, {{-0.22f, -0.34f}, {0.4f, 0}, {-0.22f, 0.34f}}, 0.05f));
        case 0x1F3C6: {  // trophy
            const float bowl = std::max(Circle(p, {0, 0.36f}, 0.56f), p.y - 0.8f);
            const V h{std::fabs(p.x), p.y};
            const float handles = std::max(Ring(Circle(h, {0.52f, 0.44f}, 0.24f), 0.07f), 0.5f - h.x);
            return Union({bowl, handles, Box(p, {0, -0.36f}, {0.1f, 0.2f}, 0.02f),
                          Box(p, {0, -0.72f}, {0.42f, 0.13f}, 0.06f)});
        }
        case 0x23ED:  // skip: two heads and a bar, pointing on
            return Union({Polygon(p, {{-0.86f, -0.6f}, {-0.86f, 0.6f}, {-0.12f, 0}}, 0.08f),
                          Polygon(p, {{-0.18f, -0.6f}, {-0.18f, 0.6f}, {0.56f, 0}}, 0.08f),
                          Box(p, {0.74f, 0}, {0.11f, 0.64f}, 0.08f)});
        case 0x1F463:  // two footprints, the extra step
            return Union({Foot(Turn(p - V{-0.36f, -0.3f}, 12) / 1.6f) * 1.6f,
                          Foot(Turn(p - V{0.36f, 0.26f}, -12) / 1.6f) * 1.6f});
        case 0x1FA99:  // coin: a rim with a star
            return Union({Ring(Circle(p, {0, 0}, 0.8f), 0.1f), Star(p - V{0, -0.04f}, 0.5f, 0.45f) - 0.04f});
        default:
            return kFar;
    }
}

void DrawIcon(uint32_t cp, int cell, int margin, uint8_t* dst, int stride) {
    const int inner = std::max(1, cell - 2 * margin);
    const float toUnit = 2.0f / static_cast<float>(inner);
    const float toPixels = static_cast<float>(inner) * 0.5f;
    auto distancePx = [&](float x, float y) {
        const V p{(x - static_cast<float>(margin)) * toUnit - 1,
                  1 - (y - static_cast<float>(margin)) * toUnit};
        return IconDistance(cp, p) * toPixels;
    };
    for (int y = 0; y < cell; ++y) std::fill(dst + y * stride, dst + y * stride + cell, uint8_t{0});
    const int lo = margin, hi = cell - margin;
    // Blocks far from the edge are filled from one sample: no distance here changes faster than
    // the point moves (the shapes are exact or underestimating distances), so a block whose centre
    // is further from the edge than its half diagonal (and the half pixel of the edge's ramp) lies
    // wholly inside or outside. Big blocks first, then small ones along the edge, then pixels.
    auto fill = [&](int bx, int by, int ex, int ey, float d) {
        if (d >= 0) return;
        for (int y = by; y < ey; ++y) std::fill(dst + y * stride + bx, dst + y * stride + ex, uint8_t{255});
    };
    for (int by = lo; by < hi; by += 16)
        for (int bx = lo; bx < hi; bx += 16) {
            const int ex = std::min(hi, bx + 16), ey = std::min(hi, by + 16);
            const float d =
                distancePx(static_cast<float>(bx + ex) * 0.5f, static_cast<float>(by + ey) * 0.5f);
            if (std::fabs(d) > 16 * 0.7072f + 0.6f) {
                fill(bx, by, ex, ey, d);
                continue;
            }
            for (int sy = by; sy < ey; sy += 4)
                for (int sx = bx; sx < ex; sx += 4) {
                    const int fx = std::min(ex, sx + 4), fy = std::min(ey, sy + 4);
                    const float ds =
                        distancePx(static_cast<float>(sx + fx) * 0.5f, static_cast<float>(sy + fy) * 0.5f);
                    if (std::fabs(ds) > 4 * 0.7072f + 0.6f) {
                        fill(sx, sy, fx, fy, ds);
                        continue;
                    }
                    for (int y = sy; y < fy; ++y)
                        for (int x = sx; x < fx; ++x) {
                            const float c = std::clamp(
                                0.5f - distancePx(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                                0.0f, 1.0f);
                            dst[y * stride + x] = static_cast<uint8_t>(c * 255 + 0.5f);
                        }
                }
        }
}

}  // namespace rb
