#include "physics/Physics.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "input/Input.h"
#include "input/InputSystem.h"
#include "physics/Camera.h"
#include "physics/Rigidbody.h"

namespace rb {
namespace {

PhysicsSystem* World() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->GetSystem<PhysicsSystem>() : nullptr;
}

bool HitsTriggers(const PhysicsSystem& w, QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return w.queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

bool Passes(const Collider& c, int layerMask, bool hitTriggers) {
    // isActiveAndEnabled() spelt out inline: every query asks it of every collider.
    if (!c.enabled() || !c.attached() || !c.gameObject().activeInHierarchy()) return false;
    if (c.isTrigger && !hitTriggers) return false;
    return (layerMask & LayerMask::Bit(c.gameObject().layer)) != 0;
}

std::vector<Collider*> Overlapping(const geom::Shape& volume, int layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    PhysicsSystem* w = World();
    if (!w) return out;
    bool triggers = HitsTriggers(*w, q);
    Bounds vb = geom::ShapeBounds(volume);
    for (Collider* c : w->Colliders()) {
        if (!Passes(*c, layerMask, triggers)) continue;
        geom::Shape s = c->WorldShape();
        if (vb.Intersects(geom::ShapeBounds(s)) && geom::Overlap(volume, s)) out.push_back(c);
    }
    return out;
}

}  // namespace

Vec3 Physics::gravity() {
    PhysicsSystem* w = World();
    return w ? w->gravity : Vec3{0, -9.81f, 0};
}

void Physics::SetGravity(Vec3 g) {
    if (PhysicsSystem* w = World()) w->gravity = g;
}

bool Physics::queriesHitTriggers() {
    PhysicsSystem* w = World();
    return w && w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsSystem* w = World()) w->queriesHitTriggers = value;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsSystem* w = World();
    if (!w) return false;
    bool hitTriggers = HitsTriggers(*w, triggers);
    // Collider::Raycast makes the direction unit again: the same ray once for every collider.
    const Ray once(ray.origin, ray.direction);
    const Ray unit(once.origin, once.direction);
    // Every shape test turns such a ray away (no direction, or a negative reach): once for all.
    if (unit.direction.SqrLength() < 0.5f || maxDistance < 0) return false;
    if (w->rayIndex.Stale()) w->rayIndex.Refresh(w->colliders);
    bool found = false;
    float best = maxDistance;
    geom::RayHit candidate;
    const std::vector<Collider*>& colliders = w->colliders;
    // In registration order, as every collider would be: the index only leaves out those whose
    // sphere turns the ray away.
    for (const uint32_t i : w->rayIndex.Candidates(unit, maxDistance)) {
        // The sphere turns away a ray that cannot hit within the nearest hit so far, before the
        // collider itself is read.
        const geom::Sphere& sphere = w->rayIndex.SphereOf(i);
        if (geom::MissesSphere(sphere.center, sphere.radius, unit, best)) continue;
        Collider* c = colliders[i];
        if (!Passes(*c, layerMask, hitTriggers)) continue;
        if (!c->CastWorldShape(unit, best, candidate)) continue;
        // Strictly nearer only: an equal distance keeps the collider registered first.
        if (found && candidate.distance >= hit.distance) continue;
        hit.point = candidate.point;
        hit.normal = candidate.normal;
        hit.distance = candidate.distance;
        hit.collider = c;
        hit.transform = &c->gameObject().transform();
        best = candidate.distance;
        found = true;
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsSystem* w = World();
    if (!w) return hits;
    bool hitTriggers = HitsTriggers(*w, triggers);
    Ray unit(ray.origin, ray.direction);
    RaycastHit h;
    for (Collider* c : w->Colliders())
        if (Passes(*c, layerMask, hitTriggers) && c->Raycast(unit, h, maxDistance)) hits.push_back(h);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return Overlapping(geom::Sphere{center, std::max(0.0f, radius)}, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    return Overlapping(geom::Box{center, orientation.Normalized(), halfExtents}, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, int layerMask,
                                               QueryTriggerInteraction triggers) {
    return Overlapping(geom::Capsule{point0, point1, std::max(0.0f, radius)}, layerMask, triggers);
}

bool Physics::CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

// ---------------------------------------------------------------------------------------------------

void PhysicsSystem::Add(Collider& c) {
    if (c.registrationId != 0) return;
    c.registrationId = nextId++;
    colliders.push_back(&c);
    rayIndex.Add(c);
}

void PhysicsSystem::Remove(Collider& c) {
    // Registered once (Add checks the id); a scene's colliders go in the order they came.
    const auto at = std::find(colliders.begin(), colliders.end(), &c);
    if (at != colliders.end()) {
        rayIndex.Remove(static_cast<size_t>(at - colliders.begin()));
        colliders.erase(at);
    }
    c.registrationId = 0;
}

void PhysicsSystem::Add(Rigidbody& b) {
    if (std::find(bodies.begin(), bodies.end(), &b) == bodies.end()) bodies.push_back(&b);
}

void PhysicsSystem::Remove(Rigidbody& b) {
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
}

void PhysicsSystem::Add(Camera& c) {
    if (std::find(cameras.begin(), cameras.end(), &c) == cameras.end()) cameras.push_back(&c);
}

void PhysicsSystem::Remove(Camera& c) {
    cameras.erase(std::remove(cameras.begin(), cameras.end(), &c), cameras.end());
}

void PhysicsSystem::OnSceneUnload(Scene& /*scene*/) {
    touching.clear();
}

void PhysicsSystem::OnInput() {
    // Most frames have no press: read the input system's state directly (the reads below make the
    // system when it does not exist yet).
    if (const Engine* e = Engine::CurrentOrNull())
        if (const InputSystem* in = e->FindSystem<InputSystem>())
            if (!in->MouseDown(0) && (in->Touches().empty() || in->Touches()[0].phase != TouchPhase::Began))
                return;
    // On the desktop the mouse also reports the first finger: one press, one message.
    Vec3 at;
    if (Input::GetMouseButtonDown(0)) {
        at = Input::mousePosition();
    } else if (Input::touchCount() > 0) {
        const Touch first = Input::GetTouch(0);
        if (first.phase != TouchPhase::Began) return;
        at = {first.position.x, first.position.y, 0};
    } else {
        return;
    }
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(at), hit, Physics::kInfinity)) return;
    // Gathered first: a handler may add or remove components. The list keeps its room between
    // presses and holds no handle after one.
    std::vector<Ref<Component>>& receivers = pressReceivers;
    receivers.clear();
    for (const std::unique_ptr<Component>& c : hit.collider->gameObject().Components())
        if (c->isActiveAndEnabled()) receivers.emplace_back(c.get());
    for (size_t i = 0; i < receivers.size(); ++i)
        if (Component* c = receivers[i].get(); c && c->isActiveAndEnabled()) c->OnMouseDown();
    receivers.clear();
}

void PhysicsSystem::OnFixedStep(float fixedDt) {
    // Index loop: the list does not change during a step, but stay safe if it grows.
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->Step(fixedDt, gravity);
    UpdateTriggers();
}

namespace {

struct Candidate {
    Collider* collider;
    Rigidbody* body;
    const GameObject* owner;
    bool trigger;
    bool measured = false;
    geom::Shape shape{};
    Bounds bounds{};

