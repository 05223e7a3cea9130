// The chain link mesh: closed wire facing outwards at every level of detail, the size it promises,
// and links one pitch apart that hook into each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/rope/ChainLinkMesh.h"
#include "render/Mesh.h"

namespace {

using rb::Vec3;

TEST(ChainLinkMeshTest, EveryDetailIsAClosedOutwardFacingRingOfTheLinksSize) {
    struct Case {
        int arc, sides;
    };
    for (const Case c : {Case{4, 4}, Case{2, 3}, Case{8, 6}}) {
        SCOPED_TRACE(std::to_string(c.arc) + " x " + std::to_string(c.sides));
        const rb::Mesh m = ChainLinkMesh::Make(c.arc, c.sides);
        ASSERT_TRUE(m.IsValid());
        const size_t ring = static_cast<size_t>(2 * (c.arc + 1));
        EXPECT_EQ(m.vertexCount(), ring * static_cast<size_t>(c.sides));
        // Closed: every edge is shared by two triangles, so two triangles per vertex.
        EXPECT_EQ(m.triangleCount(), 2 * m.vertexCount());
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       d = m.positions[m.indices[t + 2]];
            const Vec3 n =
                m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            ASSERT_GT(rb::Dot(rb::Cross(b - a, d - a), n), 0) << "triangle " << t / 3 << " faces inwards";
        }
        // The outside reaches the promised size, less what the few sides of the wire cut off.
        const rb::Bounds& box = m.bounds();
        const float cut =
            ChainLinkMesh::kWire * (1 - std::cos(rb::kPi / static_cast<float>(c.sides))) + 1e-4f;
        EXPECT_NEAR(box.max().z, ChainLinkMesh::kLength / 2, cut);
        EXPECT_NEAR(box.min().z, -ChainLinkMesh::kLength / 2, cut);
        EXPECT_NEAR(box.max().y, ChainLinkMesh::kWidth / 2, cut);
        EXPECT_LE(box.max().x, ChainLinkMesh::kWire + 1e-4f);
        EXPECT_GE(box.max().x,
                  ChainLinkMesh::kWire * std::cos(rb::kPi / static_cast<float>(c.sides)) - 1e-4f);
    }
}

// Two links one pitch apart, the second turned a quarter turn: each one's end reaches into the other's
// hole, and neither end wire passes beyond the other's far side.
TEST(ChainLinkMeshTest, LinksOnePitchApartHookIntoEachOther) {
    const float hole = ChainLinkMesh::kLength / 2 - 2 * ChainLinkMesh::kWire;  // inside half length
    const float end = ChainLinkMesh::kLength / 2;
    const float second = ChainLinkMesh::kPitch;
    // The second link's near end and the first link's far end, along the chain.
    EXPECT_GT(second - end, -hole);
    EXPECT_LT(second - end, hole);
    EXPECT_GT(end - second, -hole);
    EXPECT_LT(end - second, hole);
    // The end wires touch: the second's near wire lies against the first's inside end.
    EXPECT_NEAR((second - end + 2 * ChainLinkMesh::kWire), hole, 1e-5f);
    // The second link is narrow enough across to pass through the first's hole.
    EXPECT_LT(ChainLinkMesh::kWire, ChainLinkMesh::kWidth / 2 - 2 * ChainLinkMesh::kWire);
}

}  // namespace
