// Ray casts and overlap queries over the physics world: nearest hit, layer masks, triggers,
// colliders that do not take part, and the reported order.
#include "PhysicsTestSupport.h"

namespace rb {
namespace {

using testing::ExpectNear;
using testing::PhysicsTest;

// Layers are used by number here; names for them are defined only in the last test.
constexpr int kPole = 8;
constexpr int kGround = 9;

class RaycastWorld : public PhysicsTest {
  protected:
    // Along +Z from the origin: a far ground box, a middle pole sphere, a near pole capsule.
    void SetUp() override {
        // Built from far to near, the reverse of the order in which the ray meets them, so a cast
        // that returned the first registered collider would fail. Seen from the origin the front
        // faces are at 28 for the box, 19 for the sphere and 9.5 for the capsule.
        ground = &Box("ground", {0, 0, 30}, {4, 4, 4}, kGround);
        middle = &Sphere("middle", {0, 0, 20}, 1, kPole);
        nearest = &Capsule("nearest", {0, 0, 10}, 0.5f, 2);
        // The Capsule builder has no layer parameter, so the layer is set afterwards.
        nearest->gameObject().layer = kPole;
    }
    BoxCollider* ground = nullptr;
    SphereCollider* middle = nullptr;
    CapsuleCollider* nearest = nullptr;
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(RaycastWorld, FirstHitIsTheNearestWhateverTheRegistrationOrder) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, nearest);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
    // From the other side the ground box is nearest.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 50}, {0, 0, -1}), hit));
    EXPECT_EQ(hit.collider, ground);
    // The box is 4 deep around z = 30, so its far face is at 32, and 50 - 32 = 18. The normal
    // points back towards the ray.
    EXPECT_NEAR(hit.distance, 18, 1e-5f);
    ExpectNear(hit.point, {0, 0, 32});
    ExpectNear(hit.normal, {0, 0, 1});
    EXPECT_EQ(hit.transform, &ground->transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// A capsule keeps its world shape between casts: moving it (or what holds it) and changing its fields
// must show in the very next cast.
TEST_F(RaycastWorld, AKeptCapsuleShapeFollowsItsTransformAndFields) {
    GameObject& holder = scene().CreateGameObject("holder");
    nearest->transform().SetParent(&holder.transform());
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(CapsuleCollider& c, Transform& holder);
        float distance;
    };
    // The changes add up, so the order of the cases matters. The capsule is at z = 10, then 12
    // with the holder at 2, then 8 with the local position 6. The radius of 1.5 gives 8 - 1.5 =
    // 6.5, and the centre offset adds 1. Scaling the holder by 0.5 gives 2 + 0.5 * (6 + 1) = 5.5
    // for the centre and 0.75 for the radius, hence 4.75.
    const Case cases[] = {
        {"as placed", [](CapsuleCollider&, Transform&) {}, 9.5f},
        {"holder moved",
         [](CapsuleCollider&, Transform& h) {
             h.SetPosition({0, 0, 2});
         },
         11.5f},
        {"capsule moved",
         [](CapsuleCollider& c, Transform&) {
             c.transform().SetLocalPosition({0, 0, 6});
         },
         7.5f},
        {"radius", [](CapsuleCollider& c, Transform&) { c.radius = 1.5f; }, 6.5f},
        {"centre",
         [](CapsuleCollider& c, Transform&) {
             c.center = {0, 0, 1};
         },
         7.5f},
        {"holder scaled",
         [](CapsuleCollider&, Transform& h) {
             h.SetLocalScale({0.5f, 0.5f, 0.5f});
         },
         4.75f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change(*nearest, holder.transform());
        RaycastHit hit;
        // The mask leaves out the ground box. The middle sphere shares the layer, but its surface
        // at 19 stays behind the capsule in each case.
        ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, LayerMask::Bit(kPole)));
        EXPECT_EQ(hit.collider, nearest);
        EXPECT_NEAR(hit.distance, k.distance, 1e-4f);
    }
}

TEST_F(RaycastWorld, LayerMasksAndMaxDistanceSelectTheHit) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, LayerMask::GetMask(kGround)));
    EXPECT_EQ(hit.collider, ground);
    // With both layers allowed the nearest collider wins again; the order of the layers in the
    // mask plays no part.
    ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, LayerMask::GetMask(kGround, kPole)));
    EXPECT_EQ(hit.collider, nearest);
    EXPECT_FALSE(Physics::Raycast(forward, hit, Physics::kInfinity, LayerMask::GetMask(0, 3)));
    EXPECT_FALSE(Physics::Raycast(forward, hit, Physics::kInfinity, kNoLayers));
    // The complement of a mask selects every layer but those named, so the two pole colliders are
    // passed through.
    EXPECT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, ~LayerMask::GetMask(kPole)));
    EXPECT_EQ(hit.collider, ground);

    // Max distance cuts off the farther colliders only.
    EXPECT_FALSE(Physics::Raycast(forward, hit, 9.4f));
    // The front of the box is at exactly 28: a limit of 27.9 misses it, while the limit of 28.0
    // below still counts as a hit.
    EXPECT_FALSE(Physics::Raycast(forward, hit, 27.9f, LayerMask::GetMask(kGround)));
    ASSERT_TRUE(Physics::Raycast(forward, hit, 28.0f, LayerMask::GetMask(kGround)));
    EXPECT_EQ(hit.collider, ground);

    // A miss leaves the hit as it was.
    RaycastHit untouched;
    // A marker value that the missed cast must not overwrite. The ray at x = 5, y = 5 passes
    // beside the ground box, which reaches only 2 to each side.
    untouched.distance = 123;
    EXPECT_FALSE(Physics::Raycast(Ray({5, 5, 0}, {0, 0, 1}), untouched));
    EXPECT_EQ(untouched.distance, 123);
    EXPECT_EQ(untouched.collider, nullptr);
}

