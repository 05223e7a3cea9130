#pragma once
// World-space collision shapes and the exact tests between them, used by the colliders and the
// physics queries. Every pair of shapes has an exact overlap test: sphere, box and capsule against
// each other (boxes by the separating-axis test; capsule against box by minimising the distance from
// the capsule's segment to the box, which is a convex function along the segment). Touching counts
// as overlapping.
#include <variant>

#include "core/Math.h"
#include "physics/Ray.h"

namespace rb::geom {

struct Sphere {
    Vec3 center{};
    float radius = 0;
};

// An oriented box: its local axes are rotation * (1,0,0), (0,1,0), (0,0,1).
struct Box {
    Vec3 center{};
    Quat rotation{};
    Vec3 halfExtents{};
};

// The points within `radius` of the segment a-b.
struct Capsule {
    Vec3 a{}, b{};
    float radius = 0;
};

using Shape = std::variant<Sphere, Box, Capsule>;

struct RayHit {
    float distance = 0;
    Vec3 point{};
    Vec3 normal{};
};

// The first point where the ray (unit direction) enters the shape within maxDistance. A ray that
// starts inside the shape does not hit it.
bool Raycast(const Shape& shape, const Ray& ray, float maxDistance, RayHit& hit);

// The sphere around a capsule (centred between its ends), which a ray test rejects on first.
struct CapsuleReach {
    Vec3 center{};
    float radius = 0;
};
CapsuleReach ReachOf(const Capsule& c);
// The same test for a capsule whose sphere is already known (kept with the shape by its collider).
bool Raycast(const Capsule& capsule, const CapsuleReach& reach, const Ray& ray, float maxDistance,
             RayHit& hit);
bool Overlap(const Shape& a, const Shape& b);
// The point of the shape nearest to p (p itself when inside).
Vec3 ClosestPoint(const Shape& shape, Vec3 p);
bool Contains(const Shape& shape, Vec3 p);
Bounds ShapeBounds(const Shape& shape);

// Helpers, exposed for the tests.
Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p);
// Squared distance between segments p1-q1 and p2-q2.
float SegmentSegmentSqrDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2);

}  // namespace rb::geom
