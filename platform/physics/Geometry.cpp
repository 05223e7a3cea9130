/*
 * Answers ray casts, overlap tests, nearest-point queries and bounds for spheres, oriented boxes
 * and capsules in world space. A public query picks the helper for the shape, or pair of shapes,
 * that the variant holds, and keeps nothing between calls. Overlaps that involve a sphere or
 * capsule compare a squared distance with a squared radius or radius sum, while two boxes are
 * tested for a separating axis. Ray distances are true world distances only if the ray direction
 * and the box rotation have unit length, which callers must provide.
 */
#include "physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rb::geom {
namespace {

// Used both as an absolute limit (squared lengths, direction components) and as a relative factor.
// As a squared length it makes segments shorter than about 0.0003 count as points.
constexpr float kEps = 1e-7f;

float Axis(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

void BoxAxes(const Box& b, Vec3 (&u)[3]) {
    u[0] = b.rotation * Vec3::Right();
    u[1] = b.rotation * Vec3::Up();
    u[2] = b.rotation * Vec3::Forward();
}

// Projects p onto each box axis and clamps to the half extent: with h = 1, a projection of 3
// becomes 1. An inside point is rebuilt from its projections, so it returns equal to p only up to
// rounding.
Vec3 ClosestPointOnBox(const Box& b, Vec3 p) {
    Vec3 u[3];
    BoxAxes(b, u);
    Vec3 d = p - b.center;
    Vec3 q = b.center;
    for (int i = 0; i < 3; ++i) {
        float h = std::fabs(Axis(b.halfExtents, i));
        q += u[i] * std::clamp(Dot(d, u[i]), -h, h);
    }
    return q;
}

// Entry distance of a ray into a sphere whose inside does not hold the origin.
bool RaySphereEntry(Vec3 center, float radius, const Ray& ray, float& t) {
    Vec3 oc = ray.origin - center;
    float b = Dot(oc, ray.direction);
    float c = Dot(oc, oc) - radius * radius;
    // An origin exactly on the surface has c = 0 and goes on, so a ray heading inward from there
    // hits at distance 0.
    if (c < 0) return false;  // inside
    if (b > 0) return false;  // outside and moving away
    float disc = b * b - c;
    if (disc < 0) return false;
    // The smaller root is the entry. From 5 units before the centre of a sphere of radius 1: b =
    // -5, c = 24, disc = 1, t = 4.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

bool RaySphere(const Sphere& s, const Ray& ray, float maxDistance, RayHit& hit) {
    float t;
    // t is set only when RaySphereEntry returns true, so the order of these two conditions
    // matters.
    if (!RaySphereEntry(s.center, s.radius, ray, t) || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = (hit.point - s.center).Normalized();
    return true;
}

// Slab test in the box's own frame: each axis gives the interval of t between its two faces, and
// the ray hits where all the intervals overlap. With h = 1 and a ray from x = -5 along +X, the
// interval is 4 to 6, so it enters at 4 with normal -X.
bool RayBox(const Box& b, const Ray& ray, float maxDistance, RayHit& hit) {
    Quat inv = b.rotation.Inverse();
    Vec3 o = inv * (ray.origin - b.center);
    Vec3 d = inv * ray.direction;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float h = std::fabs(Axis(b.halfExtents, i));
        float oi = Axis(o, i), di = Axis(d, i);
        // An origin on a face counts as outside, so a ray going inward from the face hits at
        // distance 0.
        if (oi <= -h || oi >= h) inside = false;
        // A ray parallel to the faces would divide by almost zero. It either stays within this
        // slab for its whole length, and the axis sets no limit, or never enters it.
        if (std::fabs(di) < kEps) {
            if (oi < -h || oi > h) return false;
            continue;
        }
        float t1 = (-h - oi) / di, t2 = (h - oi) / di;
        float sign = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The latest entry decides the hit face. On a tie, as at an exact edge, the earlier axis
        // keeps the normal.
        if (t1 > tmin) {
            tmin = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative tmin here means the box lies behind the origin.
    if (inside || enterAxis < 0 || tmin < 0 || tmin > maxDistance) return false;
    Vec3 n{};
    if (enterAxis == 0) n.x = enterSign;
    if (enterAxis == 1) n.y = enterSign;
    if (enterAxis == 2) n.z = enterSign;
    hit.distance = tmin;
    hit.point = ray.GetPoint(tmin);
    hit.normal = b.rotation * n;
    return true;
}

// The exact test, once the cheap rejection let the ray through.
bool RayCapsuleExact(const Capsule& c, const Ray& ray, float maxDistance, RayHit& hit) {
    if ((ray.origin - ClosestPointOnSegment(c.a, c.b, ray.origin)).SqrLength() < c.radius * c.radius)
        return false;  // inside
    // The capsule is the union of the two end spheres and the cylinder between them; the origin is
    // outside all three, so the first entry into the union is the nearest of their entries.
    float best = std::numeric_limits<float>::infinity();
    float t;
    if (RaySphereEntry(c.a, c.radius, ray, t)) best = std::min(best, t);
    if (RaySphereEntry(c.b, c.radius, ray, t)) best = std::min(best, t);
    Vec3 ba = c.b - c.a;
    float baba = Dot(ba, ba);
    // Shorter segments have no usable axis, and the two end spheres alone stand for the capsule.
    if (baba > kEps) {
        Vec3 oa = ray.origin - c.a;
        float bard = Dot(ba, ray.direction), baoa = Dot(ba, oa);
        // Quadratic for the infinite cylinder, multiplied through by baba to avoid dividing. For
        // ends (0,-1,0) and (0,1,0), radius 0.5 and a ray from (-5,0,0) along +X: qa = 4, qb =
        // -20, qc = 99, h = 4, so tc = (20 - 2) / 4 = 4.5.
        float qa = baba - bard * bard;
        float qb = baba * Dot(oa, ray.direction) - baoa * bard;
        float qc = baba * Dot(oa, oa) - baoa * baoa - c.radius * c.radius * baba;
        float h = qb * qb - qa * qc;
        // A ray almost parallel to the axis has qa near zero; it can only enter through a cap,
        // which the spheres cover.
        if (qa > kEps * baba && h >= 0) {
            float tc = (-qb - std::sqrt(h)) / qa;
            // Position along the axis scaled by baba: only 0 < y < baba lies between the ends, and
            // beyond them the spheres decide.
            float y = baoa + tc * bard;
            if (tc >= 0 && y > 0 && y < baba) best = std::min(best, tc);
        }
    }
    if (!std::isfinite(best) || best > maxDistance) return false;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    // Measuring from the nearest segment point gives the right normal on both the side and the
    // caps.
    hit.normal = (hit.point - ClosestPointOnSegment(c.a, c.b, hit.point)).Normalized();
    return true;
}

float SqrDistanceToBox(const Box& b, Vec3 p) {
    return (ClosestPointOnBox(b, p) - p).SqrLength();
}

bool SphereBox(const Sphere& s, const Box& b) {
    return SqrDistanceToBox(b, s.center) <= s.radius * s.radius;
}

bool SphereCapsule(const Sphere& s, const Capsule& c) {
    float r = s.radius + c.radius;
    return (ClosestPointOnSegment(c.a, c.b, s.center) - s.center).SqrLength() <= r * r;
}

bool CapsuleCapsule(const Capsule& x, const Capsule& y) {
    float r = x.radius + y.radius;
    return SegmentSegmentSqrDistance(x.a, x.b, y.a, y.b) <= r * r;
}

bool CapsuleBox(const Capsule& c, const Box& b) {
    float r2 = c.radius * c.radius;
    auto f = [&](float t) { return SqrDistanceToBox(b, Lerp(c.a, c.b, t)); };
    // The search below may only approach the ends of the segment, so they are tested first.
    float fa = f(0), fb = f(1);
    if (fa <= r2 || fb <= r2) return true;
    // The squared distance to a convex set is convex along the segment: golden-section search.
    const float g = 0.61803398875f;
    float lo = 0, hi = 1;
    // Each step keeps 0.618 of the interval and reuses one probe, so it costs one new evaluation.
    // From probes 0.382 and 0.618, dropping the right part makes 0.382 the new m2 and 0.236 the
    // new m1. After 48 steps the interval is about 1e-10 wide.
    float m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
    float f1 = f(m1), f2 = f(m2);
    for (int i = 0; i < 48; ++i) {
        // Any probe within the radius already proves the overlap, so the minimum itself need not
        // be reached.
        if (f1 <= r2 || f2 <= r2) return true;
        if (f1 < f2) {
            hi = m2;
            m2 = m1;
            f2 = f1;
            m1 = hi - g * (hi - lo);
            f1 = f(m1);
        } else {
            lo = m1;
            m1 = m2;
            f1 = f2;
            m2 = lo + g * (hi - lo);
            f2 = f(m2);
        }
    }
    return std::min(f1, f2) <= r2;
}

// Looks for an axis on which the projections are apart: three face axes of each box, then nine
// edge cross products. One such axis proves a gap; if none is found, the boxes overlap.
bool BoxBox(const Box& a, const Box& b) {
    Vec3 au[3], bu[3];
    BoxAxes(a, au);
    BoxAxes(b, bu);
    float ae[3] = {std::fabs(a.halfExtents.x), std::fabs(a.halfExtents.y), std::fabs(a.halfExtents.z)};
    float be[3] = {std::fabs(b.halfExtents.x), std::fabs(b.halfExtents.y), std::fabs(b.halfExtents.z)};
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // b's axes expressed in a's frame, so the tests below need only these products and t.
            R[i][j] = Dot(au[i], bu[j]);
            // The epsilon keeps near-parallel edge pairs from giving a null cross-product axis.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    Vec3 d = b.center - a.center;
    float t[3] = {Dot(d, au[0]), Dot(d, au[1]), Dot(d, au[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = be[0] * AbsR[i][0] + be[1] * AbsR[i][1] + be[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ae[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ae[0] * AbsR[0][j] + ae[1] * AbsR[1][j] + ae[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + be[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ae[i1] * AbsR[i2][j] + ae[i2] * AbsR[i1][j];
            float rb = be[j1] * AbsR[i][j2] + be[j2] * AbsR[i][j1];
            // The offset projected on au[i] x bu[j]. The axis is not normalised, which is harmless
            // because both sides scale with its length.
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// std::visit needs a call for each ordered pair, so mixed pairs appear in both orders and share
// one test.
struct OverlapVisitor {
    bool operator()(const Sphere& x, const Sphere& y) const {
        float r = x.radius + y.radius;
        return (x.center - y.center).SqrLength() <= r * r;
    }
    bool operator()(const Sphere& s, const Box& b) const { return SphereBox(s, b); }
    bool operator()(const Box& b, const Sphere& s) const { return SphereBox(s, b); }
    bool operator()(const Sphere& s, const Capsule& c) const { return SphereCapsule(s, c); }
    bool operator()(const Capsule& c, const Sphere& s) const { return SphereCapsule(s, c); }
    bool operator()(const Capsule& x, const Capsule& y) const { return CapsuleCapsule(x, y); }
    bool operator()(const Capsule& c, const Box& b) const { return CapsuleBox(c, b); }
    bool operator()(const Box& b, const Capsule& c) const { return CapsuleBox(c, b); }
    bool operator()(const Box& x, const Box& y) const { return BoxBox(x, y); }
};

}  // namespace

Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = Dot(ab, ab);
    if (len2 <= kEps) return a;
    return a + ab * Clamp01(Dot(p - a, ab) / len2);
}

// Solves for the nearest points of the two lines, clamps s, derives t from it, and if t leaves
// 0..1 clamps t and solves s again.
float SegmentSegmentSqrDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s, t;
    if (a <= kEps && e <= kEps) return Dot(r, r);
    if (a <= kEps) {
        s = 0;
        t = Clamp01(f / e);
    } else {
        float c = Dot(d1, r);
        if (e <= kEps) {
            t = 0;
            s = Clamp01(-c / a);
        } else {
            float b = Dot(d1, d2);
            float denom = a * e - b * b;
            // For nearly parallel segments the solution is not unique and denom is near zero, so s
            // starts at 0 and t follows from it. The limit is relative to a * e, so it does not
            // depend on the segments' lengths.
            s = denom > kEps * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    Vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
    return (c1 - c2).SqrLength();
}

// hit is written only when the result is true; a hit at exactly maxDistance counts.
bool Raycast(const Shape& shape, const Ray& ray, float maxDistance, RayHit& hit) {
    // Turns away a zero direction, which has no distance along it; it does not normalise other
    // lengths.
    if (ray.direction.SqrLength() < 0.5f || maxDistance < 0) return false;
    if (const auto* s = std::get_if<Sphere>(&shape)) return RaySphere(*s, ray, maxDistance, hit);
    if (const auto* b = std::get_if<Box>(&shape)) return RayBox(*b, ray, maxDistance, hit);
    const Capsule& c = std::get<Capsule>(shape);
    return Raycast(c, ReachOf(c), ray, maxDistance, hit);
}

// reach must be ReachOf this same capsule; a stale one could reject rays that hit.
bool Raycast(const Capsule& capsule, const CapsuleReach& reach, const Ray& ray, float maxDistance,
             RayHit& hit) {
    if (ray.direction.SqrLength() < 0.5f || maxDistance < 0) return false;
    if (MissesReach(capsule, reach, ray, maxDistance)) return false;
    return RayCapsuleExact(capsule, ray, maxDistance, hit);
}

bool RaycastPastReach(const Capsule& capsule, const Ray& ray, float maxDistance, RayHit& hit) {
    if (ray.direction.SqrLength() < 0.5f || maxDistance < 0) return false;
    return RayCapsuleExact(capsule, ray, maxDistance, hit);
}

CapsuleReach ReachOf(const Capsule& c) {
    // Half the segment plus the radius reaches the tips of both caps: ends 2 apart with radius 0.5
    // give 1.5.
    return {(c.a + c.b) * 0.5f, (c.b - c.a).Length() * 0.5f + c.radius};
}

bool Overlap(const Shape& a, const Shape& b) {
    return std::visit(OverlapVisitor{}, a, b);
}

Vec3 ClosestPoint(const Shape& shape, Vec3 p) {
    if (const auto* s = std::get_if<Sphere>(&shape)) {
        Vec3 d = p - s->center;
        float len = d.Length();
        // Returning p first also avoids dividing by zero when p is the centre.
        return len <= s->radius ? p : s->center + d * (s->radius / len);
    }
    if (const auto* b = std::get_if<Box>(&shape)) return ClosestPointOnBox(*b, p);
    const auto& c = std::get<Capsule>(shape);
    Vec3 q = ClosestPointOnSegment(c.a, c.b, p);
    Vec3 d = p - q;
    float len = d.Length();
    return len <= c.radius ? p : q + d * (c.radius / len);
}

bool Contains(const Shape& shape, Vec3 p) {
    // Allows a distance of 1e-6, because a point inside a box comes back from ClosestPoint with
    // rounding error.
    return (ClosestPoint(shape, p) - p).SqrLength() <= 1e-12f;
}

Bounds ShapeBounds(const Shape& shape) {
    Bounds out;
    if (const auto* s = std::get_if<Sphere>(&shape)) {
        out.center = s->center;
        out.extents = Vec3::One() * s->radius;
    } else if (const auto* b = std::get_if<Box>(&shape)) {
        Vec3 u[3];
        BoxAxes(*b, u);
        Vec3 h{std::fabs(b->halfExtents.x), std::fabs(b->halfExtents.y), std::fabs(b->halfExtents.z)};
        out.center = b->center;
        // Sums how far each half edge reaches along a world axis: a cube with half extents 1
        // turned 45 degrees about Z reaches about 1.414 in X and Y.
        out.extents = {std::fabs(u[0].x) * h.x + std::fabs(u[1].x) * h.y + std::fabs(u[2].x) * h.z,
                       std::fabs(u[0].y) * h.x + std::fabs(u[1].y) * h.y + std::fabs(u[2].y) * h.z,
                       std::fabs(u[0].z) * h.x + std::fabs(u[1].z) * h.y + std::fabs(u[2].z) * h.z};
    } else {
        const auto& c = std::get<Capsule>(shape);
        Vec3 r = Vec3::One() * c.radius;
        out.SetMinMax(Vec3{std::min(c.a.x, c.b.x), std::min(c.a.y, c.b.y), std::min(c.a.z, c.b.z)} - r,
                      Vec3{std::max(c.a.x, c.b.x), std::max(c.a.y, c.b.y), std::max(c.a.z, c.b.z)} + r);
    }
    return out;
}

}  // namespace rb::geom
