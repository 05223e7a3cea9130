#pragma once
// A minimal rigid body: a point mass that the physics step moves by its velocity. Each fixed step a
// non-kinematic body takes, in this order (semi-implicit Euler):
//   velocity += (acceleration + gravity if useGravity + forces added since the last step / mass) * dt
//   velocity *= max(0, 1 - drag * dt)
//   position += velocity * dt
// There is no collision response and no rotation. A kinematic body is not moved by the step (its
// transform is moved by game code) but still counts as a rigid body for trigger events, as does
// every body while it is enabled on an active object.
#include "core/Component.h"
#include "core/Math.h"

namespace rb {

class PhysicsSystem;

enum class ForceMode {
    Force,           // force over the next step, divided by the mass
    Acceleration,    // acceleration over the next step, mass ignored
    Impulse,         // immediate change of momentum, divided by the mass
    VelocityChange,  // immediate change of velocity, mass ignored
};

class Rigidbody final : public Cloneable<Rigidbody> {
  public:
    Vec3 velocity{};
    // A constant acceleration applied every step on top of gravity (mass-free).
    Vec3 acceleration{};
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;
    float mass = 1;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    Vec3 position() const;
    // Places the body (its transform) at a world position at once.
    void MovePosition(Vec3 p);
    // One integration step; the physics world calls it every fixed step.
    void Step(float dt, Vec3 gravity);

    void OnEnable() final;
    void OnDisable() final;

  private:
    Vec3 pendingAcceleration{};
};

}  // namespace rb
