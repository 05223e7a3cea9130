#include "game/rope/CustomRopeGeneratorBase.h"

#include "game/board/GameController.h"
#include "game/common/Layers.h"
#include "game/rope/StrandMeshLink.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"

namespace {

// Below this distance the two ends count as one point and the path has no direction.
constexpr float kSamePoint = 0.00001f;
constexpr float kPointMass = 0.1f;
constexpr float kPointRotationalMass = 0.1f;
constexpr float kPointThickness = 1;

}  // namespace

bool CustomRopeGeneratorBase::GenerateStrandBlueprint() {
    if (!start || !end) return false;
    rb::Transform& t = transform();
    const rb::Vec3 a = start->position();
    const rb::Vec3 b = end->position();
    t.SetPositionAndRotation((a + b) * 0.5f, rb::Quat::FromToRotation(rb::Vec3::Right(), b - a));
    gameObject().layer = GameLayers::Rope;

    const rb::Vec3 p0 = t.InverseTransformPoint(a);
    const rb::Vec3 p1 = t.InverseTransformPoint(b);
    const float length = rb::Distance(a, b);
    const rb::Vec3 d = length > kSamePoint ? (b - a) / length : rb::Vec3{};

    // The tangents are the world direction, handed to the path as they are.
    const uint32_t filter = rb::MakeFilter(rb::kCollideWithEverything, 0);
    _StrandBlueprint = std::make_shared<rb::RopeBlueprint>();
    rb::RopePath& path = _StrandBlueprint->path;
    path.AddControlPoint(p0, -d, d, rb::Vec3::Up(), kPointMass, kPointRotationalMass, kPointThickness, filter,
                         rb::Color::White(), "start");
    path.AddControlPoint(p1, -d, d, rb::Vec3::Up(), kPointMass, kPointRotationalMass, kPointThickness, filter,
                         rb::Color::White(), "end");
    path.FlushEvents();
    if (!_StrandBlueprint->Generate())
        rb::Log::Error("rope", "rope " + gameObject().name + ": its blueprint could not be generated");
    return true;
}

void CustomRopeGeneratorBase::BindAttachments() {
    const auto& groups = _StrandBlueprint->groups();
    if (_StartAttachment) {
        _StartAttachment->target = start;
        if (!groups.empty()) _StartAttachment->particleGroup = groups[0];
    }
    if (_EndAttachment) {
        _EndAttachment->target = end;
        if (groups.size() > 1) _EndAttachment->particleGroup = groups[1];
        _EndAttachment->attachmentType = rb::AttachmentType::Dynamic;
    }
}

rb::MeshRenderer& CustomRopeGeneratorBase::AddStrandMesh() {
    rb::MeshRenderer& renderer = gameObject().AddComponent<rb::MeshRenderer>();
    gameObject().AddComponent<StrandMeshLink>();
    return renderer;
}

void CustomRopeGeneratorBase::PlaceUnderSolver() {
    if (solver) transform().SetParent(&solver->transform(), true);
}

float CustomRopeGeneratorBase::RopeWidth() {
    const GameController* gc = GameController::Instance();
    return gc ? gc->_RopeWidth : GameController{}._RopeWidth;
}

float CustomRopeGeneratorBase::RopeStretchScale() {
    const GameController* gc = GameController::Instance();
    return gc ? gc->_RopeStretchScale : GameController{}._RopeStretchScale;
}

void CustomRopeGeneratorBase::RemapReferences(const rb::CloneMap& map) {
    map.Remap(start);
    map.Remap(end);
    map.Remap(solver);
    map.Remap(_Rope);
    map.Remap(_Rod);
    map.Remap(_StrandRopeMeshRend);
    map.Remap(_StartAttachment);
    map.Remap(_EndAttachment);
}
