#pragma once
// RopeExtrudedRenderer: the tube mesh of the rope actor on the same object, in world space: one ring
// of the section's vertices around every point of the (smoothed) path, each ring as wide as the
// particle radius there times `thicknessScale`, with outward normals, texture coordinates (u around
// the section, v along the rope by length) and counter-clockwise triangles seen from outside. The
// ends are left open (they sit inside the poles a rope joins).
// BuildMesh rebuilds only when the rope moved or a setting changed, so a sleeping rope costs nothing;
// meshVersion tells a renderer when to upload again.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "rope/RopeActor.h"
#include "rope/RopePathSmoother.h"
#include "rope/RopeSection.h"

namespace rb {

struct RopeMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;  // triangles
    void Clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        indices.clear();
    }
};

class RopeExtrudedRenderer final : public Cloneable<RopeExtrudedRenderer> {
  public:
    std::shared_ptr<const RopeSection> section = RopeSection::Default();
    float thicknessScale = 1;
    // u repeats uvScale.x times around the section; v grows by uvScale.y per unit of length.
    Vec2 uvScale{1, 1};

    // The mesh of the rope as it is now.
    const RopeMesh& BuildMesh();
    // The last mesh built (without rebuilding).
    const RopeMesh& mesh() const { return cache.value.mesh; }
    // Counts the rebuilds.
    uint64_t meshVersion() const { return cache.value.builds; }
    // Rings in the last mesh (path points after smoothing).
    int ringCount() const { return cache.value.rings; }

    RopeActorBase* actor() const { return gameObject().GetComponent<RopeActorBase>(); }

  private:
    struct Key {
        RopePathKey path;
        const RopeSection* section = nullptr;
        size_t sectionSize = 0;
        float thicknessScale = 0;
        Vec2 uvScale;
        bool operator==(const Key&) const = default;
    };
    struct Cache {
        Key key;
        bool valid = false;
        RopeMesh mesh;
        std::vector<RopeFrame> frames;
        uint64_t builds = 0;
        int rings = 0;
    };
    detail::Fresh<Cache> cache;
};

}  // namespace rb
