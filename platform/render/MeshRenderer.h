#pragma once
// MeshRenderer: what an object looks like. A mesh (a shared procedural shape or a mesh made by
// code) drawn with the object's Transform and a material.
//
//   auto& r = pole.AddComponent<rb::MeshRenderer>();
//   r.SetPrimitive(rb::PrimitiveType::Cylinder);
//   r.sharedMaterial = poleMaterial;      // shared by every pole: one instanced draw for all of them
//   r.color = rb::Color::Hex(0xFFD166);   // per-object tint, multiplied with the material colour
//
// Renderers with the same mesh and material are drawn in one instanced call whatever their colours,
// so prefer `color` to per-object materials. material() follows the usual engine rule: the first call
// gives this renderer its own copy of the shared material (which then batches on its own).
// Copies made by Instantiate share the mesh and the material of the original.
//
// MeshInstances: one mesh and material drawn at many poses given by code (chain links, particles,
// markers), without one game object per pose. The poses are relative to the object's Transform.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "render/Material.h"
#include "render/Mesh.h"

namespace rb {

class MeshRenderer final : public Cloneable<MeshRenderer> {
  public:
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> sharedMaterial;
    // Multiplies the material colour (alpha too) for this object only.
    Color color = Color::White();
    bool castShadows = true;
    bool receiveShadows = true;
    // Hidden renderers keep their place in the scene but are not drawn (cheaper than deactivating).
    bool visible = true;
    // The mesh's positions are world positions already (rope tubes built from simulated particles):
    // the object's Transform is not applied.
    bool meshInWorldSpace = false;

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o);

    void SetPrimitive(PrimitiveType type) { mesh = Mesh::Primitive(type); }
    // This renderer's own material: copies the shared one on first use.
    Material& material();
    // The material drawn with: the shared one, or Material::Default().
    const Material& drawMaterial() const { return sharedMaterial ? *sharedMaterial : *Material::Default(); }
    // World bounds of the mesh under the Transform (empty bounds at the position without a mesh).
    Bounds worldBounds() const;

  private:
    std::weak_ptr<Material> ownInstance;  // the copy material() made, while it is the shared one
};

class MeshInstances final : public Cloneable<MeshInstances> {
  public:
    struct Instance {
        Mat4 localMatrix;  // relative to the object's Transform
        Color color = Color::White();
    };

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;
    bool visible = true;
    // Poses that have stood still for a while are baked, with the other small meshes of their
    // material, into one merged mesh (see SceneBatcher) instead of being drawn as instances. For
    // many poses of a tiny mesh that seldom move, like a chain's links: a software rasteriser runs
    // its whole vertex pipeline, and allocates, once per instance of an instanced draw.
    bool mergeWhenStill = false;

    const std::vector<Instance>& instances() const { return list; }
    void Clear() { list.clear(); }
    void Add(const Mat4& localMatrix, Color color = Color::White()) { list.push_back({localMatrix, color}); }
    void Add(Vec3 position, Quat rotation, Vec3 scale, Color color = Color::White()) {
        Add(Mat4::TRS(position, rotation, scale), color);
    }
    // Replaces every pose at once.
    void Set(std::vector<Instance> instances) { list = std::move(instances); }

    const Material& drawMaterial() const { return sharedMaterial ? *sharedMaterial : *Material::Default(); }

  private:
    std::vector<Instance> list;
};

}  // namespace rb
