/*
 * Checks what is drawn along a simulated rope: a tube mesh, the smoothed frames of a path, and a
 * chain of separate links. The scene tests make a strand, add a renderer to its object, run frames
 * and compare the output with the actor's particles. Many of them wait for the rope to sleep
 * first, so that the particles hold still while they are compared. BuildMesh and Links bring their
 * result up to date when called, whereas the link objects in the scene are created and replaced as
 * frames run. The frame test needs no scene and feeds points straight to the smoother.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RopeTestUtil.h"

namespace {

using rb::Vec3;
using ropetest::RopeScene;
using ropetest::Strand;
using ropetest::StrandOptions;

// The point of the polyline nearest to p, and the polyline's direction there.
void NearestOnPolyline(const std::vector<Vec3>& line, Vec3 p, Vec3& at, Vec3& dir) {
    // Larger than distances in these scenes, so the first segment is taken. A line of fewer than
    // two points leaves at and dir as the caller set them.
    float best = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec3 a = line[i], b = line[i + 1], ab = b - a;
        // Projects p onto the segment and clamps to its ends: for a = (0, 0, 0), b = (2, 0, 0) and
        // p = (3, 1, 0), t is 6 / 4 = 1.5, clamped to 1, so q is b. The lower bound on the divisor
        // keeps a segment of no length from dividing by zero.
        float t = rb::Clamp01(rb::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-12f));
        Vec3 q = a + ab * t;
        float d = rb::Distance(p, q);
        // On a tie, as at a shared corner, the earlier segment keeps its direction.
        if (d < best) {
            best = d;
            at = q;
            dir = ab.Normalized();
        }
    }
}

class ExtrudedRendererTest : public ::testing::Test {
  protected:
    // The ends differ in height and depth, so the tube follows no single axis, and the extra tenth
    // of length lets the rope sag into a curve. The tests start from a sleeping rope, whose mesh
    // has no reason to change.
    void SetUp() override {
        rope = s.Make({-1.5f, 1, 0}, {1.5f, 1.5f, 1}, StrandOptions{.stretchingScale = 1.1f});
        renderer = &rope.object->AddComponent<rb::RopeExtrudedRenderer>();
        renderer->thicknessScale = 2;
        ASSERT_GT(s.RunUntilAsleep(*rope.actor, 1500), 0);
    }
    RopeScene s;
    Strand rope;
    rb::RopeExtrudedRenderer* renderer = nullptr;
};

// Rings lie one after another in the vertex array, so vertex j of ring i is at i * ring + j. Ninth
// and first vertex of a ring share a position but not a u value, which lets a texture wrap without
// a smeared seam.
TEST_F(ExtrudedRendererTest, TubeHasARingPerParticleWithOutwardNormalsAndWindings) {
    const rb::RopeMesh& m = renderer->BuildMesh();
    const int particles = rope.actor->activeParticleCount();
    const size_t ring = renderer->section->vertices.size();
    ASSERT_EQ(ring, 9u);
    EXPECT_EQ(renderer->ringCount(), particles);
    ASSERT_EQ(m.positions.size(), static_cast<size_t>(particles) * ring);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    // Each gap between two rings holds 8 quads of two triangles, so 8 * 6 = 48 indices. The last
    // ring starts no gap.
    EXPECT_EQ(m.indices.size(), static_cast<size_t>(particles - 1) * (ring - 1) * 6);

    // The first particle's radius stands for the whole rope, so this test needs a strand of even
    // thickness.
    const float radius = rope.actor->radii()[0] * renderer->thicknessScale;
    for (int i = 0; i < particles; ++i) {
        Vec3 centre = rope.actor->GetParticlePosition(i);
        for (size_t j = 0; j < ring; ++j) {
            size_t k = static_cast<size_t>(i) * ring + j;
            Vec3 out = m.positions[k] - centre;
            EXPECT_NEAR(out.Length(), radius, 1e-4f) << "ring " << i;  // world space, around the particle
            EXPECT_NEAR(m.normals[k].Length(), 1, 1e-4f);
            EXPECT_GT(rb::Dot(m.normals[k], out.Normalized()), 0.999f);
        }
    }
    // Every triangle faces the way its normals point (counter-clockwise from outside).
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
        // The cross product points towards the side from which a, b and c run counter-clockwise.
        // Only its sign against the summed normals matters, so neither is normalised; a triangle
        // without area gives 0 and fails.
        Vec3 face = rb::Cross(b - a, c - a);
        Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        EXPECT_GT(rb::Dot(face, n), 0) << "triangle " << t / 3;
    }
    // u runs around the section, v along the rope by length.
    EXPECT_FLOAT_EQ(m.uvs[ring - 1].x, 1);
    EXPECT_FLOAT_EQ(m.uvs[0].y, 0);
    // v is a length in world units, not a fraction from 0 to 1, so a texture keeps its scale on a
    // longer rope.
    EXPECT_NEAR(m.uvs.back().y, rope.actor->CalculateLength(), 1e-3f);
}

// The mesh version counts rebuilds, so an unchanged number after BuildMesh means that the old mesh
// was reused.
TEST_F(ExtrudedRendererTest, RebuildsOnlyWhenTheRopeMovesOrASettingChanges) {
    renderer->BuildMesh();
    uint64_t built = renderer->meshVersion();
    s.Run(30);  // asleep
    renderer->BuildMesh();
    EXPECT_EQ(renderer->meshVersion(), built);

    // One moved end wakes the rope and makes the mesh out of date. The second BuildMesh after that
    // step must find nothing new.
    rope.end->SetPosition({1.5f, 1.5f, 1.5f});
    s.Run(1);
    renderer->BuildMesh();
    EXPECT_EQ(renderer->meshVersion(), built + 1);
    renderer->BuildMesh();
    EXPECT_EQ(renderer->meshVersion(), built + 1);

    renderer->thicknessScale = 3;
    renderer->BuildMesh();
    EXPECT_EQ(renderer->meshVersion(), built + 2);
    // A four-segment circle has five vertices, so the rings must shrink from nine to five without
    // any movement of the rope.
    renderer->section = rb::RopeSection::Circle("Square", 4);
    EXPECT_EQ(renderer->BuildMesh().positions.size(),
              static_cast<size_t>(rope.actor->activeParticleCount()) * 5);
}

// A smoothing pass replaces every inner point with two and keeps both ends, so n points become 2 *
// (n - 2) + 2 = 2n - 2. From 25 points, one pass gives 48 and two passes give 94.
TEST_F(ExtrudedRendererTest, SmootherCutsCornersAndKeepsTheEnds) {
    auto& smoother = rope.object->AddComponent<rb::RopePathSmoother>();
    const int n = rope.actor->activeParticleCount();
    struct Case {
        int smoothing;
        int rings;
    };
    for (Case c : {Case{0, n}, Case{1, 2 * n - 2}, Case{2, 2 * (2 * n - 2) - 2}}) {
        smoother.smoothing = c.smoothing;
        const rb::RopeMesh& m = renderer->BuildMesh();
        EXPECT_EQ(renderer->ringCount(), c.rings) << "smoothing " << c.smoothing;
        EXPECT_EQ(m.positions.size(), static_cast<size_t>(c.rings) * 9);
        // The tube still starts and ends on the poles, and hugs the particle polyline.
        Vec3 firstCentre, lastCentre;
        // Averages only 8 of the 9 vertices, since the repeated one would pull the centre towards
        // the seam.
        for (int j = 0; j < 8; ++j) {
            firstCentre += m.positions[static_cast<size_t>(j)] / 8.0f;
            lastCentre += m.positions[m.positions.size() - 9 + static_cast<size_t>(j)] / 8.0f;
        }
        EXPECT_NEAR(rb::Distance(firstCentre, rope.start->position()), 0, 1e-4f);
        EXPECT_NEAR(rb::Distance(lastCentre, rope.end->position()), 0, 1e-4f);
    }
    // A taut straight rope loses every inner point to decimation.
    rope.end->SetPosition({4, 1, 0});
    // The ends are now 5.5 apart, well beyond the rope's rest length of about 3.5, so it is pulled
    // into a straight line.
    ASSERT_GT(s.RunUntilAsleep(*rope.actor, 600), 0);
    // With smoothing off, the ring count shows the effect of decimation alone. The two rings left
    // are those at the ends.
    smoother.smoothing = 0;
    smoother.decimation = 1;
    renderer->BuildMesh();
    EXPECT_EQ(renderer->ringCount(), 2);
}

TEST(PathSmootherTest, FramesAreOrthonormalAndTransportedWithoutSpin) {
    // A quarter circle in the xz plane: the normal stays vertical (no roll) all along.
    std::vector<Vec3> pts;
    std::vector<float> radii;
    // Sixteen steps give 17 points on a circle of radius 1. One smoothing pass turns them into 2 *
    // 17 - 2 = 32 frames.
    for (int i = 0; i <= 16; ++i) {
        float a = 0.5f * rb::kPi * static_cast<float>(i) / 16.0f;
        pts.push_back({std::cos(a), 0, std::sin(a)});
        radii.push_back(0.1f);
    }
    std::vector<rb::RopeFrame> frames;
    rb::RopePathSmoother::BuildFrames(pts, radii, 1, 0, 0, frames);
    ASSERT_EQ(frames.size(), 32u);
    for (const rb::RopeFrame& f : frames) {
        EXPECT_NEAR(f.tangent.Length(), 1, 1e-4f);
        EXPECT_NEAR(rb::Dot(f.tangent, f.normal), 0, 1e-4f);
        // Fixes the handedness as well: the binormal is tangent cross normal, and the opposite
        // direction would give -1.
        EXPECT_NEAR(rb::Dot(f.binormal, rb::Cross(f.tangent, f.normal)), 1, 1e-4f);
        // The normal may point up or down here; only its staying vertical is checked.
        EXPECT_NEAR(std::fabs(f.normal.y), 1, 1e-3f);
        EXPECT_FLOAT_EQ(f.radius, 0.1f);
    }
    // A quarter of the unit circle is about 1.571 long. The tolerance allows for straight pieces
    // and cut corners, which shorten the path slightly.
    EXPECT_NEAR(frames.back().distance, 0.5f * rb::kPi, 0.02f);
    // With twist the normal rolls by the given degrees per unit.
    rb::RopePathSmoother::BuildFrames(pts, radii, 0, 0, 90, frames);
    EXPECT_NEAR(rb::Dot(frames.front().normal, Vec3::Up()), 1, 1e-4f);
    // The tangent is horizontal, so the angle between normal and up is the roll itself. The clamp
    // stops rounding just past 1 from making acos return NaN. acos can't report more than 180
    // degrees, and the expected 90 * 1.57, about 141, stays below that.
    float roll = std::acos(rb::Clamp(rb::Dot(frames.back().normal, Vec3::Up()), -1.0f, 1.0f)) * rb::kRad2Deg;
    EXPECT_NEAR(roll, 90 * frames.back().distance, 1.0f);
}

// Supplies two template pieces, so that tests can tell alternating links apart by index or name.
class ChainRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pieceA = &s.scene().CreateTemplate("LinkA");
        pieceB = &s.scene().CreateTemplate("LinkB");
    }
    RopeScene s;
    rb::GameObject* pieceA = nullptr;
    rb::GameObject* pieceB = nullptr;
};

TEST_F(ChainRendererTest, LinksAreEvenlySpacedAlongTheRopeAndLookAlongIt) {
    Strand rope = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 1.0f});
    auto& chain = rope.object->AddComponent<rb::RopeChainRenderer>();
    chain.linkScale = {3, 3, 3};
    chain.linkPieces = {pieceA, pieceB};
    chain.sectionTwist = 90;
    ASSERT_GT(s.RunUntilAsleep(*rope.actor, 900), 0);

    const std::vector<rb::LinkPose>& links = chain.Links();
    // Unstretched: one link per element.
    ASSERT_EQ(links.size(), static_cast<size_t>(rope.actor->elementCount()));
    // The actual length is used, not the rest length, because the hanging rope may stretch a
    // little.
    const float step = rope.actor->CalculateLength() / static_cast<float>(links.size());
    for (size_t k = 0; k < links.size(); ++k) {
        const rb::LinkPose& l = links[k];
        // Pieces are used in turn: even links get LinkA and odd links LinkB.
        EXPECT_EQ(l.piece, static_cast<int>(k % 2));
        EXPECT_EQ(l.scale, (Vec3{3, 3, 3}));
        Vec3 at, dir;
        NearestOnPolyline(rope.positions(), l.position, at, dir);
        EXPECT_NEAR(rb::Distance(at, l.position), 0, 1e-4f);
        EXPECT_GT(rb::Dot(l.rotation * Vec3::Forward(), dir), 0.999f);
        if (k > 0) {
            EXPECT_NEAR(rb::Distance(l.position, links[k - 1].position), step, 0.01f);
            // Each link rolls a quarter turn from the one before.
            Vec3 upA = links[k - 1].rotation * Vec3::Up(), upB = l.rotation * Vec3::Up();
            EXPECT_NEAR(rb::Dot(upA, upB), 0, 0.02f);
        }
    }
    // No roll at the anchor: the link's up stays in the vertical plane through the rope (which hangs
    // in the xy plane). Anchor 0 is the first link; 0.5 puts it between the two middle links.
    auto rollOut = [](const rb::LinkPose& l) { return std::fabs((l.rotation * Vec3::Up()).z); };
    // Measures how far a link's up leans out of the xy plane: 0 for an upright link, 1 for one on
    // its side. Quarter turns therefore alternate between 0 and 1.
    EXPECT_NEAR(rollOut(links[0]), 0, 1e-3f);
    EXPECT_NEAR(rollOut(links[1]), 1, 1e-3f);
    EXPECT_NEAR(rollOut(links[2]), 0, 1e-3f);
    chain.twistAnchor = 0.5f;
    const auto& anchored = chain.Links();
    ASSERT_EQ(anchored.size() % 2, 0u);
    // Of 24 links the anchor falls between links 11 and 12, so link 12 is half a step away and
    // rolls by 90 / 2 = 45 degrees. An odd count would put a link right on the anchor, hence the
    // check for an even one.
    EXPECT_NEAR(rollOut(anchored[anchored.size() / 2]), std::sin(45 * rb::kDeg2Rad), 1e-3f);
}

TEST_F(ChainRendererTest, StretchedChainGainsLinksInsteadOfGaps) {
    // A chain made 0.25 long and dragged out to 3: links stay one rest element apart.
    Strand rope = s.Make({0, 0.3f, 0}, {0.25f, 0.3f, 0},
                         StrandOptions{.stretchingScale = 2, .endType = rb::AttachmentType::Dynamic});
    auto& chain = rope.object->AddComponent<rb::RopeChainRenderer>();
    size_t before = chain.Links().size();
    // The made length of 0.25 doubles to a rest length of 0.5 over 2 elements, so links belong
    // 0.25 apart. At a length of 3 that makes about 12 links.
    float spacing = rope.actor->restLength() / static_cast<float>(rope.actor->elementCount());
    for (int f = 1; f <= 30; ++f) {
        rope.end->SetPosition({0.25f + 2.75f * static_cast<float>(f) / 30.0f, 0.3f, 0});
        s.Run(1);
    }
    // Runs a fixed number of frames, since a rope held by a dynamic attachment doesn't fall
    // asleep.
    s.Run(30);
    const auto& links = chain.Links();
    EXPECT_GT(links.size(), before);
    EXPECT_NEAR(static_cast<float>(links.size()), rope.actor->CalculateLength() / spacing, 1.0f);
    for (size_t k = 1; k < links.size(); ++k)
        EXPECT_NEAR(rb::Distance(links[k].position, links[k - 1].position), spacing, 0.15f * spacing);
    EXPECT_EQ(links[0].piece, -1);  // no pieces: poses only

    chain.linkSpacing = 0.5f;
    // A spacing that is set replaces the element length: 3 / 0.5 = 6 links.
    EXPECT_EQ(chain.Links().size(), 6u);
}

TEST_F(ChainRendererTest, KeepsOneCopyOfItsPiecePerLink) {
    Strand rope = s.Make({-1.5f, 1, 0}, {1.5f, 1, 0}, StrandOptions{.stretchingScale = 1.0f});
    auto& plain = rope.object->AddComponent<rb::RopeChainRenderer>();  // no pieces: makes nothing
    auto& chain = rope.object->AddComponent<rb::RopeChainRenderer>();
    chain.linkPieces = {pieceA, pieceB};
    chain.linkSpacing = 0.5f;
    s.Run(2);
    ASSERT_EQ(chain.Links().size(), 6u);
    // Without pieces the instance list may be empty or hold null entries, and both are accepted.
    EXPECT_TRUE(plain.linkInstances().empty() || !plain.linkInstances()[0]);
    // Six links in all, so the renderer without pieces has added no children.
    ASSERT_EQ(rope.object->transform().childCount(), 6);
    for (int k = 0; k < 6; ++k) {
        rb::GameObject* link = chain.linkInstances()[static_cast<size_t>(k)].get();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->name, k % 2 ? "LinkB" : "LinkA");
        EXPECT_FALSE(link->isTemplate());
        EXPECT_EQ(link->transform().parent(), &rope.object->transform());
        EXPECT_NEAR(
            rb::Distance(link->transform().position(), chain.Links()[static_cast<size_t>(k)].position), 0,
            1e-4f);
    }
    // The links follow the rope.
    rope.end->SetPosition({1.5f, 2, 0});
    s.Run(5);
    rb::GameObject* lastLink = chain.linkInstances().back().get();
    EXPECT_NEAR(rb::Distance(lastLink->transform().position(), chain.Links().back().position), 0, 1e-4f);
    EXPECT_GT(lastLink->transform().position().y, 1.5f);

    // New pieces (the opponent's): the copies are replaced.
    rb::GameObject& enemyPiece = s.scene().CreateTemplate("EnemyLink");
    chain.linkPieces.clear();
    chain.linkPieces = {&enemyPiece};
    // One frame is enough to fill the list with new copies, but the old ones are still children of
    // the rope until they are destroyed, so the child count is checked a frame later.
    s.Run(1);
    for (auto& l : chain.linkInstances()) EXPECT_EQ(l->name, "EnemyLink");
    s.Run(1);  // the replaced copies are gone at the end of the frame
    EXPECT_EQ(rope.object->transform().childCount(), static_cast<int>(chain.Links().size()));

    // A disabled renderer hides its links; destroying the rope takes them along.
    chain.SetEnabled(false);
    // Takes effect at once, with no frame in between, and keeps the copies for when the renderer
    // is enabled again.
    EXPECT_FALSE(chain.linkInstances()[0]->activeSelf());
    chain.SetEnabled(true);
    EXPECT_TRUE(chain.linkInstances()[0]->activeSelf());
    // This handle doesn't keep the link alive: it tests false once the link has been destroyed.
    // The frame after Destroy is needed because destruction waits for it.
    rb::Ref<rb::GameObject> first = chain.linkInstances()[0];
    rb::Destroy(rope.object);
    s.Run(1);
    EXPECT_FALSE(first);
}

}  // namespace