    void Measure() {
        if (measured) return;
        shape = collider->WorldShape();
        bounds = geom::ShapeBounds(shape);
        measured = true;
    }
};

// OnTriggerEnter(other) on every component of `side`'s object and of its rigid body's object.
void SendEnter(const Ref<Collider>& side, const Ref<Collider>& other) {
    Collider* s = side.get();
    if (!s || !other) return;
    std::vector<Ref<Component>> targets;
    for (Component* c : s->gameObject().GetComponents<Component>()) targets.emplace_back(c);
    if (Rigidbody* body = s->attachedRigidbody())
        if (&body->gameObject() != &s->gameObject())
            for (Component* c : body->gameObject().GetComponents<Component>()) targets.emplace_back(c);
    for (auto& t : targets) {
        Collider* o = other.get();
        if (!o) return;
        if (Component* c = t.get()) c->OnTriggerEnter(*o);
    }
}

}  // namespace

void PhysicsSystem::UpdateTriggers() {
    // A pair needs a rigid body on one side, and bodies take part while registered: without one,
    // or without an active trigger, nothing can touch (and the walk over the colliders is skipped).
    if (bodies.empty()) {
        if (!touching.empty()) touching.clear();
        return;
    }
    bool anyTrigger = false;
    for (const Collider* c : colliders)
        if (c->isTrigger && c->isActiveAndEnabled()) {
            anyTrigger = true;
            break;
        }
    if (!anyTrigger) {
        touching.clear();
        return;
    }
    std::vector<Candidate> all;
    std::vector<size_t> triggers;
    all.reserve(colliders.size());
    for (Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isTrigger) triggers.push_back(all.size());
        all.push_back({c, c->attachedRigidbody(), &c->gameObject(), c->isTrigger});
    }
    // Only pairs with a trigger matter: visit them from each trigger, then put the new ones in
    // registration order of (earlier, later) collider.
    std::set<std::pair<uint64_t, uint64_t>> now;
    std::vector<std::pair<size_t, size_t>> entered;
    for (size_t t : triggers) {
        for (size_t j = 0; j < all.size(); ++j) {
            if (j == t || (all[j].trigger && j < t)) continue;  // a trigger pair is visited once
            Candidate& a = all[t];
            Candidate& b = all[j];
            if (!a.body && !b.body) continue;
            if (a.owner == b.owner || (a.body && a.body == b.body)) continue;
            a.Measure();
            b.Measure();
            if (!a.bounds.Intersects(b.bounds) || !geom::Overlap(a.shape, b.shape)) continue;
            const uint64_t ia = a.collider->RegistrationId(), ib = b.collider->RegistrationId();
            const std::pair<uint64_t, uint64_t> key{std::min(ia, ib), std::max(ia, ib)};
            now.insert(key);
            if (!touching.count(key)) entered.emplace_back(std::min(t, j), std::max(t, j));
        }
    }
    touching = std::move(now);
    std::sort(entered.begin(), entered.end());
    // Refs: a callback may destroy either side at once.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> events;  // trigger side first
    for (auto [i, j] : entered) {
        if (all[i].trigger)
            events.emplace_back(all[i].collider, all[j].collider);
        else
            events.emplace_back(all[j].collider, all[i].collider);
    }
    for (auto& [trigger, other] : events) {
        SendEnter(trigger, other);
        SendEnter(other, trigger);
    }
}

}  // namespace rb
