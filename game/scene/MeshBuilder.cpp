/*
 * Builds one mesh out of many simple solids. Each part method appends vertices through Vertex,
 * which moves them by the part's matrix, and joins them through Tri, which settles the winding.
 * Positions, normals and colours grow in step, so one index serves all three; a part notes the
 * current vertex count before it adds its own and offsets its indices from there. Parts pile up
 * from call to call until Build puts them into a mesh.
 */
#include "game/scene/MeshBuilder.h"

#include <cmath>
#include <utility>

namespace {

rb::Vec3 NormalOf(const rb::Mat4& m, rb::Vec3 n) {
    // Props are placed with uniform or near-uniform scales: the linear part turns normals well enough.
    return m.MultiplyVector(n).Normalized();
}

}  // namespace

// Mixes the coordinates and the seed in unsigned arithmetic, where overflow and negative
// coordinates wrap in a defined way. The low 16 bits become the result: 0 gives -1, and 65535 /
// 32767.5 - 1 gives 1.
float MeshBuilder::Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

// The three vertices must already be in the lists, since their positions and normals are read
// here.
void MeshBuilder::Tri(uint32_t a, uint32_t b, uint32_t c) {
    // Each triangle faces the way its vertex normals point, whatever order the part gave.
    const rb::Vec3 g = rb::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product's length is twice the triangle's area, so this drops slivers whose product
    // is shorter than 1e-7: they have no dependable facing.
    if (g.SqrLength() < 1e-14f) return;
    const rb::Vec3 hint = normals[a] + normals[b] + normals[c];
    if (rb::Dot(g, hint) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void MeshBuilder::Vertex(const rb::Mat4& m, rb::Vec3 p, rb::Vec3 n, rb::Color c) {
    positions.push_back(m.MultiplyPoint(p));
    normals.push_back(NormalOf(m, n));
    colors.push_back(c);
}

// Each face gets four vertices of its own, 24 in all, because a corner shared by three faces would
// have to share one normal and the edges would look rounded.
void MeshBuilder::Box(const rb::Mat4& m, rb::Vec3 size, rb::Color color) {
    const rb::Vec3 h = size * 0.5f;
    const rb::Vec3 faces[6][4] = {
        {{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}},
        {{-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}},
        {{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}},
        {{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}},
        {{h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}},
        {{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}},
    };
    const rb::Vec3 ns[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const uint32_t base = static_cast<uint32_t>(positions.size());
        // Tops a little lighter, bottoms darker: reads as a painted toy block.
        const float shade = f == 2 ? 1.06f : f == 3 ? 0.8f : 1.0f;
        const rb::Color c{color.r * shade, color.g * shade, color.b * shade, color.a};
        for (int i = 0; i < 4; ++i) Vertex(m, faces[f][i], ns[f], c);
        Tri(base, base + 2, base + 1);
        Tri(base, base + 3, base + 2);
    }
}

void MeshBuilder::Cylinder(const rb::Mat4& m, float bottomRadius, float topRadius, float height, int segments,
                           rb::Color color, int rings, const Shade& shade, Caps caps) {
    if (segments < 3) segments = 3;
    if (rings < 1) rings = 1;
    // A side that narrows upwards leans its normal up: radii 0.2 and 0.15 over a height of 1 give
    // a slope of 0.05. A height of zero or less divides by 1 instead.
    const float slope = (bottomRadius - topRadius) / (height > 0 ? height : 1);
    const uint32_t base = static_cast<uint32_t>(positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float y = height * t;
        const float radius = rb::Lerp(bottomRadius, topRadius, t);
        // The last column lies on the first. With 10 segments a row has 11 vertices, and quad s
        // can use column s + 1 without wrapping round.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * rb::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const rb::Vec3 p{std::cos(a) * radius, y, std::sin(a) * radius};
            const rb::Vec3 n = rb::Vec3{std::cos(a), slope, std::sin(a)}.Normalized();
            Vertex(m, p, n, shade ? shade(p) : color);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            // A cone's point makes one side of its last quad vanish: one triangle there.
            if (r > 0 || bottomRadius > 0) Tri(a, a + row, a + 1);
            if (r < rings - 1 || topRadius > 0) Tri(a + 1, a + row, a + row + 1);
        }
    // Caps.
    for (int cap = 0; cap < 2; ++cap) {
        const float radius = cap == 0 ? bottomRadius : topRadius;
        if (radius <= 0) continue;
        if (cap == 0 && (caps == Caps::Top || caps == Caps::None)) continue;
        if (cap == 1 && (caps == Caps::Bottom || caps == Caps::None)) continue;
        const float y = cap == 0 ? 0 : height;
        const rb::Vec3 n{0, cap == 0 ? -1.0f : 1.0f, 0};
        // A cap repeats the rim's positions with a vertical normal, since the side's vertices
        // point outwards and would smear the shading over the edge.
        const uint32_t centre = static_cast<uint32_t>(positions.size());
        Vertex(m, {0, y, 0}, n, shade ? shade({0, y, 0}) : color);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * rb::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const rb::Vec3 p{std::cos(a) * radius, y, std::sin(a) * radius};
            Vertex(m, p, n, shade ? shade(p) : color);
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            if (cap == 0)
                Tri(centre, centre + 1 + s, centre + 2 + s);
            else
                Tri(centre, centre + 2 + s, centre + 1 + s);
        }
    }
}

void MeshBuilder::Blob(const rb::Mat4& m, rb::Vec3 radii, int segments, int rings, rb::Color color,
                       float noise, uint32_t seed, const Shade& shade) {
    if (segments < 3) segments = 3;
    if (rings < 2) rings = 2;
    const uint32_t base = static_cast<uint32_t>(positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = rb::kPi * v;
        for (int s = 0; s <= segments; ++s) {
            // The seam column repeats the first so the noise closes up.
            const int sw = s == segments ? 0 : s;
            const float theta = 2 * rb::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const rb::Vec3 dir{std::sin(phi) * std::cos(theta), std::cos(phi),
                               std::sin(phi) * std::sin(theta)};
            const bool pole = r == 0 || r == rings;
            // Each column has its own vertex at a pole, and a different push for each would tear
            // the tip open, so the poles stay put. Elsewhere a noise of 0.12 scales the point by
            // 0.88 to 1.12.
            const float k = 1 + (pole ? 0 : noise * Hash(sw, r, seed));
            const rb::Vec3 p{dir.x * radii.x * k, dir.y * radii.y * k, dir.z * radii.z * k};
            // This is the normal of the smooth ellipsoid; the noise does not tilt it. The radii
            // are divisors here, so they must not be zero.
            const rb::Vec3 n = rb::Vec3{dir.x / radii.x, dir.y / radii.y, dir.z / radii.z}.Normalized();
            Vertex(m, p, n, shade ? shade(p) : color);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            // At the poles one side of the quad has no length: a single triangle covers it.
            if (r > 0) Tri(a, a + 1, a + row);
            if (r < rings - 1) Tri(a + 1, a + row + 1, a + row);
        }
}

void MeshBuilder::Polygon(const rb::Mat4& m, const std::vector<rb::Vec2>& points, rb::Color color) {
    if (points.size() < 3) return;
    // Cross product of two edges that follow each other: its sign tells which way the outline
    // turns at b, and zero means that it goes straight on.
    auto turn = [](rb::Vec2 a, rb::Vec2 b, rb::Vec2 c) {
        return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    };
    // A convex outline (a tile, a quad of the path) is fanned from its first corner: n - 2
    // triangles and no extra vertex, where the centre's fan takes n. Corners on a straight edge are
    // dropped first, so that no triangle of the fan is flat. Any other outline (a star) keeps the
    // fan from its centre.
    std::vector<rb::Vec2>& corners = polygonCorners;
    corners.clear();
    const size_t count = points.size();
    // Twice the signed area, whose sign tells the winding. A unit square gives 2 or -2, and each
    // of its corners turns by 1 or -1.
    float area = 0;
    for (size_t i = 0; i < count; ++i)
        area += points[i].x * points[(i + 1) % count].y - points[(i + 1) % count].x * points[i].y;
    // The limit scales with the area because turn does too, so a small tile and a large one are
    // judged alike.
    const float straight = 1e-6f * std::fabs(area);
    for (size_t i = 0; i < count; ++i)
        if (std::fabs(turn(points[(i + count - 1) % count], points[i], points[(i + 1) % count])) > straight)
            corners.push_back(points[i]);
    bool convex = corners.size() >= 3;
    for (size_t i = 0; convex && i < corners.size(); ++i) {
        const size_t n = corners.size();
        // Each corner must turn the same way as the outline as a whole; an outline with no area
        // fails this too.
        convex = turn(corners[i], corners[(i + 1) % n], corners[(i + 2) % n]) * area > 0;
    }
    const uint32_t first = static_cast<uint32_t>(positions.size());
    if (convex) {
        for (rb::Vec2 p : corners) Vertex(m, {p.x, 0, p.y}, {0, 1, 0}, color);
        const uint32_t n = static_cast<uint32_t>(corners.size());
        for (uint32_t i = 1; i + 1 < n; ++i) Tri(first, first + i + 1, first + i);
        return;
    }
    rb::Vec2 c{};
    for (rb::Vec2 p : points) c = c + p;
    c = c * (1.0f / static_cast<float>(points.size()));
    Vertex(m, {c.x, 0, c.y}, {0, 1, 0}, color);
    for (rb::Vec2 p : points) Vertex(m, {p.x, 0, p.y}, {0, 1, 0}, color);
    const uint32_t n = static_cast<uint32_t>(points.size());
    // The centre is vertex first and the outline starts at first + 1; the modulo closes the fan
    // from the last corner back to the first.
    for (uint32_t i = 0; i < n; ++i) Tri(first, first + 1 + (i + 1) % n, first + 1 + i);
}

// The builder keeps its lists, so more parts can be added and Build called again.
std::shared_ptr<rb::Mesh> MeshBuilder::Build(const std::string& name) const {
    auto mesh = std::make_shared<rb::Mesh>();
    mesh->name = name;
    mesh->Set(positions, normals, {}, indices);
    mesh->colors = colors;
    mesh->MarkChanged();
    return mesh;
}