TEST_F(RaycastWorld, TriggersAreSkippedUnlessAskedFor) {
    // The nearest collider becomes a trigger, so a cast that skips triggers reports the sphere
    // behind it.
    nearest->isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, middle);
    ASSERT_TRUE(
        Physics::Raycast(forward, hit, Physics::kInfinity, kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, nearest);

    // Changes the default for queries that pass no option. An explicit Ignore or Collide still
    // decides for its own call, as the next cast shows.
    Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, nearest);
    ASSERT_TRUE(
        Physics::Raycast(forward, hit, Physics::kInfinity, kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, middle);
    // Overlap queries follow the same default: the small sphere lies inside the trigger capsule
    // and finds it.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 0.1f).size(), 1u);

    // The setting belongs to the engine: a new engine starts with triggers skipped again.
    Engine other;
    // Read after the second engine was created, so the value comes from the new engine and not
    // from the one changed above.
    EXPECT_FALSE(Physics::queriesHitTriggers());
}

TEST_F(RaycastWorld, InactiveDisabledAndDestroyedCollidersAreNotHit) {
    RaycastHit hit;
    // Each step takes away the collider that is nearest at that moment, so the next one behind it
    // has to be reported.
    nearest->gameObject().SetActive(false);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, middle);

    middle->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, ground);

    // A parent switched off hides its children's colliders.
    GameObject& parent = Object("parent");
    ground->transform().SetParent(&parent.transform());
    parent.SetActive(false);
    // The capsule is inactive, the sphere is disabled and the box has an inactive parent, so
    // nothing is left to hit.
    EXPECT_FALSE(Physics::Raycast(forward, hit));

    parent.SetActive(true);
    nearest->gameObject().SetActive(true);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, nearest);

    // Destroy is deferred to the end of the frame, as for every other component.
    Destroy(&nearest->gameObject());
    // The destroyed capsule still takes part in casts until the frame has run.
    EXPECT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, nearest);
    engine.Frame(1 / 60.f);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    // The sphere was never enabled again, so the next collider behind the capsule is the ground
    // box.
    EXPECT_EQ(hit.collider, ground);
}

TEST_F(RaycastWorld, RaycastAllIsSortedByDistance) {
    // A collider registered last but nearest of all.
    auto& first = Sphere("first", {0, 0, 3}, 0.5f);
    // The distances are 2.5, 9.5, 19 and 28. The first belongs to the collider added last, so the
    // list must be sorted by distance and not by registration.
    auto hits = Physics::RaycastAll(forward);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, &first);
    EXPECT_EQ(hits[1].collider, nearest);
    EXPECT_EQ(hits[2].collider, middle);
    EXPECT_EQ(hits[3].collider, ground);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    // A limit of 15 keeps the hits at 2.5 and 9.5. The layer mask in the next line leaves the
    // capsule and the middle sphere.
    EXPECT_EQ(Physics::RaycastAll(forward, 15).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll(forward, Physics::kInfinity, LayerMask::GetMask(kPole)).size(), 2u);
}

