// Ray casts keep each pole's world shape and the sphere around it between casts and reject rays by
// that sphere before the exact test. These tests change the world between casts in every way that
// can change a hit and compare each cast, bit for bit, with a brute-force answer that makes every
// pose and shape again from the local values.
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

#include "PhysicsTestSupport.h"

namespace rb {
namespace {

using testing::PhysicsTest;

constexpr int kPole = 8;
constexpr int kGround = 9;
constexpr int kOther = 10;

// The world pose made again from the local values up the parent chain, with the same arithmetic
// as the transform's own (so that a kept pose that went stale shows as different bits).
Transform::WorldPose FreshPose(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Transform::WorldPose p = FreshPose(*t.parent());
    return {p.position + p.rotation * Scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
            Scale(p.scale, t.localScale())};
}

float AxisOf(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// A capsule collider's world shape from scratch: the radius scales by the larger of the two axes
// across its direction, the height by its own axis, never shorter than the two caps.
geom::Capsule FreshCapsule(const CapsuleCollider& c) {
    const Transform::WorldPose t = FreshPose(c.transform());
    const Vec3 s{std::fabs(t.scale.x), std::fabs(t.scale.y), std::fabs(t.scale.z)};
    const int axis = std::clamp(c.direction.get(), 0, 2);
    const float r = std::fabs(c.radius) * std::max(AxisOf(s, (axis + 1) % 3), AxisOf(s, (axis + 2) % 3));
    const float halfHeight = std::max(std::fabs(c.height) * AxisOf(s, axis) * 0.5f, r);
    const Vec3 local = axis == 0 ? Vec3::Right() : (axis == 1 ? Vec3::Up() : Vec3::Forward());
    const Vec3 dir = t.rotation * local;
    const Vec3 centre = t.TransformPoint(c.center);
    const float half = halfHeight - r;
    return {centre - dir * half, centre + dir * half, r};
}

// A sphere or box collider's world shape from scratch.
geom::Shape FreshShape(const Collider& c) {
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) return FreshCapsule(*capsule);
    const Transform::WorldPose t = FreshPose(c.transform());
    const Vec3 s{std::fabs(t.scale.x), std::fabs(t.scale.y), std::fabs(t.scale.z)};
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        return geom::Sphere{t.TransformPoint(sphere->center),
                            std::fabs(sphere->radius) * std::max({s.x, s.y, s.z})};
    const auto& box = dynamic_cast<const BoxCollider&>(c);
    const Vec3 size = box.size;
    return geom::Box{
        t.TransformPoint(box.center), t.rotation,
        Vec3{std::fabs(size.x * t.scale.x), std::fabs(size.y * t.scale.y), std::fabs(size.z * t.scale.z)} *
            0.5f};
}

struct Answer {
    bool found = false;
    RaycastHit hit;
};

// Every collider of the world tested in registration order, the nearest strictly nearer hit kept.
Answer BruteForce(const PhysicsSystem& world, const Ray& ray, float maxDistance, int mask, bool triggers) {
    const Ray once(ray.origin, ray.direction);
    const Ray unit(once.origin, once.direction);
    Answer best;
    for (Collider* c : world.Colliders()) {
        if (!c->isActiveAndEnabled() || (c->isTrigger && !triggers)) continue;
        if ((mask & LayerMask::Bit(c->layer())) == 0) continue;
        geom::RayHit h;
        const geom::Shape shape = FreshShape(*c);
        if (!geom::Raycast(shape, unit, maxDistance, h)) continue;
        if (best.found && h.distance >= best.hit.distance) continue;
        best.found = true;
        best.hit = {h.point, h.normal, h.distance, c, &c->transform()};
    }
    return best;
}

bool SameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// A small board: a root holding "Poles" holding a 4 x 4 grid of holders with a capsule tip each
// (as levels build them), a ground box, a sphere, a trigger capsule, a pole on another layer and a
// second pole standing exactly on pole 5, so that ties between equal distances happen.
class RaycastCacheTest : public PhysicsTest {
  protected:
    void SetUp() override {
        root = &scene().CreateGameObject("Level");
        poles = &scene().CreateGameObject("Poles", &root->transform());
        for (int i = 0; i < 16; ++i) tips.push_back(&AddPole(i, Vec3{(i % 4) * 2.0f, 0, (i / 4) * 2.0f}));
        AddPole(16, {2, 0, 2});  // on pole 5
        Box("ground", {3, -0.5f, 3}, {20, 1, 20}, kGround);
        Sphere("ball", {1, 0.5f, 1}, 0.4f, kPole);
        CapsuleCollider& trigger = AddPole(17, {5, 0, 1});
        trigger.isTrigger = true;
        AddPole(18, {1, 0, 5}).gameObject().layer = kOther;
    }

