#include "physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

float AxisOf(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

}  // namespace

geom::Shape SphereCollider::WorldShape() const {
    const Transform::WorldPose t = transform().World();
    Vec3 s = Abs(t.scale);
    float scale = std::max({s.x, s.y, s.z});
    return geom::Sphere{t.TransformPoint(center), std::fabs(radius) * scale};
}

geom::Shape BoxCollider::WorldShape() const {
    const Transform::WorldPose t = transform().World();
    return geom::Box{t.TransformPoint(center), t.rotation, Abs(Scale(size, t.scale)) * 0.5f};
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

void CapsuleCollider::MakeShape(const Made& now) const {
    const Transform::WorldPose t = gameObject().transform().World();
    Vec3 s = Abs(t.scale);
    int axis = std::clamp(direction, 0, 2);
    float radiusScale = std::max(AxisOf(s, (axis + 1) % 3), AxisOf(s, (axis + 2) % 3));
    float r = std::fabs(radius) * radiusScale;
    float halfHeight = std::max(std::fabs(height) * AxisOf(s, axis) * 0.5f, r);
    Vec3 local = axis == 0 ? Vec3::Right() : (axis == 1 ? Vec3::Up() : Vec3::Forward());
    Vec3 dir = t.rotation * local;
    Vec3 c = t.TransformPoint(center);
    float half = halfHeight - r;
    madeShape = geom::Capsule{c - dir * half, c + dir * half, r};
    madeReach = geom::ReachOf(madeShape);
    made = now;
}

geom::Shape CapsuleCollider::WorldShape() const {
    Remake();
    return madeShape;
}

bool CapsuleCollider::CastWorldShape(const Ray& unit, float maxDistance, geom::RayHit& hit) const {
    Remake();
    // The kept sphere turns most rays away before the exact test.
    if (geom::MissesReach(madeShape, madeReach, unit, maxDistance)) return false;
    return geom::RaycastPastReach(madeShape, unit, maxDistance, hit);
}

}  // namespace rb
