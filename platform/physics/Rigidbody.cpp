/*
 * Turns forces into motion: AddForce changes velocity at once or gathers acceleration for the next
 * Step, which uses it up; enabling and disabling the body adds it to and removes it from the
 * PhysicsSystem.
 */
#include "physics/Rigidbody.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/Physics.h"

namespace rb {

namespace {
// Zero, negative or NaN mass counts as 1e-7, so nothing divides by zero.
float SafeMass(float m) {
    return m > 1e-7f ? m : 1e-7f;
}
}  // namespace

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration += force / SafeMass(mass);
            break;
        case ForceMode::Acceleration:
            pendingAcceleration += force;
            break;
        case ForceMode::Impulse:
            velocity += force / SafeMass(mass);
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

Vec3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::MovePosition(Vec3 p) {
    transform().SetPosition(p);
}

void Rigidbody::Step(float dt, Vec3 gravity) {
    Vec3 a = pendingAcceleration;
    // Cleared before the early return, so forces added while kinematic are dropped, not saved up.
    pendingAcceleration = {};
    if (isKinematic || dt <= 0) return;
    a += acceleration;
    if (useGravity) a += gravity;
    velocity += a * dt;
    // Drag 2 at dt 0.02 keeps 0.96 of the velocity; the clamp stops a larger product from
    // reversing it.
    if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
    Transform& t = transform();
    t.SetPosition(t.position() + velocity * dt);
}

void Rigidbody::OnEnable() {
    gameObject().scene().engine().GetSystem<PhysicsSystem>().Add(*this);
}

void Rigidbody::OnDisable() {
    if (auto* sys = gameObject().scene().engine().FindSystem<PhysicsSystem>()) sys->Remove(*this);
}

}  // namespace rb
