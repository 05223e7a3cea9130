#pragma once
// RopePathSmoother: turns a rope's particle polyline into the smooth path its renderers draw.
// Nearly straight runs are first thinned (`decimation`), then every level of `smoothing` cuts the
// corners once (each inner segment is replaced by its quarter points; the ends stay where they are).
// Along the result it lays orthonormal frames by parallel transport, so that the section of an
// extruded rope does not spin, plus an optional `twist` in degrees per unit of length.
// Renderers use the smoother on their object when there is one, and the raw particles otherwise.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace rb {

class RopeActorBase;

struct RopeFrame {
    Vec3 position;
    Vec3 tangent;   // along the path, towards its end
    Vec3 normal;    // perpendicular to the tangent
    Vec3 binormal;  // tangent x normal
    float radius = 0;
    float distance = 0;  // arc length from the first frame
};

class RopePathSmoother final : public Cloneable<RopePathSmoother> {
  public:
    // Corner-cutting levels, 0 to 3.
    int smoothing = 1;
    // 0 keeps every particle; 1 drops inner points that turn the path by less than 45 degrees.
    float decimation = 0;
    // Degrees of roll of the frames per unit of length.
    float twist = 0;

    // Frames of an open polyline with a radius per point.
    static void BuildFrames(const std::vector<Vec3>& points, const std::vector<float>& radii, int smoothing,
                            float decimation, float twist, std::vector<RopeFrame>& out);
};

// What BuildRopeFrames reads: the actor with the version of its particles, and the smoother with its
// settings. Equal keys give equal frames, so a renderer that keeps this in its cache key rebuilds only
// when the path can have changed.
struct RopePathKey {
    const RopeActorBase* actor = nullptr;
    uint64_t version = ~uint64_t{0};
    const RopePathSmoother* smoother = nullptr;
    int smoothing = 0;
    float decimation = 0, twist = 0;

    static RopePathKey Of(const RopeActorBase* actor, const RopePathSmoother* smoother);
    bool operator==(const RopePathKey&) const = default;
};

// The frames of an actor's current particles, through `smoother` when it is not null.
void BuildRopeFrames(const RopeActorBase& actor, const RopePathSmoother* smoother,
                     std::vector<RopeFrame>& out);

// The point of a frame list at arc length `distance` (clamped to the ends), interpolated.
RopeFrame SampleFrames(const std::vector<RopeFrame>& frames, float distance);

}  // namespace rb
