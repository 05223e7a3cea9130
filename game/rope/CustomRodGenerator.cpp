#include "game/rope/CustomRodGenerator.h"

#include "game/rope/StrandMeshLink.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"

void CustomRodGenerator::Generate() {
    if (!GenerateStrandBlueprint()) return;
    rb::GameObject& go = gameObject();

    _Rod = &go.AddComponent<rb::RodActor>();
    // Without drawn looks (the match simulator) the tube and its mesh are left out: never drawn.
    rb::MeshRenderer* mesh = nullptr;
    if (LooksBuilt()) {
        mesh = &AddStrandMesh();
        _ExtrudedRenderer = &go.AddComponent<rb::RopeExtrudedRenderer>();
    }
    _StartAttachment = &go.AddComponent<rb::ParticleAttachment>();
    _EndAttachment = &go.AddComponent<rb::ParticleAttachment>();

    if (_ExtrudedRenderer) {
        _ExtrudedRenderer->section = rb::RopeSection::Find(rb::RopeSection::kDefaultName);
        _ExtrudedRenderer->thicknessScale = RopeWidth();
        // A rod is smooth: with texture coordinates that never change, a twisted rope's strands do
        // not show on it, though it shares its side's rope material.
        _ExtrudedRenderer->uvScale = {0, 0};
    }

    // The rod's particles: the same two-point path as the rope blueprint, as a rod blueprint.
    _StrandRodBlueprint = std::make_shared<rb::RodBlueprint>();
    for (const rb::RopeControlPoint& p : _StrandBlueprint->path.ControlPoints())
        _StrandRodBlueprint->path.AddControlPoint(p.position, p.inTangent, p.outTangent, p.normal, p.mass,
                                                  p.rotationalMass, p.thickness, p.filter, p.color, p.name);
    _StrandRodBlueprint->path.FlushEvents();
    if (!_StrandRodBlueprint->Generate())
        rb::Log::Error("rope", "rod " + go.name + ": its blueprint could not be generated");
    _Rod->SetRodBlueprint(_StrandRodBlueprint);

    BindAttachments();
    _StrandRopeMeshRend = mesh;
    PlaceUnderSolver();
    if (StrandMeshLink* link = go.GetComponent<StrandMeshLink>()) link->Refresh();
}

void CustomRodGenerator::RemapReferences(const rb::CloneMap& map) {
    CustomRopeGeneratorBase::RemapReferences(map);
    map.Remap(_ExtrudedRenderer);
}
