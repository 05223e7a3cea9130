// Ray casts and overlap tests against single shapes, with the world shape taken from the transform.
#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"
#include "physics/Geometry.h"

namespace rb {
namespace {

using testing::ExpectNear;
using testing::PhysicsTest;

// Checks single-shape geometry against answers worked out by hand: ray casts, overlaps, segment
// distances, world bounds and closest points. The ray table builds one collider per row, casts at
// it both directly and through the physics world, then destroys it before the next row, so rows
// must not leave anything behind. The overlap, segment and grazing tests skip the scene and hand
// world-space shapes straight to the geometry functions. Many cases come in pairs, one just inside
// and one just outside a limit, so a small change in a formula flips an expected answer.
struct RayCase {
    const char* name;
    // Deferred, so the collider comes into being only when its row runs; building them all with
    // the table would put every shape in the world at once and the world query could hit the wrong
    // one.
    std::function<Collider&()> make;
    Vec3 origin, direction;
    float maxDistance;
    bool hits;
    // In world units along the normalized direction. Rows that expect a miss leave zero here and
    // an empty normal, and neither is compared.
    float distance;
    Vec3 normal;
};

using RayAgainstShape = PhysicsTest;

const float kInf = Physics::kInfinity;
// Each non-zero component of a unit vector halfway between two axes.
const float kS = std::sqrt(0.5f);

// Distances follow from the near surface: a sphere of radius 1 centred at z = 5, seen from the
// origin along +Z, is entered at 5 - 1 = 4.
TEST_F(RayAgainstShape, TableOfCases) {
    const RayCase cases[] = {
        {"sphere front",
         [this]() -> Collider& {
             return Sphere("s", {0, 0, 5}, 1);
         },
         {0, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         4,
         {0, 0, -1}},
        {"sphere passes beside",
         [this]() -> Collider& {
             return Sphere("s", {0, 0, 5}, 1);
         },
         {0, 1.01f, 0},
         {0, 0, 1},
         kInf,
         false,
         0,
         {}},
        {"sphere behind the origin",
         [this]() -> Collider& {
             return Sphere("s", {0, 0, 5}, 1);
         },
         {0, 0, 0},
         {0, 0, -1},
         kInf,
         false,
         0,
         {}},
        {"sphere start inside",
         [this]() -> Collider& {
             // The origin is 0.5 from the centre, inside the radius of 1. A ray that starts inside
             // reports nothing, not even the exit at z = 6.
             return Sphere("s", {0, 0, 5}, 1);
         },
         {0, 0, 5.5f},
         {0, 0, 1},
         kInf,
         false,
         0,
         {}},
        {"sphere beyond max distance",
         [this]() -> Collider& {
             return Sphere("s", {0, 0, 5}, 1);
         },
         {0, 0, 0},
         {0, 0, 1},
         3.99f,
         false,
         0,
         {}},
        {"sphere exactly at max distance",
         [this]() -> Collider& {
             // The range is inclusive: an entry at exactly 4 counts with a maximum of 4, while the
             // row above misses with 3.99.
             return Sphere("s", {0, 0, 5}, 1);
         },
         {0, 0, 0},
         {0, 0, 1},
         4,
         true,
         4,
         {0, 0, -1}},
        {"sphere radius takes the largest scale axis",
         [this]() -> Collider& {
             auto& s = Sphere("s", {0, 0, 10}, 1);
             // Scale counts by its absolute value, so the -3 on Y wins over the ones and the
             // radius becomes 3; the entry is at 10 - 3 = 7, even though the ray runs along Z.
             s.transform().SetLocalScale({1, -3, 1});
             return s;
         },
         {0, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         7,
         {0, 0, -1}},
        {"sphere centre offset turns with the object",
         [this]() -> Collider& {
             auto& s = Sphere("s", {0, 0, 5}, 0.5f);
             s.center = {0, 2, 0};
             // The offset of 2 therefore puts the centre at z = 5 + 2 = 7, and the radius of 0.5
             // gives the entry at 6.5. An offset left unrotated would lift the sphere out of the
             // ray's way.
             s.transform().SetRotation(Quat::Euler(90, 0, 0));  // local +Y turns to world +Z
             return s;
         },
         {0, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         6.5f,
         {0, 0, -1}},
        {"box front face",
         [this]() -> Collider& {
             return Box("b", {0, 0, 5}, {2, 2, 2});
         },
         {0, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         4,
         {0, 0, -1}},
        {"box side face",
         [this]() -> Collider& {
             // The ray runs half a unit above the centre, still within the face, and meets the
             // plane x = 1 after 5 - 1 = 4.
             return Box("b", {0, 0, 5}, {2, 2, 2});
         },
         {5, 0.5f, 5},
         {-1, 0, 0},
         kInf,
         true,
         4,
         {1, 0, 0}},
        {"box passes beside",
         [this]() -> Collider& {
             return Box("b", {0, 0, 5}, {2, 2, 2});
         },
         {1.01f, 0, 0},
         {0, 0, 1},
         kInf,
         false,
         0,
         {}},
        {"box start inside",
         [this]() -> Collider& {
             return Box("b", {0, 0, 5}, {2, 2, 2});
         },
         {0, 0, 5},
         {0, 0, 1},
         kInf,
         false,
         0,
         {}},
        {"box rotated 45 degrees about Y",
         [this]() -> Collider& {
             auto& b = Box("b", {0, 0, 5}, {2, 2, 2});
             // The near edge now lies at x = 0, where two faces meet and the normal would be
             // ambiguous, so the ray runs at x = 0.3. On the face, (0.3 - (z - 5)) * s = 1, which
             // gives z = 5.3 - sqrt(2), about 3.886.
             b.transform().SetRotation(Quat::Euler(0, 45, 0));
             return b;
         },
         // Hits the face whose normal is the box's right() = (s, 0, -s).
         {0.3f, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         5 + 0.3f - std::sqrt(2.0f),
         {kS, 0, -kS}},
        {"box scaled along Z, inside a scaled parent",
         [this]() -> Collider& {
             // The cleanup at the end of the loop looks this object up by the name "parent", so
             // the two names must stay the same.
             GameObject& parent = Object("parent", {0, 0, 10});
             parent.transform().SetLocalScale({1, 1, 2});
             auto& b = Box("b", {0, 0, 10});
             // The expected distance relies on the box keeping its world position here: centre z =
             // 10 less half of the world length 4 is 8. The local scale is set afterwards, so it
             // is 2 whatever the reparenting does to it.
             b.transform().SetParent(&parent.transform());
             b.transform().SetLocalScale({1, 1, 2});  // world size along Z: 1 x 2 x 2 = 4
             return b;
         },
         {0, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         8,
         {0, 0, -1}},
        {"capsule side",
         [this]() -> Collider& {
             return Capsule("c", {0, 0, 5}, 0.5f, 3);
         },
         {0, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         4.5f,
         {0, 0, -1}},
        {"capsule top cap",
         [this]() -> Collider& {
             // The height of 3 includes both caps, so the top is at y = 1.5 and the ray from y =
             // 10 travels 8.5.
             return Capsule("c", {0, 0, 5}, 0.5f, 3);
         },
         {0, 10, 5},
         {0, -1, 0},
         kInf,
         true,
         8.5f,
         {0, 1, 0}},
        {"capsule along Z, end on",
         [this]() -> Collider& {
             // The last argument selects the axis, 2 being Z. The capsule then reaches from z =
             // 3.5 to 6.5.
             return Capsule("c", {0, 0, 5}, 0.5f, 3, 2);
         },
         {0, 0, 0},
         {0, 0, 1},
         kInf,
         true,
         3.5f,
         {0, 0, -1}},
        {"capsule passes beside",
         [this]() -> Collider& {
             return Capsule("c", {0, 0, 5}, 0.5f, 3);
         },
         {0.51f, 0, 0},
         {0, 0, 1},
         kInf,
         false,
         0,
         {}},
        {"capsule start inside",
         [this]() -> Collider& {
             // The axis segment ends at y = 1, so y = 1.4 is inside the upper cap, 0.4 from the
             // segment's end, and not beside the straight part.
             return Capsule("c", {0, 0, 5}, 0.5f, 3);
         },
         {0, 1.4f, 5},
         {0, 1, 0},
         kInf,
         false,
         0,
         {}},
        {"capsule radius scales with the cross axes",
         [this]() -> Collider& {
             auto& c = Capsule("c", {0, 0, 5}, 0.5f, 3);
             // The larger cross-axis scale gives the radius, 0.5 * max(2, 0.5) = 1, and the Y
             // scale of 1 alone governs the height. The top stays at 1.5, hence 8.5.
             c.transform().SetLocalScale({2, 1, 0.5f});  // radius 1; height stays 3
             return c;
         },
         {0, 10, 5},
         {0, -1, 0},
         kInf,
         true,
         8.5f,
         {0, 1, 0}},
        {"capsule short height becomes a sphere",
         [this]() -> Collider& {
             // Half the height, 0.25, is raised to the radius, so the segment shrinks to a point
             // and the top is at y = 1, 9 below the origin.
             return Capsule("c", {0, 0, 5}, 1, 0.5f);
         },
         {0, 10, 5},
         {0, -1, 0},
         kInf,
         true,
         9,
         {0, 1, 0}},
        {"capsule turned onto X",
         [this]() -> Collider& {
             auto& c = Capsule("c", {0, 0, 5}, 0.5f, 3);
             // The capsule's long axis now lies along X with its end at x = -1.5, so the ray from
             // x = -10 travels 8.5.
             c.transform().SetRotation(Quat::Euler(0, 0, 90));
             return c;
         },
         {-10, 0, 5},
         {1, 0, 0},
         kInf,
         true,
         8.5f,
         {-1, 0, 0}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Collider& collider = c.make();
        RaycastHit hit;
        bool hits = collider.Raycast(Ray(c.origin, c.direction), hit, c.maxDistance);
        // A mismatch ends the whole test here, skipping the cleanup below; going on would let the
        // leftover collider disturb later rows.
        ASSERT_EQ(hits, c.hits);
        // The world query agrees with the collider's own cast.
        RaycastHit worldHit;
        EXPECT_EQ(Physics::Raycast(Ray(c.origin, c.direction), worldHit, c.maxDistance), c.hits);
        if (hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            ExpectNear(hit.normal, c.normal);
            // The direction is normalized because the expected distance counts world units, not
            // multiples of the direction's length.
            ExpectNear(hit.point, c.origin + c.direction.Normalized() * c.distance);
            EXPECT_EQ(hit.collider, &collider);
            EXPECT_EQ(hit.transform, &collider.transform());
            EXPECT_EQ(worldHit.collider, &collider);
        }
        // Destroyed at once, since the loop runs no frame in which a deferred destruction could
        // take place and the next row's world query would still see this collider.
        scene().DestroyImmediate(&collider.gameObject());
        // Only the scaled-parent row leaves this object; for the others the lookup finds nothing.
        // It must come after the collider's own object, because destroying the parent first would
        // take the child along and leave the reference above dangling.
        if (GameObject* parent = scene().Find("parent")) scene().DestroyImmediate(parent);
    }
}

TEST_F(RayAgainstShape, UnnormalizedDirectionStillMeasuresWorldUnitsAndZeroDirectionHitsNothing) {
    Sphere("s", {0, 0, 5}, 1);
    Ray ray;
    ray.direction = {0, 0, 10};  // set by hand, bypassing the normalizing constructor
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    // Measured in multiples of the raw direction of length 10, the distance would come out as 0.4.
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    // A zero vector has no direction to normalize, so the cast must report a miss instead of
    // producing invalid numbers.
    EXPECT_FALSE(Physics::Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 0}, hit));
}

// Overlap tests between world shapes, on both sides of the touching distance.
struct OverlapCase {
    const char* name;
    geom::Shape a, b;
    // Touching counts as overlapping: two spheres of radius 1 with centres exactly 2 apart are
    // expected to overlap.
    bool overlap;
};

TEST(ShapeOverlap, TableOfCasesBothWaysRound) {
    // The last member holds half extents, so this box is 2 wide with its faces at -1 and 1 on each
    // axis.
    const geom::Box unit{{0, 0, 0}, Quat::Identity(), {1, 1, 1}};
    // The two points are the ends of the inner segment, not the tips; with the caps the capsule
    // spans y from -1.5 to 1.5.
    const geom::Capsule upright{{0, -1, 0}, {0, 1, 0}, 0.5f};
    const float s2 = std::sqrt(2.0f);
    // Turned about Z, a box with half extents of 1 points a corner along X at sqrt(2) from its
    // centre, which is where the s2 terms below come from.
    const Quat diamond = Quat::Euler(0, 0, 45);
    // For the turned box centred at (2.2, 2.2), the X extents overlap, as 2.2 < 1 + sqrt(2). Along
    // the diagonal the centres are about 3.11 apart, more than the sqrt(2) + 1 = 2.41 the boxes
    // cover, so they are separate. At 1.6 the diagonal gap is only 2.26 and they overlap.
    const OverlapCase cases[] = {
        {"spheres touching", geom::Sphere{{0, 0, 0}, 1}, geom::Sphere{{2, 0, 0}, 1}, true},
        {"spheres apart", geom::Sphere{{0, 0, 0}, 1}, geom::Sphere{{2.01f, 0, 0}, 1}, false},
        {"sphere on a box face", geom::Sphere{{1.5f, 0, 0}, 0.5f}, unit, true},
        {"sphere off a box face", geom::Sphere{{1.51f, 0, 0}, 0.5f}, unit, false},
        // Inside the corner of the bounding boxes but farther than its radius from the box corner.
        {"sphere near a box corner", geom::Sphere{{1.3f, 1.3f, 0}, 0.4f}, unit, false},
        {"sphere at a box corner", geom::Sphere{{1.25f, 1.25f, 0}, 0.4f}, unit, true},
        {"sphere inside a box", geom::Sphere{{0.2f, 0, 0}, 0.1f}, unit, true},
        {"sphere on a turned box", geom::Sphere{{s2 + 0.45f, 0, 0}, 0.5f},
         geom::Box{{0, 0, 0}, diamond, {1, 1, 1}}, true},
        {"sphere off a turned box", geom::Sphere{{s2 + 0.55f, 0, 0}, 0.5f},
         geom::Box{{0, 0, 0}, diamond, {1, 1, 1}}, false},
        {"sphere at capsule side", geom::Sphere{{1, 0.7f, 0}, 0.5f}, upright, true},
        {"sphere off capsule side", geom::Sphere{{1.01f, 0.7f, 0}, 0.5f}, upright, false},
        {"sphere on capsule cap", geom::Sphere{{0, 2, 0}, 0.5f}, upright, true},
        {"sphere off capsule cap", geom::Sphere{{0, 2.01f, 0}, 0.5f}, upright, false},
        {"capsules crossing", geom::Capsule{{-2, 0, 0.9f}, {2, 0, 0.9f}, 0.45f}, upright, true},
        {"capsules crossing apart", geom::Capsule{{-2, 0, 1.01f}, {2, 0, 1.01f}, 0.5f}, upright, false},
        {"capsules end to end", geom::Capsule{{0, 2, 0}, {0, 4, 0}, 0.5f}, upright, true},
        {"capsules end to end apart", geom::Capsule{{0, 2.01f, 0}, {0, 4, 0}, 0.5f}, upright, false},
        {"capsules parallel", geom::Capsule{{0.99f, -5, 0}, {0.99f, 5, 0}, 0.5f}, upright, true},
        {"capsules parallel apart", geom::Capsule{{1.01f, -5, 0}, {1.01f, 5, 0}, 0.5f}, upright, false},
        {"capsule along a box face", geom::Capsule{{-3, 1.4f, 0}, {3, 1.4f, 0}, 0.5f}, unit, true},
        {"capsule above a box face", geom::Capsule{{-3, 1.6f, 0}, {3, 1.6f, 0}, 0.5f}, unit, false},
        // A long slanted capsule whose ends are far away and whose middle passes the box corner
        // (1, 1) at 0.5.
        {"capsule grazing a box corner", geom::Capsule{{-2, 4 + s2 / 2, 0}, {4 + s2 / 2, -2, 0}, 0.51f}, unit,
         true},
        {"capsule missing a box corner", geom::Capsule{{-2, 4 + s2 / 2, 0}, {4 + s2 / 2, -2, 0}, 0.49f}, unit,
         false},
        {"capsule through a box", geom::Capsule{{-5, 0, 0}, {5, 0, 0}, 0.1f}, unit, true},
        {"boxes face to face", geom::Box{{2, 0, 0}, Quat::Identity(), {1, 1, 1}}, unit, true},
        {"boxes apart", geom::Box{{2.01f, 0, 0}, Quat::Identity(), {1, 1, 1}}, unit, false},
        {"turned box corner into a face", geom::Box{{1 + s2 - 0.01f, 0, 0}, diamond, {1, 1, 1}}, unit, true},
        {"turned box corner short of a face", geom::Box{{1 + s2 + 0.01f, 0, 0}, diamond, {1, 1, 1}}, unit,
         false},
        // The bounding boxes overlap, the boxes do not (separated along the turned box's face normal).
        {"turned box beside a corner", geom::Box{{2.2f, 2.2f, 0}, diamond, {1, 1, 1}}, unit, false},
        {"turned box over a corner", geom::Box{{1.6f, 1.6f, 0}, diamond, {1, 1, 1}}, unit, true},
        // Edge against edge: only a cross product of two edge directions separates these.
        {"boxes edge to edge", geom::Box{{0, 1.9f, 1.9f}, Quat::Euler(45, 0, 45), {1, 1, 1}}, unit, true},
        {"boxes edge to edge apart", geom::Box{{0, 2.1f, 2.1f}, Quat::Euler(45, 0, 45), {1, 1, 1}}, unit,
         false},
        {"thin box inside a box", geom::Box{{0, 0, 0}, Quat::Euler(10, 20, 30), {0.1f, 0.1f, 0.1f}}, unit,
         true},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geom::Overlap(c.a, c.b), c.overlap);
        // Swapping the arguments must not change the answer, which catches a pair of shape kinds
        // that is handled correctly in one order only.
        EXPECT_EQ(geom::Overlap(c.b, c.a), c.overlap);
    }
}

// Parallel segments have no unique closest pair and zero-length ones have no direction, so a
// general formula would divide by zero for both. The results are squared distances.
TEST(ShapeOverlap, SegmentDistanceHandlesParallelAndDegenerateSegments) {
    EXPECT_NEAR(geom::SegmentSegmentSqrDistance({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 1, 1e-6f);
    // On one line with a gap from x = 1 to x = 3: the closest points are end points, and 2 squared
    // is 4.
    EXPECT_NEAR(geom::SegmentSegmentSqrDistance({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}), 4, 1e-6f);
    EXPECT_NEAR(geom::SegmentSegmentSqrDistance({0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}), 4, 1e-6f);
    // A point against a segment: the nearest spot is the segment's middle (0, 1, 0), not one of
    // its ends, which would give 2.
    EXPECT_NEAR(geom::SegmentSegmentSqrDistance({0, 0, 0}, {0, 0, 0}, {-1, 1, 0}, {1, 1, 0}), 1, 1e-6f);
    // The ordinary case, with both closest points in the middle of their segments, 2 apart along
    // Z.
    EXPECT_NEAR(geom::SegmentSegmentSqrDistance({-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}), 4, 1e-6f);
}

TEST_F(RayAgainstShape, BoundsFollowTheWorldShapeAlsoOnTemplates) {
    auto& box = Box("b", {1, 2, 3}, {2, 4, 6});
    box.transform().SetRotation(Quat::Euler(0, 90, 0));  // X and Z swap
    ExpectNear(box.bounds().center, {1, 2, 3});
    ExpectNear(box.bounds().size(), {6, 4, 2});

    // Lying along X, the capsule measures its full height of 3 there and twice its radius on the
    // other axes.
    auto& cap = Capsule("c", {0, 0, 0}, 0.5f, 3, 0);
    ExpectNear(cap.bounds().size(), {3, 1, 1});

    // A template never wakes, yet its collider can be measured.
    GameObject& templ = scene().CreateTemplate("template");
    templ.transform().SetLocalScale({2, 2, 2});
    auto& tb = templ.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {1, 2, 3}; });
    // Its bounds must therefore come from the transform and the box values directly, without
    // relying on anything set up when a collider joins the physics world.
    EXPECT_FALSE(tb.registered());
    ExpectNear(tb.bounds().size(), {2, 4, 6});

    // ClosestPoint: on the surface from outside, the point itself from inside.
    auto& sphere = Sphere("s", {10, 0, 0}, 1);
    ExpectNear(sphere.ClosestPoint({13, 0, 0}), {11, 0, 0});
    ExpectNear(sphere.ClosestPoint({10.5f, 0, 0}), {10.5f, 0, 0});
}

// Rays from afar that pass a capsule's surface a thousandth of its radius inside, or a hundredth
// outside (40 units away the exact test itself is good to about a thousandth), at several slants to
// its axis and from several sides: a quick reject ahead of the exact test must never turn a graze
// into a miss, nor let a near miss through.
TEST(ShapeRaycast, GrazingRaysAtACapsuleHitOnlyInsideItsRadius) {
    const float r = 0.5f;
    const geom::Capsule pole{{3, 0.2f, -2}, {3, 2.2f, -2}, r};
    const Vec3 mid{3, 1.2f, -2}, up{0, 1, 0};
    const Vec3 sides[] = {{1, 0, 0}, {0, 0, 1}, Vec3{-1, 0, 1}.Normalized()};
    // At 0 the ray crosses the axis at a right angle; at 3 it runs within about 18 degrees of the
    // axis.
    const float slants[] = {0, 0.5f, 1.2f, 3};  // the axis's share of the direction
    for (Vec3 n : sides)
        for (float slant : slants)
            for (float k : {0.999f, 1.01f}) {
                // Perpendicular to n, so that the line passes the axis at k r, beside the middle.
                const Vec3 across = Cross(up, n);
                const Vec3 dir = (across + up * -slant).Normalized();
                // Places the closest approach to the axis exactly 40 along the ray, at k * r from
                // the middle: 0.4995 for the graze and 0.505 for the miss. The middle is used so
                // that the caps play no part.
                const Vec3 origin = mid + n * (k * r) - dir * 40;
                geom::RayHit hit;
                const bool hits = geom::Raycast(pole, Ray(origin, dir), 100, hit);
                SCOPED_TRACE(::testing::Message()
                             << "side " << n.x << "," << n.z << " slant " << slant << " k " << k);
                EXPECT_EQ(hits, k < 1);
                if (hits) {
                    // The entry comes slightly before the closest approach, by about 0.02 for a
                    // ray square to the axis and 0.07 at the steepest slant.
                    EXPECT_NEAR(hit.distance, 40, 1.5f);
                }
            }
    // Down the axis beside it, onto the top cap.
    for (float k : {0.999f, 1.001f}) {
        geom::RayHit hit;
        // Parallel to the axis the ray never crosses the side surface, so only the cap can stop
        // it, close to its rim: x is off the axis by 0.4995 or 0.5005 against a radius of 0.5.
        const bool hits = geom::Raycast(pole, Ray({3 + k * r, 40, -2}, {0, -1, 0}), 100, hit);
        EXPECT_EQ(hits, k < 1) << k;
    }
    // The range cuts just before or just after the entry; an origin beside the pole, close in.
    geom::RayHit hit;
    // The axis is 40 away and the surface 39.5, so the ranges 39.49 and 39.51 below fall on either
    // side of the entry.
    ASSERT_TRUE(geom::Raycast(pole, Ray({-37, 1.2f, -2}, {1, 0, 0}), 100, hit));
    EXPECT_NEAR(hit.distance, 39.5f, 1e-3f);
    EXPECT_FALSE(geom::Raycast(pole, Ray({-37, 1.2f, -2}, {1, 0, 0}), 39.49f, hit));
    EXPECT_TRUE(geom::Raycast(pole, Ray({-37, 1.2f, -2}, {1, 0, 0}), 39.51f, hit));
    // Starting only 0.1 outside the surface at x = 3.5, this ray must still hit: being close to
    // the capsule is not the same as starting inside it.
    ASSERT_TRUE(geom::Raycast(pole, Ray({3.6f, 1.9f, -2}, {-1, 0, 0}), 100, hit));
    EXPECT_NEAR(hit.distance, 0.1f, 1e-4f);
}

}  // namespace
}  // namespace rb
