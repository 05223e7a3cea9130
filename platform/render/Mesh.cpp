/*
 * Generates the basic shapes as indexed triangle meshes and keeps a mesh's identity, change count
 * and bounding box. The shape code writes through a Builder: vertices go in first, then triangles
 * that refer to them by index and take their facing from the vertex normals. Round shapes are a
 * profile swept by Lathe, with MakeCap closing flat ends. Assignment, Set and Clear end in
 * MarkChanged, which makes bounds() recompute on its next call. Primitive() hands out one shared,
 * read-only mesh per shape, built on first request.
 */
#include "render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

namespace rb {

namespace {

// Atomic, so meshes constructed on different threads still get different ids.
std::atomic<uint64_t> nextMeshId{1};

// Appends vertices and triangles; every triangle is turned so that it is counter-clockwise seen from
// the side its vertex normals point to, so the shape code below never has to think about winding.
struct Builder {
    // Held by reference: the mesh must outlive the builder.
    Mesh& m;
    // Returns the new vertex's index. The three arrays grow together, so one index fits them all.
    uint32_t V(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 g = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The cross product is twice the triangle's area long, so this drops areas below about
        // 5e-8, fit for shapes about one unit in size.
        if (g.SqrLength() < 1e-14f) return;  // degenerate (a pole of a lathe)
        Vec3 hint = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the winding. The summed normals only have to lie on the
        // outer side, so smooth-shaded corners with differing normals work too.
        if (Dot(g, hint) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // The corners must run around the outline, in either direction. Each half is checked by
    // itself, so where two corners meet at a pole one triangle is dropped and the other still
    // closes the surface.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// One point of a profile turned around the Y axis.
struct ProfilePoint {
    float r, y;    // radius and height
    float nr, ny;  // normal in the (radial, up) plane
    float v;       // texture coordinate along the profile
};

// Revolves consecutive profile points around +Y. A pair of points with the same position but other
// normals makes a hard edge (a cap rim).
void Lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    // One column more than there are segments: the last repeats the first position with u = 1
    // instead of 0, so the texture does not run backwards across the seam. 20 segments give 21
    // columns.
    const uint32_t cols = static_cast<uint32_t>(segments) + 1;
    std::vector<uint32_t> start;
    for (const ProfilePoint& p : profile) {
        // Remembers where each profile point's ring begins, so the faces below can pair vertices
        // of neighbouring rings.
        start.push_back(static_cast<uint32_t>(b.m.positions.size()));
        for (uint32_t i = 0; i < cols; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float a = u * 2 * kPi;
            float c = std::cos(a), s = std::sin(a);
            b.V({p.r * c, p.y, p.r * s}, Vec3{p.nr * c, p.ny, p.nr * s}.Normalized(), {u, p.v});
        }
    }
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const ProfilePoint& p0 = profile[k];
        const ProfilePoint& p1 = profile[k + 1];
        // Same position twice: the seam of a hard edge, no faces between them.
        if (p0.r == p1.r && p0.y == p1.y) continue;
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            uint32_t a = start[k] + i, bb = start[k] + i + 1;
            uint32_t c = start[k + 1] + i + 1, d = start[k + 1] + i;
            b.Quad(a, bb, c, d);
        }
    }
}

// Adds steps + 1 points of a circle centred on the axis at height cy. Angles start at the
// horizontal: -90 is the bottom, 0 the widest point, 90 the top. steps must be at least 1.
void AppendArc(std::vector<ProfilePoint>& out, float cy, float radius, float fromDeg, float toDeg, int steps,
               float v0, float v1) {
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float a = (fromDeg + (toDeg - fromDeg) * t) * kDeg2Rad;
        float nr = std::cos(a), ny = std::sin(a);
        // Rounding can make the cosine at 90 degrees slightly negative; the clamp keeps the radius
        // from crossing the axis.
        out.push_back({std::max(0.0f, radius * nr), cy + radius * ny, nr, ny, v0 + (v1 - v0) * t});
    }
}

// Each face gets four vertices of its own, 24 in all, because a shared corner could hold only one
// normal and the edges would shade as if rounded.
void MakeCube(Builder& b) {
    struct Face {
        Vec3 n, u, v;
    };
    const std::array<Face, 6> faces{{{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                     {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                     {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                     {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                     {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                     {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};
    for (const Face& f : faces) {
        Vec3 c = f.n * 0.5f;
        uint32_t a = b.V(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        uint32_t bb = b.V(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        uint32_t cc = b.V(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        uint32_t d = b.V(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        b.Quad(a, bb, cc, d);
    }
}

void MakeGrid(Builder& b, int cells, float size, bool quad) {
    // Plane: XZ facing +Y; quad: XY facing -Z.
    const uint32_t base = static_cast<uint32_t>(b.m.positions.size());
    // A row has one vertex more than it has cells: 10 cells need 11 by 11 = 121 vertices.
    const uint32_t n = static_cast<uint32_t>(cells) + 1;
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(cells);
            float v = static_cast<float>(j) / static_cast<float>(cells);
            float x = (u - 0.5f) * size, y = (v - 0.5f) * size;
            if (quad)
                b.V({x, y, 0}, {0, 0, -1}, {u, v});
            else
                b.V({x, 0, y}, {0, 1, 0}, {u, v});
        }
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            // Lower corner of cell (i, j); adding n moves one row on. With 10 cells, cell (2, 1)
            // has a = base + 13 and the corners 13, 14, 25 and 24.
            uint32_t a = base + j * n + i;
            b.Quad(a, a + 1, a + 1 + n, a + n);
        }
}

// A fan of triangles around a centre vertex. The rim vertices are new ones with a straight up or
// down normal, not the side's, which keeps the edge between side and cap sharp.
void MakeCap(Builder& b, float y, float radius, float ny, int segments) {
    uint32_t c = b.V({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.m.positions.size());
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
        b.V({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0},
            {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) b.Tri(c, first + i, first + i + 1);
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
        case PrimitiveType::Cone:
            return "Cone";
        case PrimitiveType::Torus:
            return "Torus";
    }
    return "?";
}

Bounds TransformBounds(const Bounds& b, const Mat4& m) {
    // Arvo's method: the new half size is |M| times the old one.
    Vec3 c = m.MultiplyPoint(b.center);
    Vec3 e = b.extents;
    Vec3 out;
    // The matrix is indexed column first. Absolute values add up the farthest reach whatever the
    // signs: a unit cube turned 45 degrees about Y gets half sizes of about 0.707 in x and z.
    out.x = std::fabs(m.m[0][0]) * e.x + std::fabs(m.m[1][0]) * e.y + std::fabs(m.m[2][0]) * e.z;
    out.y = std::fabs(m.m[0][1]) * e.x + std::fabs(m.m[1][1]) * e.y + std::fabs(m.m[2][1]) * e.z;
    out.z = std::fabs(m.m[0][2]) * e.x + std::fabs(m.m[1][2]) * e.y + std::fabs(m.m[2][2]) * e.z;
    Bounds r;
    r.center = c;
    r.extents = out;
    return r;
}

Mesh::Mesh() : meshId(nextMeshId++) {}

// The copy takes an id of its own and leaves out the source's version and cached bounds.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      indices(o.indices),
      meshId(nextMeshId++) {}

// Keeps this mesh's id and raises its version instead, since it is the same mesh with new
// contents. Assigning a mesh to itself changes nothing.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        name = o.name;
        positions = o.positions;
        normals = o.normals;
        uvs = o.uvs;
        colors = o.colors;
        indices = o.indices;
        MarkChanged();
    }
    return *this;
}

void Mesh::Set(std::vector<Vec3> p, std::vector<Vec3> n, std::vector<Vec2> uv, std::vector<uint32_t> idx) {
    positions = std::move(p);
    normals = std::move(n);
    uvs = std::move(uv);
    indices = std::move(idx);
    // The old colours belonged to the old vertices.
    colors.clear();
    // Also covers an empty normal list. It has to follow the moves above, since it reads the new
    // positions and indices.
    if (normals.size() != positions.size()) RecalculateNormals();
    MarkChanged();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    MarkChanged();
}

// Code that edits the positions directly must call this, or bounds() may keep returning the old
// box.
void Mesh::MarkChanged() {
    ++meshVersion;
}

// Sums the unnormalized face normals at each vertex, so larger triangles weigh more. Vertices
// shared between faces come out smooth, while duplicated ones keep a hard edge. The direction
// follows the index order.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with an index out of range is skipped rather than read past the end.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        Vec3 g = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += g;
        normals[b] += g;
        normals[c] += g;
    }
    for (Vec3& n : normals) {
        n = n.Normalized();
        // A vertex that no triangle uses has no direction of its own.
        if (n.SqrLength() == 0) n = Vec3::Up();
    }
}

// Recomputed only when the version has moved since the last call. The reference points at the
// cache, so a later recomputation changes what it shows.
const Bounds& Mesh::bounds() const {
    if (boundsVersion != meshVersion) {
        boundsVersion = meshVersion;
        if (positions.empty()) {
            cachedBounds = Bounds{};
        } else {
            // Starting from a real vertex keeps the origin out of the box when the mesh lies away
            // from it.
            Vec3 lo = positions[0], hi = positions[0];
            for (const Vec3& p : positions) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            cachedBounds.SetMinMax(lo, hi);
        }
    }
    return cachedBounds;
}

// Normals, uvs and colours may each be missing, but if present need one entry per vertex. An empty
// mesh passes.
bool Mesh::IsValid() const {
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

Mesh Mesh::CreatePrimitive(PrimitiveType type, int segments) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(segments, 3);
    Mesh m;
    m.name = PrimitiveName(type);
    Builder b{m};
    const int rings = std::max(segments / 2, 2);
    switch (type) {
        case PrimitiveType::Cube:
            MakeCube(b);
            break;
        case PrimitiveType::Sphere: {
            std::vector<ProfilePoint> prof;
            // From the bottom pole to the top one; 32 segments give 16 rings of faces.
            AppendArc(prof, 0, 0.5f, -90, 90, rings, 0, 1);
            Lathe(b, prof, segments);
            break;
        }
        case PrimitiveType::Cylinder: {
            Lathe(b, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, segments);
            MakeCap(b, 1, 0.5f, 1, segments);
            MakeCap(b, -1, 0.5f, -1, segments);
            break;
        }
        case PrimitiveType::Capsule: {
            std::vector<ProfilePoint> prof;
            AppendArc(prof, -0.5f, 0.5f, -90, 0, rings / 2 + 1, 0, 0.25f);
            // The first arc ends at height -0.5 and this one starts at 0.5, both at full radius,
            // so Lathe joins them with the straight side. The whole capsule is 2 high.
            AppendArc(prof, 0.5f, 0.5f, 0, 90, rings / 2 + 1, 0.75f, 1);
            Lathe(b, prof, segments);
            break;
        }
        case PrimitiveType::Plane:
            MakeGrid(b, 10, 10, false);
            break;
        case PrimitiveType::Quad:
            MakeGrid(b, 1, 1, true);
            break;
        case PrimitiveType::Cone: {
            // Side normals lean out by the slope (radius 0.5 over height 1).
            float len = std::sqrt(1.0f + 0.25f);
            // The normal is about (0.894, 0.447). The tip is a full ring of vertices at one point,
            // each with its own normal, so the shading still turns around the cone there.
            Lathe(b, {{0.5f, 0, 1 / len, 0.5f / len, 0}, {0, 1, 1 / len, 0.5f / len, 1}}, segments);
            MakeCap(b, 0, 0.5f, -1, segments);
            break;
        }
        case PrimitiveType::Torus: {
            std::vector<ProfilePoint> prof;
            // The tube keeps at least 8 sides even at low segment counts. Its last profile point
            // repeats the first, so v reaches 1.
            const int steps = std::max(segments / 2, 8);
            for (int i = 0; i <= steps; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(steps);
                float a = t * 2 * kPi;
                prof.push_back(
                    {0.5f + 0.15f * std::cos(a), 0.15f * std::sin(a), std::cos(a), std::sin(a), t});
            }
            Lathe(b, prof, segments);
            break;
        }
    }
    return m;
}

namespace {
// Segments around the shared shapes. Cylinders are the poles: dozens of them a few pixels to a few
// dozen pixels wide, where 20 sides look as round as 32 and cost a software rasterizer a third less
// binning memory and time.
int SharedSegments(PrimitiveType type) {
    // MakeCube ignores the count, as do the plane and the quad, so it matters only for the round
    // shapes.
    switch (type) {
        case PrimitiveType::Cube:
            return 4;
        case PrimitiveType::Cylinder:
            return 20;
        default:
            return 32;
    }
}
}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::mutex lock;
    static std::array<std::shared_ptr<const Mesh>, 8> shapes;
    // Held through the build as well, so two threads asking for the same shape get one mesh.
    std::lock_guard<std::mutex> guard(lock);
    // The enum value is the index, so a new shape needs the array to grow with it.
    auto& slot = shapes[static_cast<size_t>(type)];
    if (!slot) slot = std::make_shared<const Mesh>(CreatePrimitive(type, SharedSegments(type)));
    return slot;
}

}  // namespace rb
