#pragma once
// Rays, planes and axis-aligned boxes in world space.
#include "core/Math.h"

namespace rb {

// A half-line from `origin` along `direction`. The constructor normalizes the direction, so that
// distances along the ray are world units; a zero direction stays zero and hits nothing.
struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.Normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The plane of points p with Dot(normal, p) + distance == 0; the normal side is the positive side.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;

    Plane() = default;
    // Through `inPoint` facing `inNormal` (normalized here).
    Plane(Vec3 inNormal, Vec3 inPoint) : normal(inNormal.Normalized()), distance(-Dot(normal, inPoint)) {}
    Plane(Vec3 inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}
    // Through three points, the normal by the right-hand rule on (b - a) x (c - a).
    static Plane FromPoints(Vec3 a, Vec3 b, Vec3 c) { return Plane(Cross(b - a, c - a), a); }

    float GetDistanceToPoint(Vec3 p) const { return Dot(normal, p) + distance; }
    bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0; }
    Vec3 ClosestPointOnPlane(Vec3 p) const { return p - normal * GetDistanceToPoint(p); }
    // True when the ray meets the plane in front of its origin; `enter` is the distance along the
    // ray (negative when the plane lies behind it, 0 when the ray runs parallel).
    bool Raycast(const Ray& ray, float& enter) const;
};

// An axis-aligned box given by its centre and half size.
struct Bounds {
    Vec3 center{};
    Vec3 extents{};

    Bounds() = default;
    Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 lo, Vec3 hi);
    bool Contains(Vec3 p) const;
    bool Intersects(const Bounds& other) const;
    Vec3 ClosestPoint(Vec3 p) const;
    void Encapsulate(Vec3 p);
    void Encapsulate(const Bounds& other);
    // Grows the size (not the half size) by `amount` on every axis.
    void Expand(float amount) { extents += Vec3{amount, amount, amount} * 0.5f; }
};

}  // namespace rb