TEST_F(PhysicsTest, EqualDistancesGoToTheColliderRegisteredFirst) {
    // Both boxes have the same place and size, so the ray meets both at 4.5 and only the order of
    // registration can decide.
    auto& a = Box("a", {0, 0, 5});
    auto& b = Box("b", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, &a);
    // Disabling takes the collider out and enabling adds it at the end, which turns the tie in
    // favour of b.
    a.SetEnabled(false);
    a.SetEnabled(true);  // now registered after b
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, &b);
}

TEST_F(PhysicsTest, OverlapSphereReportsRegistrationOrder) {
    Sphere("a", {0, 0, 0}, 0.5f);
    Box("b", {1, 0, 0}, Vec3::One(), kPole);
    Capsule("c", {0, 1, 0}, 0.25f, 1);
    Sphere("far", {10, 0, 0}, 0.5f);
    using V = std::vector<std::string>;
    // From (0.5, 0.5) the surface of a is about 0.21 away and that of c about 0.31, while b is
    // touched directly. All are within 0.6; the sphere at x = 10 is not.
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0.5f, 0}, 0.6f)), (V{"a", "b", "c"}));

    // Re-enabling moves a collider to the end; deactivating its object removes it.
    GameObject& a = *scene().Find("a");
    a.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0.5f, 0}, 0.6f)), (V{"b", "c"}));
    a.GetComponent<Collider>()->SetEnabled(true);
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0.5f, 0}, 0.6f)), (V{"b", "c", "a"}));
    scene().Find("b")->SetActive(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0.5f, 0}, 0.6f)), (V{"c", "a"}));
    // Reactivating an object registers it again, at the end.
    a.SetActive(false);
    scene().Find("c")->SetActive(false);
    GameObject* b = nullptr;
    // The object of b is inactive at this point, so it is picked by name from the roots of the
    // scene.
    for (GameObject* r : scene().Roots())
        if (r->name == "b") b = r;
    ASSERT_NE(b, nullptr);
    b->SetActive(true);
    a.SetActive(true);
    // The objects were activated as b, then a, and the result follows that order. c is still
    // inactive and does not appear.
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0.5f, 0}, 0.6f)), (V{"b", "a"}));

    // Layer filtering and the exact shape: the box's corner is 0.5 * sqrt(2) from this centre.
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0.5f, 0}, 0.6f, LayerMask::GetMask(kPole))), (V{"b"}));
    // The nearest corner of the box is at (1.5, 0.5), about 0.707 away: a radius of 0.71 reaches
    // it and 0.70 does not. A test of bounding boxes alone would report the box in both cases.
    EXPECT_EQ(Names(Physics::OverlapSphere({2.0f, 1.0f, 0}, 0.71f)), (V{"b"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({2.0f, 1.0f, 0}, 0.70f)), (V{}));
    // The top of the far sphere is at y = 0.5. The first check starts inside it; the lower end of
    // the second is at 0.6, above it.
    EXPECT_TRUE(Physics::CheckSphere({10, 0.4f, 0}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({10, 0.7f, 0}, 0.1f));
}

TEST_F(PhysicsTest, OverlapBoxAndCapsuleUseTheirExactVolumes) {
    Sphere("s", {0, 0, 0}, 0.5f);
    Box("b", {3, 0, 0});
    using V = std::vector<std::string>;
    // A box turned 45 degrees reaches sqrt(2) along X.
    EXPECT_EQ(Names(Physics::OverlapBox({1.8f, 0, 0}, {1, 1, 1}, Quat::Euler(0, 0, 45))), (V{"s", "b"}));
    // The size given to OverlapBox is half the edge length, so this box spans 0.8 to 2.8 along X:
    // it reaches b, which starts at 2.5, but not the sphere, which ends at 0.5. Turned by 45
    // degrees it starts at about 1.8 - 1.41 = 0.39 and reaches the sphere too.
    EXPECT_EQ(Names(Physics::OverlapBox({1.8f, 0, 0}, {1, 1, 1})), (V{"b"}));
    // The capsule comes down to y = 0.5, exactly the top of both shapes, so touching counts as
    // overlap. Raised by 0.1 it finds nothing.
    EXPECT_EQ(Names(Physics::OverlapCapsule({0, 1, 0}, {3, 1, 0}, 0.5f)), (V{"s", "b"}));
    EXPECT_EQ(Names(Physics::OverlapCapsule({0, 1.1f, 0}, {3, 1.1f, 0}, 0.5f)), (V{}));
}

TEST_F(PhysicsTest, QueriesBeforeAnyColliderAndPlaneCastsForGroundPicks) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 100).empty());

    Plane ground(Vec3::Up(), Vec3{0, 2, 0});
    float enter = 0;
    // The ray falls 8 units, from y = 10 to the plane at 2, and moves as far along Z, so it meets
    // the plane at z = 9.
    ASSERT_TRUE(ground.Raycast(Ray({1, 10, 1}, {0, -1, 1}), enter));
    ExpectNear(Ray({1, 10, 1}, {0, -1, 1}).GetPoint(enter), {1, 2, 9});
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
    // A false result still sets enter, and its value tells the cases apart: negative when the
    // plane lies behind the ray, zero when the ray is parallel to it.
    EXPECT_LT(enter, 0);  // the plane is behind
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0);  // parallel
    EXPECT_NEAR(ground.GetDistanceToPoint({5, 7, 5}), 5, 1e-6f);
    EXPECT_TRUE(ground.GetSide({0, 3, 0}));
    ExpectNear(ground.ClosestPointOnPlane({4, -1, 4}), {4, 2, 4});
    // The order of the points decides which way the normal points; swapping the last two would
    // turn it to -Y.
    ExpectNear(Plane::FromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0}).normal, {0, 1, 0});
}

