/*
 * Finds where a ray meets a plane and does the box arithmetic, working on min and max corners that
 * SetMinMax turns back into centre and half size.
 */
#include "physics/Ray.h"

#include <algorithm>
#include <cmath>

namespace rb {

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Dot(ray.direction, normal);
    // From height 5 straight down onto the plane y = 0, along is -1 and toPlane is -5, so enter is
    // 5.
    float toPlane = -Dot(ray.origin, normal) - distance;
    if (std::fabs(along) < 1e-7f) {
        enter = 0;
        return false;
    }
    enter = toPlane / along;
    // An origin exactly on the plane gives 0, which is no hit.
    return enter > 0;
}

void Bounds::SetMinMax(Vec3 lo, Vec3 hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

bool Bounds::Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    // Inclusive on each axis: boxes that only share a face intersect.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vec3 Bounds::ClosestPoint(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    // std::clamp needs lo <= hi, so extents must not be negative.
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

void Bounds::Encapsulate(Vec3 p) {
    Vec3 lo = min(), hi = max();
    SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
              {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
}

void Bounds::Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
}

}  // namespace rb
