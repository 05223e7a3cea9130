/*
 * Settles what a renderer is drawn with: its shared or private material, and its box in world
 * space.
 */
#include "render/MeshRenderer.h"

#include "core/Transform.h"

namespace rb {

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> fallback = [] {
        auto m = Create("Default", Color::White());
        m->roughness = 0.8f;
        return m;
    }();
    return fallback;
}

// ownInstance is not copied, so a copy holding its source's private material clones it on its own
// first material() call and edits do not reach both.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Cloneable(o),
      mesh(o.mesh),
      sharedMaterial(o.sharedMaterial),
      color(o.color),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      visible(o.visible),
      meshInWorldSpace(o.meshInWorldSpace) {}

// Assigning another sharedMaterial breaks the match with ownInstance, so the next call clones
// again. With none set, the clone comes from the default, which stays unedited.
Material& MeshRenderer::material() {
    if (!sharedMaterial || sharedMaterial != ownInstance.lock()) {
        sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : Material::Default()->Clone();
        sharedMaterial->name += " (Instance)";
        ownInstance = sharedMaterial;
    }
    return *sharedMaterial;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return Bounds(transform().position(), Vec3{});
    if (meshInWorldSpace) return mesh->bounds();
    return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

}  // namespace rb
