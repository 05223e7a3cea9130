#include "game/rope/ChainLinkInstances.h"

#include <cmath>

#include "physics/Camera.h"
#include "render/MeshRenderer.h"
#include "rope/RopeChainRenderer.h"

namespace {

bool SameMatrix(const rb::Mat4& a, const rb::Mat4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

rb::Vec3 Scaled(rb::Vec3 a, rb::Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// `child` placed under `parent`, composed the way transforms compose (scales per axis, no shear).
void Compose(rb::Vec3 pPos, rb::Quat pRot, rb::Vec3 pScale, rb::Vec3& pos, rb::Quat& rot, rb::Vec3& scale) {
    pos = pPos + pRot * Scaled(pScale, pos);
    rot = pRot * rot;
    scale = Scaled(pScale, scale);
}

}  // namespace

void ChainLinkInstances::LateUpdate() {
    Refresh();
}

void ChainLinkInstances::RemapReferences(const rb::CloneMap& map) {
    map.Remap(chain);
}

void ChainLinkInstances::RebuildParts() {
    State& s = state.value;
    // The instance lists already made are reused for the new pieces; those left over are hidden.
    for (rb::MeshInstances* mi : s.parts) {
        mi->Clear();
        mi->visible = false;
    }
    s.layout.clear();
    s.pieces.clear();
    for (const rb::Ref<rb::GameObject>& ref : chain->linkPieces) s.pieces.push_back(ref.get());
    for (size_t p = 0; p < s.pieces.size(); ++p) {
        const rb::GameObject* piece = s.pieces[p];
        if (!piece) continue;
        for (const rb::MeshRenderer* r : piece->GetComponentsInChildren<rb::MeshRenderer>(true)) {
            if (!r->mesh) continue;
            Part part;
            part.piece = static_cast<int>(p);
            part.color = r->color;
            // The part's pose in its piece, as a link object's child would have it.
            const rb::Transform* t = &r->transform();
            part.position = t->localPosition();
            part.rotation = t->localRotation();
            part.scale = t->localScale();
            part.sharedLink = ChainLinkMesh::IsShared(r->mesh.get());
            for (t = t->parent(); t && t != &piece->transform(); t = t->parent())
                Compose(t->localPosition(), t->localRotation(), t->localScale(), part.position, part.rotation,
                        part.scale);
            if (&r->transform() == &piece->transform()) {
                // A link object's root takes the link's pose in place of its own.
                part.position = {};
                part.rotation = {};
                part.scale = {1, 1, 1};
            }
            s.layout.push_back(part);
            if (s.layout.size() > s.parts.size())
                s.parts.push_back(&gameObject().AddComponent<rb::MeshInstances>());
            rb::MeshInstances& mi = *s.parts[s.layout.size() - 1];
            mi.visible = true;
            mi.mesh = r->mesh;
            mi.sharedMaterial = r->sharedMaterial;
            mi.castShadows = r->castShadows;
            // A settled chain's links are drawn through the batcher's merged mesh of their material.
            mi.mergeWhenStill = true;
            mi.receiveShadows = r->receiveShadows;
        }
    }
    s.linksVersion = ~uint64_t{0};
}

void ChainLinkInstances::Refresh() {
    if (!chain) return;
    State& s = state.value;
    bool samePieces = s.pieces.size() == chain->linkPieces.size();
    for (size_t i = 0; samePieces && i < s.pieces.size(); ++i)
        samePieces = s.pieces[i] == chain->linkPieces[i].get();
    if (!samePieces) RebuildParts();
    if (s.layout.empty()) return;

    const std::vector<rb::LinkPose>& links = chain->Links();
    UpdateDetail(!samePieces);
    const rb::Mat4 world = transform().localToWorldMatrix();
    if (chain->linksVersion() == s.linksVersion && SameMatrix(world, s.world)) return;
    s.linksVersion = chain->linksVersion();
    s.world = world;

    // Link poses are in world space; the instances are relative to this object.
    const rb::Mat4 toLocal = world.Inverse();
    for (size_t k = 0; k < s.layout.size(); ++k) {
        rb::MeshInstances& mi = *s.parts[k];
        const Part& part = s.layout[k];
        mi.Clear();
        for (const rb::LinkPose& p : links) {
            if (p.piece != part.piece) continue;
            rb::Vec3 pos = part.position, scale = part.scale;
            rb::Quat rot = part.rotation;
            Compose(p.position, p.rotation, p.scale, pos, rot, scale);
            mi.Add(toLocal * rb::Mat4::TRS(pos, rot, scale), part.color);
        }
    }
}

void ChainLinkInstances::UpdateDetail(bool force) {
    State& s = state.value;
    ChainLinkMesh::Detail detail = s.detail;
    const std::vector<rb::LinkPose>& links = chain->Links();
    const rb::Camera* camera = rb::Camera::main();
    if (camera && !links.empty()) {
        // The middle link's length, measured across the view so that a chain seen end on counts
        // as long as one seen from the side.
        const rb::Vec3 at = links[links.size() / 2].position;
        const float length = ChainLinkMesh::kLength * std::fabs(chain->linkScale.z);
        const rb::Vec3 a = camera->WorldToScreenPoint(at);
        const rb::Vec3 b = camera->WorldToScreenPoint(at + camera->transform().up() * length);
        if (a.z > 0 && b.z > 0)
            detail = ChainLinkMesh::DetailFor(rb::Vec2{a.x - b.x, a.y - b.y}.Length(), detail);
    }
    if (detail == s.detail && !force) return;
    s.detail = detail;
    for (size_t k = 0; k < s.layout.size(); ++k)
        if (s.layout[k].sharedLink) s.parts[k]->mesh = ChainLinkMesh::Shared(detail);
}