    CapsuleCollider& AddPole(int i, Vec3 at) {
        GameObject& holder = scene().CreateGameObject("Pole_" + std::to_string(i), &poles->transform());
        holder.transform().SetLocalPosition(at);
        GameObject& tip = scene().CreateGameObject("Tip", &holder.transform());
        tip.layer = kPole;
        return tip.AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
            c.radius = 0.25f;
            c.height = 1.5f;
            c.center = {0, 0.75f, 0};
        });
    }

    // A fan of rays from above and from the side over the board, with masks, trigger settings and
    // reaches that cut some hits off; every cast is compared with the brute-force answer.
    void ExpectEveryCastAsBruteForce(const char* step) {
        SCOPED_TRACE(step);
        const PhysicsSystem& world = engine.GetSystem<PhysicsSystem>();
        struct Query {
            int mask;
            QueryTriggerInteraction triggers;
            float maxDistance;
        };
        const Query queries[] = {
            {kAllLayers, QueryTriggerInteraction::UseGlobal, Physics::kInfinity},
            {LayerMask::Bit(kPole), QueryTriggerInteraction::Collide, Physics::kInfinity},
            {LayerMask::Bit(kPole) | LayerMask::Bit(kOther), QueryTriggerInteraction::Ignore, 11.0f},
            {LayerMask::Bit(kGround), QueryTriggerInteraction::UseGlobal, 12.5f},
        };
        const Vec3 eyes[] = {{3, 9, -4}, {3, 12, 3}, {-6, 1, 3}};
        int casts = 0, hits = 0;
        for (const Vec3 eye : eyes)
            for (int gx = 0; gx < 17; ++gx)
                for (int gz = 0; gz < 17; ++gz) {
                    const Vec3 target{-1 + gx * 0.5f, 0.6f, -1 + gz * 0.5f};
                    const Ray ray(eye, target - eye);
                    for (const Query& q : queries) {
                        const bool triggers = q.triggers == QueryTriggerInteraction::Collide ||
                                              (q.triggers == QueryTriggerInteraction::UseGlobal &&
                                               Physics::queriesHitTriggers());
                        const Answer want = BruteForce(world, ray, q.maxDistance, q.mask, triggers);
                        RaycastHit got;
                        const bool found = Physics::Raycast(ray, got, q.maxDistance, q.mask, q.triggers);
                        ++casts;
                        ASSERT_EQ(found, want.found) << "ray to " << target.x << "," << target.z;
                        if (!found) continue;
                        ++hits;
                        ASSERT_EQ(got.collider, want.hit.collider)
                            << "ray to " << target.x << "," << target.z;
                        ASSERT_EQ(got.transform, want.hit.transform);
                        ASSERT_EQ(std::bit_cast<uint32_t>(got.distance),
                                  std::bit_cast<uint32_t>(want.hit.distance));
                        ASSERT_TRUE(SameBits(got.point, want.hit.point));
                        ASSERT_TRUE(SameBits(got.normal, want.hit.normal));
                    }
                }
        // The fan must see both hits and misses for the comparison to mean something.
        EXPECT_GT(hits, casts / 4);
        EXPECT_LT(hits, casts);
    }

    GameObject* root = nullptr;
    GameObject* poles = nullptr;
    std::vector<CapsuleCollider*> tips;
};

