// A line is identified by its two poles whichever comes first.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/board/AdjacentLines.h"

namespace {

TEST(AdjacentLines, PoleTestsIgnoreTheOrder) {
    // The engine owns the scene behind the three poles, so it must outlive the line, which is
    // compared by their pointers.
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    rb::Transform* a = &s.CreateGameObject("a").transform();
    rb::Transform* b = &s.CreateGameObject("b").transform();
    rb::Transform* c = &s.CreateGameObject("c").transform();
    AdjacentLines ab(a, b);
    EXPECT_EQ(ab._Pair[0], a);
    EXPECT_EQ(ab._Pair[1], b);

    struct Row {
        rb::Transform *p, *q;
        bool contains;
    };
    // The pairs a-c and c-b each share one pole with the line, so matching a single end is not
    // enough; c-c shares none.
    const Row rows[] = {{a, b, true}, {b, a, true}, {a, c, false}, {c, b, false}, {c, c, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(ab.Contains(r.p, r.q), r.contains);
        EXPECT_EQ(ab.Contains(r.q, r.p), r.contains);
        EXPECT_EQ(ab.IsTheSamePair(r.p, r.q), r.contains);
        EXPECT_EQ(ab.IsSame(AdjacentLines(r.p, r.q)), r.contains);
    }
}

TEST(AdjacentLines, EitherClaimDrawsTheLineAndResetFreesIt) {
    AdjacentLines line;
    EXPECT_FALSE(line.RopeDrawn());
    line.claimedByEnemy = true;
    EXPECT_TRUE(line.RopeDrawn());
    // Without this reset the opponent's claim would still hold the line drawn, and the check of
    // the player's claim would prove nothing.
    line.ResetAdjacentLine();
    EXPECT_FALSE(line.RopeDrawn());
    line.claimedByUser = true;
    EXPECT_TRUE(line.RopeDrawn());
    line.ResetAdjacentLine();
    EXPECT_FALSE(line.claimedByUser);
    EXPECT_FALSE(line.claimedByEnemy);
}

}  // namespace
