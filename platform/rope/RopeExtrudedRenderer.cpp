/*
 * Sweeps a 2D section along the frames of the rope and caches the resulting triangle mesh. A call
 * first compares a key of path, section and scale settings and returns the stored mesh if nothing
 * differs. Otherwise it rebuilds the frames, writes one ring of vertices per frame and then joins
 * neighbouring rings by index, which relies on the rings being stored back to back.
 */
#include "rope/RopeExtrudedRenderer.h"

#include "core/GameObject.h"

namespace rb {

const RopeMesh& RopeExtrudedRenderer::BuildMesh() {
    Cache& c = cache.value;
    const RopeActorBase* a = actor();
    const RopePathSmoother* sm = gameObject().GetComponent<RopePathSmoother>();
    const RopeSection* sec = section ? section.get() : RopeSection::Default().get();
    Key key;
    key.path = RopePathKey::Of(a, sm);
    key.section = sec;
    key.sectionSize = sec->vertices.size();
    key.thicknessScale = thicknessScale;
    key.uvScale = uvScale;
    if (c.valid && key == c.key) return c.mesh;
    c.key = key;
    c.valid = true;
    ++c.builds;

    RopeMesh& m = c.mesh;
    m.Clear();
    c.frames.clear();
    if (a && a->activeParticleCount() >= 2) BuildRopeFrames(*a, sm, c.frames);
    c.rings = static_cast<int>(c.frames.size());
    const size_t ringSize = sec->vertices.size();
    // Leaves the mesh empty when there is no tube to build. It also protects the division by
    // ringSize - 1 and the unsigned subtractions below.
    if (c.frames.size() < 2 || ringSize < 2) return m;

    std::vector<Vec2> normals2(ringSize);
    for (size_t j = 0; j < ringSize; ++j) normals2[j] = sec->VertexNormal(static_cast<int>(j));
    // The last vertex gets the full uvScale.x: 5 vertices at scale 1 give u = 0, 0.25, 0.5, 0.75,
    // 1. The last vertex is not joined back to the first, so a closed tube needs a section whose
    // end repeats its start.
    const float uStep = uvScale.x / static_cast<float>(ringSize - 1);
    m.positions.reserve(c.frames.size() * ringSize);
    m.normals.reserve(c.frames.size() * ringSize);
    m.uvs.reserve(c.frames.size() * ringSize);
    for (const RopeFrame& f : c.frames) {
        const float r = f.radius * thicknessScale;
        for (size_t j = 0; j < ringSize; ++j) {
            Vec2 s = sec->vertices[j];
            Vec2 nn = normals2[j];
            m.positions.push_back(f.position + (f.normal * s.x + f.binormal * s.y) * r);
            m.normals.push_back((f.normal * nn.x + f.binormal * nn.y).Normalized());
            m.uvs.push_back({uStep * static_cast<float>(j), f.distance * uvScale.y});
        }
    }
    m.indices.reserve((c.frames.size() - 1) * (ringSize - 1) * 6);
    for (size_t i = 0; i + 1 < c.frames.size(); ++i) {
        const uint32_t r0 = static_cast<uint32_t>(i * ringSize),
                       r1 = static_cast<uint32_t>((i + 1) * ringSize);
        // With 5 vertices per ring, the first quad becomes the triangles 0, 1, 5 and 5, 1, 6.
        for (uint32_t j = 0; j + 1 < ringSize; ++j) {
            // Counter-clockwise from outside: along the section first, then along the rope.
            m.indices.insert(m.indices.end(), {r0 + j, r0 + j + 1, r1 + j});
            m.indices.insert(m.indices.end(), {r1 + j, r0 + j + 1, r1 + j + 1});
        }
    }
    return m;
}

}  // namespace rb