TEST_F(RaycastCacheTest, EveryChangeBetweenCastsShowsInTheNextCast) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as built", [] {}},
        {"the same casts again", [] {}},
        {"a holder moved",
         [this] {
             tips[6]->transform().parent()->SetLocalPosition({4.5f, 0, 2.5f});
         }},
        {"a tip moved onto its neighbour",
         [this] { tips[9]->transform().SetPosition(tips[10]->transform().position()); }},
        {"the poles' container turned",
         [this] { poles->transform().SetLocalRotation(Quat::Euler(0, 17, 0)); }},
        {"the level scaled unevenly",
         [this] {
             root->transform().SetLocalScale({1.25f, 0.8f, 1.1f});
         }},
        {"a tip tilted", [this] { tips[3]->transform().SetLocalRotation(Quat::Euler(40, 0, 25)); }},
        {"a radius", [this] { tips[0]->radius = 0.9f; }},
        {"a height", [this] { tips[1]->height = 4; }},
        {"a centre",
         [this] {
             tips[2]->center = {0.5f, 0.2f, -0.3f};
         }},
        {"a direction", [this] { tips[4]->direction = 0; }},
        {"a collider disabled", [this] { tips[5]->SetEnabled(false); }},
        {"enabled again, now registered after its twin", [this] { tips[5]->SetEnabled(true); }},
        {"a holder switched off", [this] { tips[7]->transform().parent()->gameObject().SetActive(false); }},
        {"a layer changed", [this] { tips[8]->gameObject().layer = kOther; }},
        {"a pole made a trigger", [this] { tips[11]->isTrigger = true; }},
        {"triggers hit by default", [] { Physics::SetQueriesHitTriggers(true); }},
        {"a tip moved to another holder",
         [this] { tips[12]->transform().SetParent(tips[13]->transform().parent(), false); }},
        {"a pole destroyed",
         [this] {
             scene().Destroy(&tips[14]->gameObject());
             engine.Frame(1 / 60.f);
         }},
        {"a pole added where one stands",
         [this] {
             AddPole(30, {6, 0, 6});
         }},
        {"the holder switched on again",
         [this] { tips[7]->transform().parent()->gameObject().SetActive(true); }},
        {"every pole shrunk",
         [this] {
             for (size_t i = 0; i < tips.size(); ++i)
                 if (i != 14) tips[i]->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
         }},
    };
    for (const Step& s : steps) {
        s.change();
        ExpectEveryCastAsBruteForce(s.what);
        if (HasFatalFailure()) return;
    }
}

// The cheap rejection by the kept sphere and the axis line must never turn away a ray that the
// exact test hits: rays aimed at random points on and just around random capsules, grazing ones
// included, with reaches that end just before or after the surface.
TEST(CapsuleRayRejection, NeverTurnsAwayARayTheExactTestHits) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> u(-1, 1);
    int hits = 0, misses = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vec3 a{u(rng) * 20, u(rng) * 20, u(rng) * 20};
        const Vec3 axis = Vec3{u(rng), u(rng), u(rng)} * (i % 7 == 0 ? 0.0f : 3.0f);
        const float radius = 0.05f + (u(rng) + 1) * 0.5f;
        const geom::Capsule c{a, a + axis, radius};
        const geom::CapsuleReach reach = geom::ReachOf(c);
        // A point near the surface: on the segment, pushed out by about the radius.
        const Vec3 onAxis = a + axis * ((u(rng) + 1) * 0.5f);
        const Vec3 side = Vec3{u(rng), u(rng), u(rng)}.Normalized();
        const Vec3 target = onAxis + side * (radius * (1 + u(rng) * 0.01f));
        const Vec3 origin = target + Vec3{u(rng), u(rng), u(rng)}.Normalized() * (1 + (u(rng) + 1) * 40);
        const Ray ray(origin, target - origin);
        for (const float reach2 :
             {Physics::kInfinity, (target - origin).Length() * 0.999f, (target - origin).Length() * 1.001f}) {
            geom::RayHit exact;
            const bool hit = geom::RaycastPastReach(c, ray, reach2, exact);
            if (hit) {
                ++hits;
                ASSERT_FALSE(geom::MissesReach(c, reach, ray, reach2)) << "capsule " << i;
            } else {
                ++misses;
            }
        }
    }
    EXPECT_GT(hits, 30000);
    EXPECT_GT(misses, 2000);
}

// A world changed at random between batches of casts: transforms moved, turned (now and then by a
// quaternion off unit length) and scaled at every depth, objects reparented, colliders of every
// shape added, destroyed, disabled and enabled, objects switched off and on, layers, triggers and
// shape values changed. Every cast, from near and from afar (where the grid cuts the ray short) and
// level (where it does not), must give the brute force's answer bit for bit.
class RaycastRandomWorldTest : public PhysicsTest {
  protected:
    void CastAndCompare(int step, int& hits, int& casts, int& gridded);
    std::mt19937 rng{20261225};
    std::vector<GameObject*> objects;  // alive, in no particular order
    std::vector<Collider*> made;       // every collider made (possibly destroyed since)

    float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    Vec3 Around(float r) { return {U(-r, r), U(-r, r), U(-r, r)}; }

    GameObject& AddObject() {
        Transform* parent =
            objects.empty() || Pick(3) == 0 ? nullptr : &objects[Pick(int(objects.size()))]->transform();
        GameObject& go = scene().CreateGameObject("o" + std::to_string(objects.size()), parent);
        go.transform().SetLocalPosition(parent ? Around(2) : Vec3{U(-8, 8), U(-1, 2), U(-8, 8)});
        go.layer = 8 + Pick(3);
        objects.push_back(&go);
        return go;
    }

