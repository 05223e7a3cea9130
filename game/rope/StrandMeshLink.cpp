/*
 * Turns a rope tube built in world space into a mesh in the object's own frame. LateUpdate and the
 * builders both go through Refresh, which copies again only when the tube's version or the
 * object's placement differs from the kept state.
 */
#include "game/rope/StrandMeshLink.h"

#include <vector>

#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "rope/RopeExtrudedRenderer.h"

void StrandMeshLink::LateUpdate() {
    Refresh();
}

void StrandMeshLink::Refresh() {
    rb::RopeExtrudedRenderer* tube = gameObject().GetComponent<rb::RopeExtrudedRenderer>();
    rb::MeshRenderer* renderer = gameObject().GetComponent<rb::MeshRenderer>();
    if (!tube || !renderer || !tube->actor()) return;
    const rb::RopeMesh& world = tube->BuildMesh();

    State& s = state.value;
    const rb::Transform& t = transform();
    const rb::Vec3 position = t.position();
    const rb::Quat rotation = t.rotation();
    const rb::Vec3 scale = t.lossyScale();
    // Placement counts too: the copied vertices are local, so moving the object under an unchanged
    // tube makes them stale.
    if (s.mesh && s.tubeVersion == tube->meshVersion() && s.position == position && s.rotation == rotation &&
        s.scale == scale) {
        if (renderer->mesh != s.mesh) renderer->mesh = s.mesh;
        return;
    }

    const rb::Mat4 toLocal = t.worldToLocalMatrix();
    std::vector<rb::Vec3> positions;
    std::vector<rb::Vec3> normals;
    positions.reserve(world.positions.size());
    normals.reserve(world.normals.size());
    for (const rb::Vec3& p : world.positions) positions.push_back(toLocal.MultiplyPoint(p));
    // The matrix's scale changes a normal's length: on an object scaled by 2 it comes out 0.5
    // long, hence the normalising.
    for (const rb::Vec3& n : world.normals) normals.push_back(toLocal.MultiplyVector(n).Normalized());
    if (!s.mesh) {
        s.mesh = std::make_shared<rb::Mesh>();
        s.mesh->name = gameObject().name;
    }
    s.mesh->Set(std::move(positions), std::move(normals), world.uvs, world.indices);
    s.tubeVersion = tube->meshVersion();
    s.position = position;
    s.rotation = rotation;
    s.scale = scale;
    renderer->mesh = s.mesh;
}
