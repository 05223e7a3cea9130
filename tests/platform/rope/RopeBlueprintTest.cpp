/*
 * Checks how a blueprint turns the control points of a Bezier path into rope particles, and how a
 * rope's cross-section is found by name. The blueprint tests fill a path, call Generate and then
 * read the resulting arrays, because path edits don't reach the particles before Generate runs.
 * One parameterised suite compares good paths with their expected particle counts; the other
 * spoils a blueprint that has already generated and expects a logged refusal with nothing left
 * over. The remaining tests cover the curve's shape, per-particle values, change events and lookup
 * by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RopeTestUtil.h"

namespace {

using rb::Vec3;
using ropetest::DefaultFilter;

// One path and the number of particles it must give. Each span gets about length times resolution
// elements, and neighbouring spans share the particle at their common point. ThreePoints has spans
// of 0.25 * 8 = 2 and 2.75 * 8 = 22 elements, so 24 elements and 25 particles.
struct CountCase {
    const char* name;
    std::vector<Vec3> points;
    float handle;  // tangent length along the path direction
    float resolution;
    int particles;
};

class BlueprintCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(BlueprintCountTest, OneGroupPerControlPointSittingOnIt) {
    const CountCase& c = GetParam();
    rb::RopeBlueprint bp;
    bp.resolution = c.resolution;
    for (size_t i = 0; i < c.points.size(); ++i) {
        // The points share one direction, from the first to the last. In ThreeUnits the handles of
        // length 1 put the Bezier points at x = -1.5, -0.5, 0.5 and 1.5, so the curve stays a
        // straight line of length 3.
        Vec3 d = (c.points.back() - c.points.front()).Normalized() * c.handle;
        bp.path.AddControlPoint(c.points[i], -d, d, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(),
                                rb::Color::White(), "p" + std::to_string(i));
    }
    ASSERT_TRUE(bp.Generate());
    EXPECT_EQ(bp.activeParticleCount(), c.particles);
    EXPECT_EQ(bp.elementCount(), c.particles - 1);
    // The total includes the pooled particles, which the active count leaves out.
    EXPECT_EQ(bp.particleCount(), c.particles + bp.pooledParticles);
    ASSERT_EQ(bp.groups().size(), c.points.size());
    // Starts at -1 so that particle 0 passes the strict comparison. StartOnEnd depends on that
    // strictness: its two points share a position but still need a particle each.
    int previous = -1;
    for (size_t i = 0; i < c.points.size(); ++i) {
        const rb::ParticleGroup& g = *bp.groups()[i];
        EXPECT_EQ(g.name, "p" + std::to_string(i));
        EXPECT_EQ(g.index, static_cast<int>(i));
        // Stops the test on a wrong size, because the next lines read entry 0.
        ASSERT_EQ(g.particleIndices.size(), 1u);
        int p = g.particleIndices[0];
        EXPECT_GT(p, previous);
        previous = p;
        Vec3 at = bp.positions()[static_cast<size_t>(p)];
        EXPECT_NEAR(rb::Distance(at, c.points[i]), 0, 1e-5f) << "group " << i;
    }
    EXPECT_EQ(bp.groups().front()->particleIndices[0], 0);
    EXPECT_EQ(bp.groups().back()->particleIndices[0], c.particles - 1);
    // Even spacing inside each span, and the rest length is the path's length.
    for (size_t g = 0; g + 1 < c.points.size(); ++g) {
        // Element e joins particles e and e + 1, so the span between two groups covers elements a
        // to b - 1. A single control point has no span and skips the loop.
        int a = bp.groups()[g]->particleIndices[0], b = bp.groups()[g + 1]->particleIndices[0];
        float first = bp.elementRestLengths()[static_cast<size_t>(a)];
        for (int e = a; e < b; ++e)
            EXPECT_NEAR(bp.elementRestLengths()[static_cast<size_t>(e)], first, 2e-3f);
    }
    EXPECT_NEAR(bp.restLength(), bp.path.Length(), 1e-3f);
}

// The case names become test names, so they must be unique and free of spaces and punctuation.
// TinySpanKeepsOneSegment asks for 0.05 * 8 = 0.4 elements and still gets one, and StartOnEnd gets
// one for a span of no length at all.
INSTANTIATE_TEST_SUITE_P(
    Paths, BlueprintCountTest,
    ::testing::Values(CountCase{"ThreeUnits", {{-1.5f, 0, 0}, {1.5f, 0, 0}}, 1, 8, 25},
                      CountCase{"ThreeUnitsFiner", {{-1.5f, 0, 0}, {1.5f, 0, 0}}, 1, 10, 31},
                      CountCase{"OneUnitNoHandles", {{0, 0, 0}, {0, 0, 1}}, 0, 8, 9},
                      CountCase{"TinySpanKeepsOneSegment", {{0, 0, 0}, {0.05f, 0, 0}}, 0, 8, 2},
                      CountCase{"ThreePoints", {{0, 0, 0}, {0.25f, 0, 0}, {3, 0, 0}}, 0, 8, 25},
                      CountCase{"SinglePoint", {{1, 2, 3}}, 0, 8, 1},
                      CountCase{"StartOnEnd", {{1, 0, 1}, {1, 0, 1}}, 0, 8, 2}),
    [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

TEST(BlueprintTest, ParticlesFollowTheBezierHandles) {
    // Handles across the chord bend the path into an arc: particles leave the straight line, the rest
    // length is the arc's, and the curve is symmetric.
    rb::RopeBlueprint bp;
    // Handles are offsets from their own point, so the Bezier points are (-1, 0), (-1, 1), (1, 1)
    // and (1, 0) in the xy plane. At t = 0.5 the two raised points weigh 3/8 each, which gives the
    // height of 0.75 checked below.
    bp.path.AddControlPoint({-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(),
                            rb::Color::White(), "a");
    bp.path.AddControlPoint({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(),
                            rb::Color::White(), "b");
    ASSERT_TRUE(bp.Generate());
    const auto& p = bp.positions();
    float top = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        top = std::max(top, p[i].y);
        // Particle i is compared with the one equally far from the other end: x changes sign, y
        // stays the same.
        EXPECT_NEAR(p[i].x, -p[p.size() - 1 - i].x, 1e-3f);
        EXPECT_NEAR(p[i].y, p[p.size() - 1 - i].y, 1e-3f);
    }
    EXPECT_NEAR(top, 0.75f, 5e-3f);  // the Bezier midpoint: 3/4 of the handle height
    // The chord is only 2 long, so this fails if the rest length is taken straight from end to
    // end.
    EXPECT_GT(bp.restLength(), 2.3f);
    EXPECT_NEAR(bp.restLength(), bp.path.Length(), 0.005f * bp.path.Length());  // chords of the arc
    // Unit handles on a span much shorter than them overshoot and turn back: more path than chord.
    rb::RopeBlueprint shortOne;
    // This puts the Bezier points at x = 0, 1, -0.75 and 0.25: the curve passes the end point,
    // turns back beyond the start and comes forward again.
    Vec3 d{1, 0, 0};
    shortOne.path.AddControlPoint({0, 0, 0}, -d, d, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(),
                                  rb::Color::White(), "start");
    shortOne.path.AddControlPoint({0.25f, 0, 0}, -d, d, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(),
                                  rb::Color::White(), "end");
    ASSERT_TRUE(shortOne.Generate());
    EXPECT_GT(shortOne.restLength(), 0.5f);
    EXPECT_NEAR(shortOne.positions().back().x, 0.25f, 1e-5f);
}

TEST(BlueprintTest, PerParticleValuesComeFromTheControlPoints) {
    rb::RopeBlueprint bp;
    bp.thickness = 0.1f;
    bp.path.AddControlPoint({0, 0, 0}, {}, {}, Vec3::Up(), 0, 0.1f, 1, rb::MakeFilter(0xFF, 2),
                            rb::Color::Black(), "pinned");
    bp.path.AddControlPoint({1, 0, 0}, {}, {}, Vec3::Up(), 0.5f, 0.1f, 3, rb::MakeFilter(0xFF, 2),
                            rb::Color::White(), "heavy");
    ASSERT_TRUE(bp.Generate());
    // One unit at the default resolution gives 9 particles, so n / 2 = 4 is the middle one, where
    // the values are half way between the two points: red 0.5 and radius 0.1 * (1 + 3) / 2 = 0.2.
    const size_t n = static_cast<size_t>(bp.activeParticleCount());
    EXPECT_EQ(bp.invMasses().front(), 0.0f);  // mass 0: immovable
    // The reciprocal of the mass, 1 / 0.5. A mass of 0 has none, so it is the special case above.
    EXPECT_NEAR(bp.invMasses().back(), 2.0f, 1e-5f);
    // A radius is the control point's thickness times the blueprint's: 1 * 0.1 here and 3 * 0.1 at
    // the other end.
    EXPECT_NEAR(bp.radii().front(), 0.1f, 1e-6f);
    EXPECT_NEAR(bp.radii().back(), 0.3f, 1e-6f);
    EXPECT_NEAR(bp.radii()[n / 2], 0.2f, 1e-6f);
    EXPECT_NEAR(bp.colors()[n / 2].r, 0.5f, 1e-6f);
    // The mask fills the upper 16 bits and the category sets a single lower bit: 0xFF and 2 give
    // 0x00FF0000 plus 1 << 2.
    EXPECT_EQ(bp.filters().front(), 0x00FF0004u);
    EXPECT_EQ(rb::FilterMask(rb::MakeFilter(rb::kCollideWithEverything, 0)), 0xFFFFu);
    EXPECT_EQ(rb::MakeFilter(rb::kCollideWithEverything, 0), 0xFFFF0001u);
}

// One way to break a valid blueprint, and a piece of text that the log must then contain.
struct BadCase {
    const char* name;
    std::function<void(rb::RopeBlueprint&)> spoil;
    const char* mentions;
};

class BlueprintBadInputTest : public ::testing::TestWithParam<BadCase> {};

// The blueprint generates successfully first, so the refusal has old particles and groups to
// clear. On a new blueprint the checks for emptiness would prove nothing.
TEST_P(BlueprintBadInputTest, IsRefusedWithTheFieldNamedAndLeavesNoParticles) {
    rb::LogCapture log;
    rb::RopeBlueprint bp;
    bp.path.AddControlPoint({0, 0, 0}, {}, {}, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(), rb::Color::White(),
                            "start");
    bp.path.AddControlPoint({3, 0, 0}, {}, {}, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(), rb::Color::White(),
                            "end");
    ASSERT_TRUE(bp.Generate());
    GetParam().spoil(bp);
    EXPECT_FALSE(bp.Generate());
    EXPECT_FALSE(bp.generated());
    EXPECT_EQ(bp.activeParticleCount(), 0);
    EXPECT_TRUE(bp.groups().empty());
    EXPECT_TRUE(log.Contains("rope blueprint")) << GetParam().name;
    EXPECT_TRUE(log.Contains(GetParam().mentions)) << GetParam().name;
}

// Returns an edited copy of control point i and leaves the path unchanged, so the caller has to
// store the result with SetControlPoint.
rb::RopeControlPoint With(const rb::RopeBlueprint& bp, int i, std::function<void(rb::RopeControlPoint&)> f) {
    rb::RopeControlPoint p = bp.path[i];
    f(p);
    return p;
}

// Messages about a control point give its index, its quoted name and the field, so rewording them
// breaks these cases. HugeResolution asks for 3 * 1e7 = 30 million elements and is refused for its
// particle count. A mass of -1 is refused, while 0 is valid and means immovable.
INSTANTIATE_TEST_SUITE_P(
    Values, BlueprintBadInputTest,
    ::testing::Values(
        BadCase{"NoPoints", [](rb::RopeBlueprint& b) { b.path.Clear(); }, "no control points"},
        BadCase{"ZeroResolution", [](rb::RopeBlueprint& b) { b.resolution = 0; }, "resolution"},
        BadCase{"NegativeThickness", [](rb::RopeBlueprint& b) { b.thickness = -1; }, "thickness"},
        BadCase{"HugeResolution", [](rb::RopeBlueprint& b) { b.resolution = 1e7f; }, "particles"},
        BadCase{"NaNPosition",
                [](rb::RopeBlueprint& b) {
                    b.path.SetControlPoint(1, With(b, 1, [](auto& p) {
                                               p.position.y = std::numeric_limits<float>::quiet_NaN();
                                           }));
                },
                "control point 1 (\"end\"): position"},
        BadCase{
            "NegativeMass",
            [](rb::RopeBlueprint& b) { b.path.SetControlPoint(0, With(b, 0, [](auto& p) { p.mass = -1; })); },
            "control point 0 (\"start\"): mass"},
        BadCase{"InfiniteTangent",
                [](rb::RopeBlueprint& b) {
                    b.path.SetControlPoint(0, With(b, 0, [](auto& p) {
                                               p.outTangent.x = std::numeric_limits<float>::infinity();
                                           }));
                },
                "outTangent"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// An edit only marks the path as changed, and FlushEvents then calls the listener. Two added
// points therefore make one call, and a flush with nothing pending makes none.
TEST(BlueprintTest, FlushEventsDeliversPendingEditsOnce) {
    rb::RopeBlueprint bp;
    int calls = 0;
    bp.path.AddChangeListener([&] { ++calls; });
    bp.path.FlushEvents();
    EXPECT_EQ(calls, 0);
    bp.path.AddControlPoint({0, 0, 0}, {}, {}, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(), rb::Color::White(),
                            "a");
    bp.path.AddControlPoint({1, 0, 0}, {}, {}, Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(), rb::Color::White(),
                            "b");
    EXPECT_TRUE(bp.path.hasPendingEvents());
    bp.path.FlushEvents();
    bp.path.FlushEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bp.path.hasPendingEvents());

    ASSERT_TRUE(bp.Generate());
    // Separate from the pending events: Generate resets this state and the next edit sets it
    // again.
    EXPECT_FALSE(bp.pathChangedSinceGenerate());
    bp.path.Clear();
    EXPECT_EQ(bp.path.ControlPointCount(), 0);
    EXPECT_TRUE(bp.pathChangedSinceGenerate());
    EXPECT_EQ(bp.activeParticleCount(), 9);  // particles stay until the next Generate
    EXPECT_EQ(bp.path.IndexOf("a"), -1);
}

TEST(BlueprintTest, GroupsCanBeFoundByName) {
    auto bp = ropetest::TwoPointBlueprint<rb::RopeBlueprint>({0, 0, 0}, {3, 0, 0}, {}, {});
    EXPECT_EQ(bp->FindGroup("end"), bp->groups()[1]);
    EXPECT_EQ(bp->FindGroup("middle"), nullptr);
    // The number goes up even when the blueprint is generated again without an edit, so it tells
    // one set of particles from the next.
    uint64_t g = bp->generation();
    bp->Generate();
    EXPECT_GT(bp->generation(), g);
}

// The first vertex is repeated at the end to close the loop, so eight segments need nine vertices.
// On a unit circle the outward normal equals the vertex position, which the loop checks at both
// copies of the seam vertex too.
TEST(RopeSectionTest, DefaultSectionIsAClosedCircleOfEightSegments) {
    auto s = rb::RopeSection::Find("DefaultRopeSection");
    ASSERT_TRUE(s);
    EXPECT_EQ(s, rb::RopeSection::Default());
    EXPECT_EQ(s->segmentCount(), 8);
    ASSERT_EQ(s->vertices.size(), 9u);
    EXPECT_EQ(s->vertices.front(), s->vertices.back());
    for (int i = 0; i < 9; ++i) {
        rb::Vec2 v = s->vertices[static_cast<size_t>(i)], n = s->VertexNormal(i);
        EXPECT_NEAR(v.Length(), 1, 1e-5f);
        EXPECT_NEAR(n.x, v.x, 1e-4f);
        EXPECT_NEAR(n.y, v.y, 1e-4f);
    }
    EXPECT_EQ(rb::RopeSection::Find("NoSuchSection"), nullptr);
    rb::RopeSection::Register(rb::RopeSection::Circle("Thin", 4));
    ASSERT_TRUE(rb::RopeSection::Find("Thin"));
    EXPECT_EQ(rb::RopeSection::Find("Thin")->vertices.size(), 5u);
}

}  // namespace