    void AddCollider(GameObject& go) {
        switch (Pick(3)) {
            case 0:
                made.push_back(&go.AddComponent<SphereCollider>([&](SphereCollider& c) {
                    c.radius = U(0.1f, 0.8f);
                    c.center = Around(0.3f);
                }));
                break;
            case 1:
                made.push_back(&go.AddComponent<BoxCollider>([&](BoxCollider& c) {
                    c.size = Vec3{U(0.2f, 2), U(0.2f, 2), U(0.2f, 2)};
                    c.center = Around(0.3f);
                }));
                break;
            default:
                made.push_back(&go.AddComponent<CapsuleCollider>([&](CapsuleCollider& c) {
                    c.radius = U(0.1f, 0.5f);
                    c.height = U(0.5f, 3);
                    c.center = Around(0.5f);
                    c.direction = Pick(3);
                }));
        }
        if (Pick(8) == 0) made.back()->isTrigger = true;
    }

    std::vector<Collider*> Alive() {
        std::vector<Collider*> out;
        for (GameObject* go : objects)
            for (Collider* c : go->GetComponents<Collider>()) out.push_back(c);
        return out;
    }

    void Forget(GameObject& gone) {
        std::vector<GameObject*> keep;
        for (GameObject* go : objects)
            if (!go->transform().IsChildOf(gone.transform())) keep.push_back(go);
        objects = keep;
    }

    void Change() {
        GameObject& go = *objects[Pick(int(objects.size()))];
        Transform& t = go.transform();
        std::vector<Collider*> alive = Alive();
        Collider* c = alive.empty() ? nullptr : alive[Pick(int(alive.size()))];
        switch (Pick(14)) {
            case 0:
                t.SetLocalPosition(t.localPosition() + Around(1));
                break;
            case 1:
                t.SetLocalRotation(Quat::Euler(U(-180, 180), U(-180, 180), U(-180, 180)));
                break;
            case 2: {
                const Quat q = Quat::Euler(U(-90, 90), U(-90, 90), 0);
                const float k = Pick(2) ? 1.0004f : U(0.5f, 1.5f);  // a little or far off unit length
                t.SetLocalRotation({q.x * k, q.y * k, q.z * k, q.w * k});
                break;
            }
            case 3:
                t.SetLocalScale(Pick(4) == 0 ? Vec3{U(-1.5f, 1.5f), U(0.2f, 2), U(0.2f, 2)}
                                             : Vec3::One() * U(0.5f, 1.5f));
                break;
            case 4: {
                GameObject& to = *objects[Pick(int(objects.size()))];
                if (to.transform().IsChildOf(t))
                    t.SetParent(nullptr, Pick(2) == 0);
                else
                    t.SetParent(&to.transform(), Pick(2) == 0);
                break;
            }
            case 5:
                AddCollider(AddObject());
                break;
            case 6:
                if (objects.size() > 10) {
                    Forget(go);
                    if (Pick(2))
                        scene().DestroyImmediate(&go);
                    else {
                        scene().Destroy(&go);
                        engine.Frame(1 / 60.f);
                    }
                }
                break;
            case 7:
                if (c) c->SetEnabled(!c->enabled());
                break;
            case 8:
                go.SetActive(!go.activeSelf());
                break;
            case 9:
                go.layer = 8 + Pick(3);
                break;
            case 10:
                if (c) c->isTrigger = !c->isTrigger;
                break;
            case 11:
                if (auto* s = dynamic_cast<SphereCollider*>(c)) s->radius = U(0.05f, 1.2f);
                if (auto* b = dynamic_cast<BoxCollider*>(c))
                    b->size = Vec3{U(0.1f, 3), U(0.1f, 3), U(0.1f, 3)};
                if (auto* k = dynamic_cast<CapsuleCollider*>(c)) k->height = U(0.2f, 4);
                break;
            case 12:
                if (auto* k = dynamic_cast<CapsuleCollider*>(c)) k->direction = Pick(3);
                if (auto* s = dynamic_cast<SphereCollider*>(c)) s->center = Around(1);
                break;
            default:
                // A twin on the same spot: equal distances, resolved in registration order.
                if (c && c->attached()) {
                    GameObject& twin = scene().Instantiate(c->gameObject(), c->transform().parent());
                    Forget(twin);
                    objects.push_back(&twin);
                }
        }
    }

