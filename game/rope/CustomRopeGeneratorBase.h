#pragma once
// CustomRopeGeneratorBase: the base of the rope builders. A builder is added to a fresh object,
// given the two transforms the rope joins (`start`, always a pole, and `end`, first the moving free
// end and then the end pole) and the solver it belongs to, and asked to Generate() once. When the
// rope is counted the match controller reads `start` and `end` to know which line it lies on. The
// base builds nothing; the three builders (CustomRopeGenerator, CustomChainGenerator,
// CustomRodGenerator) each make their own look on top of the same two-point blueprint, which
// GenerateStrandBlueprint() makes for them.
//
// On release the caller sets `end` to the end pole and makes _EndAttachment static, targeted at that
// pole, so the rope's far end stays on the pole.
#include <memory>

#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class MeshRenderer;
class ParticleAttachment;
class RodActor;
class RodBlueprint;
class RopeActor;
class RopeBlueprint;
class RopeSolver;
}  // namespace rb

class CustomRopeGeneratorBase : public rb::Script<CustomRopeGeneratorBase> {
  public:
    rb::Transform* start = nullptr;
    rb::Transform* end = nullptr;
    // The simulation the rope belongs to; the builder's object is placed under it.
    rb::RopeSolver* solver = nullptr;
    // Set by the rope and chain builders.
    rb::RopeActor* _Rope = nullptr;
    // The two-point rope blueprint every builder generates; its particle groups 0 and 1 are the
    // ones the attachments hold.
    std::shared_ptr<rb::RopeBlueprint> _StrandBlueprint;
    // Set by the rod builder.
    rb::RodActor* _Rod = nullptr;
    // The rod actor's blueprint: the rod builder makes it from the same two-point path, stiff.
    std::shared_ptr<rb::RodBlueprint> _StrandRodBlueprint;
    // The rope's mesh renderer (rope and rod builders); callers give it their rope material.
    rb::MeshRenderer* _StrandRopeMeshRend = nullptr;
    // Binds the rope's first particle group to `start`, and its second to `end`.
    rb::ParticleAttachment* _StartAttachment = nullptr;
    rb::ParticleAttachment* _EndAttachment = nullptr;
    // Set when the match controller counts the rope (GameController::UpdateRopeStats): a rope
    // counts once. A copy of a rope is a rope of its own, not yet counted.
    bool counted = false;

    virtual void Generate() {}
    virtual void UpdateBlueprint() {}

    void RemapReferences(const rb::CloneMap& map) override;

  protected:
    // The part every builder's Generate starts with: places the object at the midpoint of `start`
    // and `end`, its local x axis from `start` to `end`, and generates _StrandBlueprint with the
    // control points "start" and "end" at the two transforms. False (nothing done) when `start` or
    // `end` is missing.
    bool GenerateStrandBlueprint();
    // Targets the start and end attachments at `start` and `end`, binds them to groups 0 and 1 of
    // _StrandBlueprint and makes the end one dynamic, so that it follows the moving free end.
    void BindAttachments();
    // Adds the mesh renderer that shows the extruded renderer's tube, with the link that keeps its
    // mesh in step with the rope.
    rb::MeshRenderer& AddStrandMesh();
    // Makes the object a child of the solver's transform, keeping its world placement.
    void PlaceUnderSolver();
    // The rope look shared with the player's ropes, read from the match controller (its class
    // defaults when there is none).
    static float RopeWidth();
    // False in the match simulator, where nothing is drawn: the builders then leave out the parts
    // that only show the rope (renderers, meshes, link instances).
    static bool LooksBuilt();
    static float RopeStretchScale();
};
