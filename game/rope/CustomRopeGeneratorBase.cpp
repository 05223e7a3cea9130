#include "game/rope/CustomRopeGeneratorBase.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "game/board/GameController.h"
#include "game/common/Layers.h"
#include "game/rope/StrandMeshLink.h"
#include "game/scene/DrawnLooks.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"

namespace {

// Below this distance the two ends count as one point and the path has no direction.
constexpr float kSamePoint = 0.00001f;
constexpr float kPointMass = 0.1f;
constexpr float kPointRotationalMass = 0.1f;
constexpr float kPointThickness = 1;

// Without drawn looks (the match simulator) the rope solver stands still and a rope keeps the rest
// shape its blueprint gives it, which depends only on the two ends in the rope's own frame: ropes
// laid with the same ends share one blueprint (actors copy what they need from it and never change
// it) instead of generating the same particles again for every match. The set is bounded.
class SharedBlueprints {
  public:
    std::shared_ptr<rb::RopeBlueprint> Find(rb::Vec3 p0, rb::Vec3 p1, rb::Vec3 d) const {
        const auto it = entries.find(KeyOf(p0, p1, d));
        return it == entries.end() ? nullptr : it->second;
    }
    void Keep(rb::Vec3 p0, rb::Vec3 p1, rb::Vec3 d, std::shared_ptr<rb::RopeBlueprint> blueprint) {
        if (entries.size() >= kMax) entries.clear();
        entries[KeyOf(p0, p1, d)] = std::move(blueprint);
    }

  private:
    static constexpr size_t kMax = 256;
    // Bit for bit: the blueprint must be the one these very ends would generate.
    using Key = std::array<uint32_t, 9>;
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = 1469598103934665603ull;
            for (uint32_t u : k) h = (h ^ u) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    // (memcpy rather than std::bit_cast, which the web toolchain's library lacks.)
    static uint32_t Bits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static Key KeyOf(rb::Vec3 p0, rb::Vec3 p1, rb::Vec3 d) {
        return {Bits(p0.x), Bits(p0.y), Bits(p0.z), Bits(p1.x), Bits(p1.y),
                Bits(p1.z), Bits(d.x),  Bits(d.y),  Bits(d.z)};
    }
    std::unordered_map<Key, std::shared_ptr<rb::RopeBlueprint>, KeyHash> entries;
};

SharedBlueprints& Shared() {
    static SharedBlueprints shared;
    return shared;
}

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

    const bool share = !LooksBuilt();
    if (share)
        if (std::shared_ptr<rb::RopeBlueprint> kept = Shared().Find(p0, p1, d)) {
            _StrandBlueprint = std::move(kept);
            return true;
        }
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
    else if (share)
        Shared().Keep(p0, p1, d, _StrandBlueprint);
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

bool CustomRopeGeneratorBase::LooksBuilt() {
    return DrawnLooks::Built();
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
    counted = false;
    map.Remap(start);
    map.Remap(end);
    map.Remap(solver);
    map.Remap(_Rope);
    map.Remap(_Rod);
    map.Remap(_StrandRopeMeshRend);
    map.Remap(_StartAttachment);
    map.Remap(_EndAttachment);
}
