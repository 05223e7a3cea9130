#pragma once
// Rope and rod blueprints: the rest shape of a strand of particles, made from a path of control points.
//
//   auto bp = std::make_shared<rb::RopeBlueprint>();
//   bp->path.AddControlPoint(p0, -d, d, up, 0.1f, 0.1f, 1, rb::MakeFilter(rb::kCollideWithEverything, 0),
//                            rb::Color::White(), "start");
//   bp->path.AddControlPoint(p1, -d, d, up, 0.1f, 0.1f, 1, filter, rb::Color::White(), "end");
//   bp->path.FlushEvents();
//   bp->Generate();              // synchronous: particles and groups exist when it returns
//   bp->groups()[0]              // the particle group of control point 0
//
// The path between two control points is a cubic Bezier curve whose inner handles are the points'
// out- and in-tangent vectors (offsets from the point). Particles are spaced evenly by arc length
// inside each span, `resolution` of them per unit of length, and every control point falls exactly
// on a particle, so that group i (the one particle at control point i) sits where point i was put.
// Positions are in the blueprint's own frame; an actor places them in the world through its
// transform.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

namespace rb {

// Collision filter word: the categories a particle collides with in the upper 16 bits, its own
// category as a single bit in the lower 16.
constexpr uint32_t kCollideWithEverything = 0xFFFF;
constexpr uint32_t kCollideWithNothing = 0;
constexpr uint32_t MakeFilter(uint32_t mask, int category) {
    return (mask << 16) | (1u << (category & 15));
}
constexpr uint32_t FilterMask(uint32_t filter) {
    return filter >> 16;
}
constexpr uint32_t FilterCategory(uint32_t filter) {
    return filter & 0xFFFF;
}

struct RopeControlPoint {
    Vec3 position;
    Vec3 inTangent;   // handle towards the previous point, relative to `position`
    Vec3 outTangent;  // handle towards the next point, relative to `position`
    Vec3 normal{0, 1, 0};
    float mass = 0.1f;  // of each particle generated here (0 = immovable)
    float rotationalMass = 0.1f;
    float thickness = 1;  // radius factor on the blueprint's thickness
    uint32_t filter = MakeFilter(kCollideWithEverything, 0);
    Color color = Color::White();
    std::string name;
};

// The ordered control points of a blueprint. Edits are collected as pending change events that
// FlushEvents delivers to the listeners at once.
class RopePath {
  public:
    void AddControlPoint(Vec3 position, Vec3 inTangentVector, Vec3 outTangentVector, Vec3 normal, float mass,
                         float rotationalMass, float thickness, uint32_t filter, Color color,
                         std::string name);
    void InsertControlPoint(int index, const RopeControlPoint& point);
    void RemoveControlPoint(int index);
    void SetControlPoint(int index, const RopeControlPoint& point);
    void Clear();

    int ControlPointCount() const { return static_cast<int>(points.size()); }
    const std::vector<RopeControlPoint>& ControlPoints() const { return points; }
    const RopeControlPoint& operator[](int index) const { return points[static_cast<size_t>(index)]; }
    // Index of the first point with this name, or -1.
    int IndexOf(std::string_view name) const;

    // Spans are the curves between consecutive points (one fewer than the points).
    int SpanCount() const { return points.size() < 2 ? 0 : static_cast<int>(points.size()) - 1; }
    Vec3 EvaluatePosition(int span, float t) const;
    // Approximate length of one span and of the whole path.
    float SpanLength(int span) const;
    float Length() const;

    // Change notification: edits set a pending flag; FlushEvents calls every listener once if any edit
    // is pending and clears the flag.
    bool hasPendingEvents() const { return pending; }
    void FlushEvents();
    void AddChangeListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
    // Counts edits; a blueprint compares it to know whether its particles are out of date.
    uint64_t version() const { return editCount; }

  private:
    void Touch() {
        pending = true;
        ++editCount;
    }
    std::vector<RopeControlPoint> points;
    std::vector<std::function<void()>> listeners;
    bool pending = false;
    uint64_t editCount = 0;
};

// The particles of one control point (by index, in the blueprint's particle order).
struct ParticleGroup {
    std::string name;
    int index = 0;  // position in the blueprint's group list
    std::vector<int> particleIndices;
};

class RopeBlueprintBase {
  public:
    virtual ~RopeBlueprintBase() = default;

    RopePath path;
    // Particle radius at a control point thickness of 1.
    float thickness = 0.05f;
    // Particles per unit of path length (at least one segment per span).
    float resolution = 8;
    // Spare particle capacity kept beyond the generated ones.
    int pooledParticles = 100;

    // Builds particles, elements and groups from the path, at once on the calling thread. Bad values
    // (no control points, a non-finite position, a negative mass, a resolution of 0 ...) are logged
    // with the point and field they come from; the blueprint is then left empty and this returns false.
    bool Generate();
    bool generated() const { return isGenerated; }
    // Increments on every Generate call; actors reload when it changes.
    uint64_t generation() const { return generationCount; }
    // True when the path was edited after the last Generate.
    bool pathChangedSinceGenerate() const { return path.version() != generatedPathVersion; }

    int activeParticleCount() const { return static_cast<int>(restPositions.size()); }
    // Generated particles plus the pooled spare capacity.
    int particleCount() const { return activeParticleCount() + (isGenerated ? pooledParticles : 0); }
    // Elements join particle i to particle i + 1.
    int elementCount() const { return static_cast<int>(restLengths.size()); }

    // Rest positions in the blueprint's frame.
    const std::vector<Vec3>& positions() const { return restPositions; }
    const std::vector<Vec3>& normals() const { return particleNormals; }
    const std::vector<float>& invMasses() const { return particleInvMasses; }
    const std::vector<float>& radii() const { return particleRadii; }
    const std::vector<Color>& colors() const { return particleColors; }
    const std::vector<uint32_t>& filters() const { return particleFilters; }
    const std::vector<float>& elementRestLengths() const { return restLengths; }
    // Sum of the element rest lengths.
    float restLength() const { return totalRestLength; }
    // One group per control point, in the order the points were added.
    const std::vector<std::shared_ptr<ParticleGroup>>& groups() const { return particleGroups; }
    // The group of the control point with this name, or nullptr.
    std::shared_ptr<ParticleGroup> FindGroup(std::string_view name) const;

    // For log messages: "rope blueprint" or "rod blueprint".
    virtual const char* KindName() const = 0;

  private:
    void ClearParticles();

    std::vector<Vec3> restPositions;
    std::vector<Vec3> particleNormals;
    std::vector<float> particleInvMasses;
    std::vector<float> particleRadii;
    std::vector<Color> particleColors;
    std::vector<uint32_t> particleFilters;
    std::vector<float> restLengths;
    std::vector<std::shared_ptr<ParticleGroup>> particleGroups;
    float totalRestLength = 0;
    bool isGenerated = false;
    uint64_t generationCount = 0;
    uint64_t generatedPathVersion = ~uint64_t{0};
};

// A flexible strand.
class RopeBlueprint final : public RopeBlueprintBase {
  public:
    const char* KindName() const override { return "rope blueprint"; }
};

// A stiff strand; the same rest shape, simulated with strong bending resistance by a RodActor.
class RodBlueprint final : public RopeBlueprintBase {
  public:
    const char* KindName() const override { return "rod blueprint"; }
};

}  // namespace rb
