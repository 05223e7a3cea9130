#pragma once
// Physics queries and the physics world of an engine.
//
// Queries see the colliders that take part (enabled, on objects active in the hierarchy) in the
// current engine's active scene, with their shapes as the transforms stand at the call. A collider
// passes the layer filter when bit `gameObject().layer` is set in the mask. Trigger colliders are
// skipped by queries unless the query says QueryTriggerInteraction::Collide, or it says UseGlobal and
// Physics::SetQueriesHitTriggers(true) was called (the default is false). A ray that starts inside a
// collider does not hit that collider.
//
// Trigger events (in each fixed step, after the rigid bodies moved): when two colliders start to
// overlap, at least one of them is a trigger and at least one of them has an attached rigid body
// (Collider::attachedRigidbody, kinematic or not), then OnTriggerEnter(other) is called once for
// that new pair on every component of each side's object, and also of the object that holds that
// side's rigid body when it is an ancestor. Disabled components receive it too, so that a trigger
// can switch a behaviour on. The trigger side is called first (for two triggers, the one registered
// first). A pair enters again only after it stopped overlapping, or after one of the two colliders
// was switched off and on. Two colliders on the same object or on the same rigid body never pair.
// New pairs are told in registration order (see Collider.h) of (earlier, later) collider, so events
// come in a fixed order. A callback that destroys a collider at once (DestroyImmediate) drops the
// events still pending for it; the usual deferred Destroy lets every pending event through.
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/Math.h"
#include "physics/Collider.h"
#include "physics/Layers.h"
#include "physics/Ray.h"
#include "physics/RayIndex.h"

namespace rb {

class Camera;
class Rigidbody;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Per engine; default (0, -9.81, 0).
    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    // Per engine; default false.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // The closest hit within maxDistance. `hit` is left untouched when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first (equal distances in registration order).
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders that touch or overlap the volume, in registration order.
    static std::vector<Collider*> OverlapSphere(
        Vec3 center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        Vec3 center, Vec3 halfExtents, Quat orientation = Quat::Identity(), int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(
        Vec3 point0, Vec3 point1, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

// The physics world of one engine: the taking-part colliders, rigid bodies and cameras, each in
// registration order, and the trigger pairs that overlap. The components register themselves.
// Its fixed step runs after the other systems' fixed-step work (Order 100): bodies move, then
// trigger events are sent.
class PhysicsSystem final : public EngineSystem {
  public:
    int Order() const override { return 100; }
    // A press that starts on a collider (the primary mouse button or the first finger going down,
    // once per press) reaches OnMouseDown of every enabled component on the collider's object: the
    // nearest collider on the main camera's ray through the press, triggers excluded.
    void OnInput() override;
    void OnFixedStep(float fixedDt) override;
    void OnSceneUnload(Scene& scene) override;

    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = false;

    const std::vector<Collider*>& Colliders() const { return colliders; }
    const RayIndex& RayCastIndex() const { return rayIndex; }
    const std::vector<Rigidbody*>& Rigidbodies() const { return bodies; }
    const std::vector<Camera*>& Cameras() const { return cameras; }
    // Trigger pairs (by registration id, smaller first) that overlapped at the last step.
    const std::set<std::pair<uint64_t, uint64_t>>& TouchingPairs() const { return touching; }

    // Runs the trigger detection now (also part of every fixed step).
    void UpdateTriggers();

  private:
    friend class Physics;  // ray casts read the index
    friend class Collider;
    friend class Rigidbody;
    friend class Camera;
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(Camera& c);
    void Remove(Camera& c);

    std::vector<Collider*> colliders;
    RayIndex rayIndex;                           // in step with `colliders`
    std::vector<Ref<Component>> pressReceivers;  // OnInput's list of a press's receivers
    std::vector<Rigidbody*> bodies;
    std::vector<Camera*> cameras;
    std::set<std::pair<uint64_t, uint64_t>> touching;
    uint64_t nextId = 1;
};

}  // namespace rb