TEST_F(PhysicsTest, LayerMasksByNumberAndByName) {
    EXPECT_EQ(LayerMask::GetMask(), 0);
    EXPECT_EQ(LayerMask::GetMask(0), 1);
    EXPECT_EQ(LayerMask::GetMask(8, 9), (1 << 8) | (1 << 9));
    // Bit 31 is the sign bit of an int. The expected value is therefore shifted as unsigned first
    // and then converted.
    EXPECT_EQ(LayerMask::GetMask(31), static_cast<int>(1u << 31));
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);

    EXPECT_TRUE(Layers::Define("Pole", kPole));
    EXPECT_TRUE(Layers::Define("Ground", kGround));
    // Names and numbers can be mixed in one call; each argument adds its own bit.
    EXPECT_EQ(LayerMask::GetMask("Pole", std::string("Ground"), 0), (1 << 8) | (1 << 9) | 1);
    EXPECT_EQ(Layers::LayerToName(kPole), "Pole");
    // Renaming a layer frees the old name; a name moved to another layer leaves the first nameless.
    EXPECT_TRUE(Layers::Define("Poles", kPole));
    EXPECT_EQ(Layers::NameToLayer("Pole"), -1);
    // A name belongs to one layer at a time, so defining it for layer 10 takes it away from layer
    // 8.
    EXPECT_TRUE(Layers::Define("Poles", 10));
    EXPECT_EQ(Layers::LayerToName(kPole), "");
    EXPECT_EQ(Layers::NameToLayer("Poles"), 10);

    LogCapture log;
    // Each argument is handled by itself: the unknown name and the numbers 40 and -1 add no bit,
    // the first two are checked in the log below, and layer 3 still counts, which gives 8.
    EXPECT_EQ(LayerMask::GetMask("Nope", 40, -1, 3), 1 << 3);
    EXPECT_TRUE(log.Contains("no layer named \"Nope\""));
    EXPECT_TRUE(log.Contains("layer 40 is outside 0..31"));
    EXPECT_FALSE(Layers::Define("Bad", 32));
    EXPECT_TRUE(log.Contains("layer \"Bad\" must be 0..31, got 32"));
    EXPECT_FALSE(Layers::Define("", 3));

    LayerMask m = LayerMask::GetMask(kPole);
    EXPECT_TRUE(m.Contains(kPole));
    EXPECT_FALSE(m.Contains(kGround));
    EXPECT_TRUE(m.With(kGround).Contains(kGround));
    EXPECT_FALSE(m.Without(kPole).Contains(kPole));
    // A layer number outside 0..31 is never contained, even in a mask with all bits set.
    EXPECT_FALSE(LayerMask(kAllLayers).Contains(32));
    EXPECT_TRUE(LayerMask(kAllLayers).Contains(31));
}

}  // namespace
}  // namespace rb
