/*
 * Builds a smooth rope on its own object: the base class supplies the strand blueprint, the
 * components are added around it, and a closing Refresh fills the mesh renderer without waiting
 * for the next LateUpdate.
 */
#include "game/rope/CustomRopeGenerator.h"

#include "game/rope/StrandMeshLink.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"

void CustomRopeGenerator::Generate() {
    // With `start` or `end` missing, no component is added and no pointer is set.
    if (!GenerateStrandBlueprint()) return;
    rb::GameObject& go = gameObject();

    _Rope = &go.AddComponent<rb::RopeActor>();
    // Without drawn looks (the match simulator) the tube and its mesh are left out: never drawn.
    const bool looks = LooksBuilt();
    rb::MeshRenderer* mesh = nullptr;
    if (looks) {
        _ExtrudedRenderer = &go.AddComponent<rb::RopeExtrudedRenderer>();
        mesh = &AddStrandMesh();
    }
    _StartAttachment = &go.AddComponent<rb::ParticleAttachment>();
    _EndAttachment = &go.AddComponent<rb::ParticleAttachment>();

    if (_ExtrudedRenderer) {
        _ExtrudedRenderer->section = rb::RopeSection::Find(rb::RopeSection::kDefaultName);
        _ExtrudedRenderer->thicknessScale = RopeWidth();
    }

    _Rope->stretchingScale = RopeStretchScale();
    _Rope->SetRopeBlueprint(_StrandBlueprint);

    BindAttachments();
    _StrandRopeMeshRend = mesh;
    PlaceUnderSolver();
    // Without drawn looks AddStrandMesh() was not called, so there is no link to refresh.
    if (StrandMeshLink* link = go.GetComponent<StrandMeshLink>()) link->Refresh();
}

void CustomRopeGenerator::RemapReferences(const rb::CloneMap& map) {
    CustomRopeGeneratorBase::RemapReferences(map);
    map.Remap(_ExtrudedRenderer);
}