    // Rays aimed at colliders (grazing ones included), from near, from a camera far away, level.
    Ray RandomRay() {
        std::vector<Collider*> alive = Alive();
        Vec3 target = Around(8);
        if (!alive.empty() && Pick(8) != 0) {
            const geom::Shape s = FreshShape(*alive[Pick(int(alive.size()))]);
            target = geom::ShapeBounds(s).center + Around(0.5f);
        }
        Vec3 origin;
        switch (Pick(4)) {
            case 0:
                origin = target + Around(6);
                break;
            case 1:
                origin = {U(-20, 20), U(40, 70), U(-80, -50)};
                break;
            case 2:
                origin = {target.x + U(-30, 30), target.y, target.z + U(-30, 30)};
                break;
            default:
                origin = {U(-10, 10), U(10, 25), U(-10, 10)};
        }
        return Ray(origin, target - origin);
    }
};

// Casts random rays and compares each with the brute force; counts hits, casts and gridded casts.
void RaycastRandomWorldTest::CastAndCompare(int step, int& hits, int& casts, int& gridded) {
    const PhysicsSystem& world = engine.GetSystem<PhysicsSystem>();
    for (int k = 0; k < 12; ++k) {
        const Ray ray = RandomRay();
        const int mask = Pick(3) == 0 ? kAllLayers : (1 << (8 + Pick(3))) | (1 << (8 + Pick(3)));
        const QueryTriggerInteraction q = static_cast<QueryTriggerInteraction>(Pick(3));
        const float maxDistance = Pick(3) == 0 ? U(0, 60) : Physics::kInfinity;
        const bool triggers = q == QueryTriggerInteraction::Collide ||
                              (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
        const Answer want = BruteForce(world, ray, maxDistance, mask, triggers);
        RaycastHit got;
        const bool found = Physics::Raycast(ray, got, maxDistance, mask, q);
        ++casts;
        gridded += world.RayCastIndex().lastUsedGrid();
        ASSERT_EQ(found, want.found) << "step " << step << " ray " << k;
        if (!found) continue;
        ++hits;
        ASSERT_EQ(got.collider, want.hit.collider) << "step " << step << " ray " << k;
        ASSERT_EQ(std::bit_cast<uint32_t>(got.distance), std::bit_cast<uint32_t>(want.hit.distance));
        ASSERT_TRUE(SameBits(got.point, want.hit.point));
        ASSERT_TRUE(SameBits(got.normal, want.hit.normal));
    }
}

TEST_F(RaycastRandomWorldTest, EveryCastGivesTheBruteForceAnswer) {
    for (int i = 0; i < 40; ++i) AddCollider(AddObject());
    int hits = 0, casts = 0, gridded = 0;
    for (int step = 0; step < 1000; ++step) {
        Change();
        if (step % 50 == 0) Physics::SetQueriesHitTriggers(!Physics::queriesHitTriggers());
        ASSERT_NO_FATAL_FAILURE(CastAndCompare(step, hits, casts, gridded));
    }
    // Hits and misses both, and most casts cut short by the grid.
    EXPECT_GT(hits, casts / 5);
    EXPECT_LT(hits, casts * 9 / 10);
    EXPECT_GT(gridded, casts / 2);
}

// Between casts, moves of a few colliders' own transforms (found from the changed transforms
// alone), of many (more than the index follows one by one) and of parents, on a world that is
// otherwise left alone (no collider added or removed, which would remake everything).
TEST_F(RaycastRandomWorldTest, MovesOfFewOrManyTransformsBetweenCastsShowInTheNextCast) {
    for (int i = 0; i < 200; ++i) AddCollider(AddObject());
    int hits = 0, casts = 0, gridded = 0;
    for (int step = 0; step < 300; ++step) {
        const int moves = Pick(6) == 0 ? 150 + Pick(200) : 1 + Pick(4);
        for (int m = 0; m < moves; ++m) {
            Transform& t = objects[Pick(int(objects.size()))]->transform();
            switch (Pick(3)) {
                case 0:
                    t.SetLocalPosition(t.localPosition() + Around(0.3f));
                    break;
                case 1:
                    t.SetLocalScale(Vec3::One() * U(0.8f, 1.2f));
                    break;
                default:
                    t.SetLocalRotation(Quat::Euler(U(-30, 30), U(-30, 30), 0));
            }
        }
        ASSERT_NO_FATAL_FAILURE(CastAndCompare(step, hits, casts, gridded));
    }
    EXPECT_GT(hits, casts / 5);
    EXPECT_GT(gridded, casts / 3);
}

}  // namespace
}  // namespace rb
