#pragma once
// Colliders: the shapes that ray casts, overlap queries and trigger volumes see. A collider takes
// part while it is enabled on an object that is active in the hierarchy; its layer is its object's
// layer. The world shape follows the transform at the moment of each query: position, rotation and
// the lossy scale (spheres scale their radius by the largest absolute axis of the lossy scale,
// capsules by the larger of the two axes across their direction, boxes per axis).
//
// The physics world keeps the taking-part colliders in REGISTRATION ORDER: the order in which they
// last became enabled and active (for colliders that were never switched off, the order they were
// created or, for a built scene, hierarchy order). Disabling and re-enabling a collider moves it to
// the end. Overlap queries report colliders in that order, and equally distant ray hits are
// resolved in it.
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Transform.h"
#include "physics/Geometry.h"
#include "physics/Ray.h"

namespace rb {

class Collider;
class Rigidbody;
class Transform;
class PhysicsSystem;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform = nullptr;

    Rigidbody* rigidbody() const;
    explicit operator bool() const { return collider != nullptr; }
};

namespace detail {
inline unsigned long long shapeEdits = 0;
}
// How many times a collider's shape value was assigned, in this process.
inline unsigned long long ShapeEdits() {
    return detail::shapeEdits;
}

// A value of a collider's shape (a centre, a radius, a size...): it reads as the value, and every
// assignment counts in ShapeEdits(), so that what the physics world keeps from the shapes (the
// spheres around them that ray casts look at first) knows when to look at the colliders again.
// Assigning is the only way to change it: `c.center = {1, 0, 0}` compiles, `c.center.x = 1` does not.
template <class T>
class ShapeValue {
  public:
    ShapeValue(T v = T{}) : value(v) {}  // implicit: the field's initial value
    ShapeValue(const ShapeValue&) = default;
    ShapeValue& operator=(const ShapeValue& o) { return *this = o.value; }
    ShapeValue& operator=(T v) {
        value = v;
        ++detail::shapeEdits;
        return *this;
    }
    operator T() const { return value; }  // reads as the value
    T get() const { return value; }

  private:
    T value;
};

class Collider : public Component {
  public:
    // A trigger is passed through by ray casts (unless asked otherwise) and reports OnTriggerEnter.
    bool isTrigger = false;

    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger) {}

    int layer() const;
    // The world-space box around the shape, computed from the transform now; also answers for
    // colliders that do not take part (inactive objects, templates), so that a template's collider
    // can be measured.
    Bounds bounds() const { return geom::ShapeBounds(WorldShape()); }
    // The Rigidbody on this object or the nearest ancestor that has one, if it is active and enabled.
    Rigidbody* attachedRigidbody() const;
    Vec3 ClosestPoint(Vec3 position) const { return geom::ClosestPoint(WorldShape(), position); }
    // Casts against this collider alone (no layer or trigger filtering).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The same with the ray's direction taken as it is (already of unit length): for queries that
    // cast one ray against every collider.
    bool RaycastUnit(const Ray& unit, RaycastHit& hit, float maxDistance) const;

    virtual geom::Shape WorldShape() const = 0;
    // A sphere around the world shape that every ray hitting the shape passes through: the ray
    // casts' first test (geom::MissesSphere). Infinite when no sphere is known to hold the shape.
    virtual geom::Sphere BoundingSphere() const = 0;

  protected:
    // The exact test against the world shape; shapes that keep what they were made from answer
    // without copying it.
    virtual bool CastWorldShape(const Ray& unit, float maxDistance, geom::RayHit& hit) const {
        return geom::Raycast(WorldShape(), unit, maxDistance, hit);
    }

  public:
    // True while the physics world sees this collider; the id identifies this enabled period.
    bool registered() const { return registrationId != 0; }
    uint64_t RegistrationId() const { return registrationId; }

    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class PhysicsSystem;
    friend class Physics;  // casts one ray at the shapes of every collider
    uint64_t registrationId = 0;
};

class SphereCollider final : public Cloneable<SphereCollider, Collider> {
  public:
    ShapeValue<Vec3> center{};  // local
    ShapeValue<float> radius = 0.5f;

    geom::Shape WorldShape() const override;
    geom::Sphere BoundingSphere() const override;
};

class BoxCollider final : public Cloneable<BoxCollider, Collider> {
  public:
    ShapeValue<Vec3> center{};  // local
    ShapeValue<Vec3> size = Vec3{1, 1, 1};

    geom::Shape WorldShape() const override;
    geom::Sphere BoundingSphere() const override;
};

class CapsuleCollider final : public Cloneable<CapsuleCollider, Collider> {
  public:
    ShapeValue<Vec3> center{};  // local
    ShapeValue<float> radius = 0.5f;
    ShapeValue<float> height = 2.0f;  // end to end, including the two caps
    ShapeValue<int> direction = 1;    // the local axis it runs along: 0 = X, 1 = Y, 2 = Z

    geom::Shape WorldShape() const override;
    geom::Sphere BoundingSphere() const override;

  protected:
    bool CastWorldShape(const Ray& unit, float maxDistance, geom::RayHit& hit) const override;

  private:
    // Brings the kept shape (and the sphere around it) up to date with the transform and fields.
    void Remake() const;
    // The last world shape with what it was made from (the transform's pose stamp and the fields, bit
    // for bit): a raycast over every pole reads shapes that mostly did not move since the last one.
    struct Made {
        unsigned long long stamp = 0;
        Vec3 center{};
        float radius = 0, height = 0;
        int direction = -1;
    };
    // The slow part of Remake: the shape made again from the pose and fields in `now`.
    void MakeShape(const Made& now) const;
    // The axis, the scaled radius and the half length between the caps' centres in a pose.
    struct Extent {
        int axis;
        float radius, half;
    };
    Extent ExtentIn(const Transform::WorldPose& t) const;
    mutable Made made{};
    mutable geom::Capsule madeShape{};
    mutable geom::CapsuleReach madeReach{};
};

}  // namespace rb
