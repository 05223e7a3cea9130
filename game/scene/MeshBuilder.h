#pragma once
// MeshBuilder: assembles a procedural mesh from simple parts (boxes, cylinders and cones, blobs,
// flat polygons), each placed by a matrix and coloured per vertex, so that a whole prop (a tree, a
// fence, a hand) is one mesh with one material: one instanced draw for every copy of it.
//
//   MeshBuilder b;
//   b.Cylinder(rb::Mat4::TRS({0, 0.5f, 0}, {}, {1, 1, 1}), 0.2f, 0.15f, 1.0f, 10, brown);
//   b.Blob(rb::Mat4::TRS({0, 1.6f, 0}, {}, {1, 1, 1}), {0.9f, 0.8f, 0.9f}, 10, 8, green, 0.12f, 7);
//   std::shared_ptr<const rb::Mesh> tree = b.Build("Tree");
//
// Noise is seeded by the caller, so the same call always makes the same shape.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/Mesh.h"

class MeshBuilder {
  public:
    // A colour for a vertex from its position in the part's own space (grain, stripes, tips).
    using Shade = std::function<rb::Color(rb::Vec3 local)>;

    // A box of `size` centred on the origin of `m`.
    void Box(const rb::Mat4& m, rb::Vec3 size, rb::Color color);
    // Which ends of a cylinder are closed. A cap nobody can see (the foot of a post on the ground,
    // the top of a stem inside its flower) is left out: hidden triangles still cost the renderer.
    enum class Caps { Both, Top, Bottom, None };
    // A cylinder (or a cone when topRadius is 0) standing on y = 0 up to `height`, capped.
    void Cylinder(const rb::Mat4& m, float bottomRadius, float topRadius, float height, int segments,
                  rb::Color color, int rings = 1, const Shade& shade = nullptr, Caps caps = Caps::Both);
    // An ellipsoid of `radii` centred on the origin, its surface pushed in and out by up to
    // `noise` (a share of the radius) with the noise seeded by `seed`. segments * (rings - 1) * 2
    // triangles: the rings next to the poles are fans.
    void Blob(const rb::Mat4& m, rb::Vec3 radii, int segments, int rings, rb::Color color, float noise = 0,
              uint32_t seed = 1, const Shade& shade = nullptr);
    // A flat polygon in the XZ plane facing up: a convex one fanned from a corner (n - 2
    // triangles), any other (a star around its centre) fanned from its centre.
    void Polygon(const rb::Mat4& m, const std::vector<rb::Vec2>& points, rb::Color color);

    size_t vertexCount() const { return positions.size(); }
    std::shared_ptr<rb::Mesh> Build(const std::string& name) const;

    // A small hash noise in [-1, 1] for the integer lattice point (used for stable variations).
    static float Hash(int x, int y, uint32_t seed);

  private:
    void Tri(uint32_t a, uint32_t b, uint32_t c);
    void Vertex(const rb::Mat4& m, rb::Vec3 p, rb::Vec3 n, rb::Color c);
    std::vector<rb::Vec3> positions, normals;
    std::vector<rb::Color> colors;
    std::vector<uint32_t> indices;
    std::vector<rb::Vec2> polygonCorners;  // Polygon's outline without its straight corners
};
