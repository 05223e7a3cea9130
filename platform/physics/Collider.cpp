#include "physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"

namespace rb {

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

int Collider::layer() const {
    return gameObject().layer;
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* body = gameObject().GetComponentInParent<Rigidbody>();
    return body && body->isActiveAndEnabled() ? body : nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return RaycastUnit(Ray(ray.origin, ray.direction), hit, maxDistance);
}

bool Collider::RaycastUnit(const Ray& unit, RaycastHit& hit, float maxDistance) const {
    geom::RayHit h;
    if (!CastWorldShape(unit, maxDistance, h)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = const_cast<Collider*>(this);
    hit.transform = &transform();
    return true;
}

void Collider::OnEnable() {
    gameObject().scene().engine().GetSystem<PhysicsSystem>().Add(*this);
}

void Collider::OnDisable() {
    if (auto* sys = gameObject().scene().engine().FindSystem<PhysicsSystem>()) sys->Remove(*this);
    registrationId = 0;
}

namespace {

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

geom::Shape SphereCollider::WorldShape() const {
    const Transform::WorldPose t = transform().World();
    Vec3 s = Abs(t.scale);
    float scale = std::max({s.x, s.y, s.z});
    return geom::Sphere{t.TransformPoint(center), std::fabs(radius) * scale};
}

geom::Sphere SphereCollider::BoundingSphere() const {
    // The shape itself: the ray test is the sphere's.
    return std::get<geom::Sphere>(WorldShape());
}

geom::Shape BoxCollider::WorldShape() const {
    const Transform::WorldPose t = transform().World();
    return geom::Box{t.TransformPoint(center), t.rotation, Abs(Scale(size, t.scale)) * 0.5f};
}

geom::Sphere BoxCollider::BoundingSphere() const {
    const geom::Box b = std::get<geom::Box>(WorldShape());
    // The ray test maps the ray into the box's frame by the rotation's conjugate, a rotation only
    // for a quaternion of unit length: the box's corners lie at the half extents' length from its
    // centre (with a margin for a rotation a little off unit length), and a rotation far from unit
    // length gives no sphere at all.
    const Quat q = b.rotation;
    const float q2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(std::fabs(q2 - 1) <= 1e-3f)) return {b.center, std::numeric_limits<float>::infinity()};
    return {b.center, b.halfExtents.Length() * 1.01f};
}

// Inline: every ray cast reads every pole's shape, most often still good.
inline void CapsuleCollider::Remake() const {
    const Transform& tf = gameObject().transform();
    // The pose is read only to remake the shape.
    const unsigned long long stamp = tf.CheckedPoseStamp();
    // Compared as bytes: the fields leave no padding.
    static_assert(sizeof(Made) ==
                  sizeof(unsigned long long) + sizeof(Vec3) + 2 * sizeof(float) + sizeof(int));
    Made now;
    now.stamp = stamp;
    now.center = center;
    now.radius = radius;
    now.height = height;
    now.direction = direction;
    if (std::memcmp(&now, &made, sizeof(Made)) != 0) MakeShape(now);
}

CapsuleCollider::Extent CapsuleCollider::ExtentIn(const Transform::WorldPose& t) const {
    // The scale's axes by index: the one along the capsule and the two across it.
    const float s[3] = {std::fabs(t.scale.x), std::fabs(t.scale.y), std::fabs(t.scale.z)};
    static constexpr int kNext[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    int axis = std::clamp(direction.get(), 0, 2);
    float radiusScale = std::max(s[kNext[axis][0]], s[kNext[axis][1]]);
    float r = std::fabs(radius) * radiusScale;
    float halfHeight = std::max(std::fabs(height) * s[axis] * 0.5f, r);
    return {axis, r, halfHeight - r};
}

void CapsuleCollider::MakeShape(const Made& now) const {
    const Transform::WorldPose t = gameObject().transform().World();
    const Extent e = ExtentIn(t);
    Vec3 local = e.axis == 0 ? Vec3::Right() : (e.axis == 1 ? Vec3::Up() : Vec3::Forward());
    Vec3 dir = t.rotation * local;
    Vec3 c = t.TransformPoint(center);
    float half = e.half;
    madeShape = geom::Capsule{c - dir * half, c + dir * half, e.radius};
    madeReach = geom::ReachOf(madeShape);
    made = now;
}

geom::Shape CapsuleCollider::WorldShape() const {
    Remake();
    return madeShape;
}

geom::Sphere CapsuleCollider::BoundingSphere() const {
    // From the pose, without making the shape: the ends lie `half` from the centre along the
    // rotated axis, whose length is at most |1 - |q|^2| + |q|^2 (1 for a unit rotation q). The
    // margin covers the rounding of the ends as the shape makes them.
    const Transform::WorldPose t = gameObject().transform().World();
    const Extent e = ExtentIn(t);
    const Vec3 c = t.TransformPoint(center);
    const Quat q = t.rotation;
    const float q2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float reach = e.half * (std::fabs(1 - q2) + q2) + e.radius;
    const float size = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + reach;
    return {c, reach * (1 + 1e-5f) + size * 1e-5f + 1e-6f};
}

bool CapsuleCollider::CastWorldShape(const Ray& unit, float maxDistance, geom::RayHit& hit) const {
    Remake();
    // The kept sphere turns most rays away before the exact test.
    if (geom::MissesReach(madeShape, madeReach, unit, maxDistance)) return false;
    return geom::RaycastPastReach(madeShape, unit, maxDistance, hit);
}

}  // namespace rb
