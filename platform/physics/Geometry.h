#pragma once
// World-space collision shapes and the exact tests between them, used by the colliders and the
// physics queries. Every pair of shapes has an exact overlap test: sphere, box and capsule against
// each other (boxes by the separating-axis test; capsule against box by minimising the distance from
// the capsule's segment to the box, which is a convex function along the segment). Touching counts
// as overlapping.
#include <cmath>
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

// The cheap first step of the capsule test, inline for a query that tests one ray against every
// pole of a board (most rays pass far from most capsules): true when the ray surely misses, ahead
// of the test for an origin inside (which misses as well). It rejects a ray that misses the sphere
// around the capsule, or whose line passes farther from the capsule's axis line than its radius.
// Both spheres are widened by a slack above the float error of the exact test, so that it never
// rejects a ray the exact test hits.
//
// MissesSphere is the sphere part alone: true when the ray (unit direction) surely passes outside
// the sphere within maxDistance, with the same slack. A NaN anywhere never rejects.
inline bool MissesSphere(Vec3 center, float r, const Ray& ray, float maxDistance) {
    const Vec3 oc = center - ray.origin;
    const float oc2 = Dot(oc, oc), tca = Dot(oc, ray.direction);
    const float r2 = r * r + 1e-4f * (oc2 + r * r) + 1e-6f;
    if (oc2 > r2 && tca < 0) return true;  // outside and moving away
    const float d2 = oc2 - tca * tca;
    if (d2 > r2) return true;                                         // the line passes outside
    return tca - std::sqrt(r2 - d2) > maxDistance * 1.0001f + 1e-4f;  // enters too far
}
inline bool MissesReach(const Capsule& c, const CapsuleReach& reach, const Ray& ray, float maxDistance) {
    if (MissesSphere(reach.center, reach.radius, ray, maxDistance)) return true;
    // Every point of the capsule lies within its radius of the axis line: a ray line farther than
    // that from the axis line misses it (a pole seen from above is long beside the ray).
    const Vec3 axis = c.b - c.a, n = Cross(axis, ray.direction);
    const float nn = Dot(n, n);
    if (nn > 1e-6f * Dot(axis, axis)) {
        const Vec3 oa = ray.origin - c.a;
        const float along = Dot(oa, n);
        const float slack = c.radius * c.radius * 1.002f + 1e-6f * (Dot(oa, oa) + 1);
        if (along * along > slack * nn) return true;
    }
    return false;
}
// The rest of the capsule test, for a ray MissesReach let through (the same answer as Raycast).
bool RaycastPastReach(const Capsule& capsule, const Ray& ray, float maxDistance, RayHit& hit);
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
