#pragma once
// Mesh: triangle geometry for a MeshRenderer. Positions, normals, texture coordinates and optional
// per-vertex colours, with 32-bit triangle indices. Triangles are counter-clockwise when seen from
// the outside (Math.h's right-handed rule); the renderer works out the on-screen winding itself.
//
// Two kinds of meshes:
//   - the shared procedural shapes, Mesh::Primitive(PrimitiveType::Cylinder) and friends: one
//     instance each for the whole program, never to be changed, so every renderer that uses the same
//     shape and material is drawn in one instanced call;
//   - meshes made by code (rope tubes, area fills): std::make_shared<rb::Mesh>(), then Set...() or
//     edit the arrays and call MarkChanged(). Every change bumps version(); a renderer uploads the
//     mesh to the GPU again only when the version it last uploaded differs.
//
//   auto tube = std::make_shared<rb::Mesh>();
//   auto& r = go.AddComponent<rb::MeshRenderer>();
//   r.mesh = tube;
//   r.meshInWorldSpace = true;                      // a rope tube is built in world space
//   ...each frame...
//   if (extruded.meshVersion() != shown) {          // only when the rope moved
//       const rb::RopeMesh& m = extruded.BuildMesh();
//       tube->Set(m.positions, m.normals, m.uvs, m.indices);   // version() + 1: uploaded again
//       shown = extruded.meshVersion();
//   }
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "physics/Ray.h"

namespace rb {

enum class PrimitiveType {
    Cube,      // 1 x 1 x 1, centred on the origin
    Sphere,    // diameter 1, centred
    Cylinder,  // diameter 1, height 2 (y from -1 to 1), capped
    Capsule,   // diameter 1, height 2 including the hemispherical ends
    Plane,     // 10 x 10 in XZ facing +Y
    Quad,      // 1 x 1 in XY facing -Z (towards a camera that looks along +Z)
    Cone,      // base diameter 1 at y = 0, apex at y = 1, capped
    Torus,     // ring radius 0.5 in XZ, tube radius 0.15
};
const char* PrimitiveName(PrimitiveType type);

// The axis-aligned box around `b` moved by `m`.
Bounds TransformBounds(const Bounds& b, const Mat4& m);

class Mesh {
  public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty: computed by RecalculateNormals in Set, or flat up
    std::vector<Vec2> uvs;      // empty: zeros
    std::vector<Color> colors;  // empty: white
    std::vector<uint32_t> indices;

    Mesh();
    // A copy is a separate mesh: its own id, version 1.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    // Replaces the geometry; missing normals are computed from the triangles.
    void Set(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
             std::vector<uint32_t> indices);
    void Clear();
    // Call after editing the arrays directly.
    void MarkChanged();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();

    uint64_t id() const { return meshId; }
    uint64_t version() const { return meshVersion; }
    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the positions (recomputed lazily after a change).
    const Bounds& bounds() const;
    // Every index is inside the vertex arrays and the attribute arrays that are set match in size.
    bool IsValid() const;

    // The shared shape of `type` (made on first use).
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    // The same shapes, made fresh (for meshes to edit).
    static Mesh CreatePrimitive(PrimitiveType type, int segments = 32);

  private:
    uint64_t meshId;
    uint64_t meshVersion = 1;
    mutable uint64_t boundsVersion = 0;
    mutable Bounds cachedBounds;
};

}  // namespace rb
