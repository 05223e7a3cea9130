// The range value types: interpolation, clamping, text forms, and what their draws take from the
// shared random source.
#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"
#include "game/common/RangeTypes.h"

namespace {

// Compares all four words of the generator's state; equal states mean that the next draws will be
// equal too.
bool SameState(rb::Random::State a, rb::Random::State b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

TEST(MinMaxFloat, InterpolatesClampsAndScales) {
    MinMaxFloat r(2, 4);
    EXPECT_FLOAT_EQ(r.range(), 2);
    EXPECT_FLOAT_EQ(r.Mid(), 3);
    struct Row {
        float in, lerp, unclamped, scale;
    };
    // With ends 2 and 4 the unclamped result is 2 + 2 * in, and Lerp first limits in to 0..1. For
    // 1.5 that gives 5 unclamped but 4 clamped; for -1 it gives 0 against 2.
    const Row rows[] = {{0.5f, 3, 3, 0}, {1.5f, 4, 5, 0}, {-1, 2, 0, 0},
                        {3, 4, 8, 0.5f}, {5, 4, 12, 1},   {1, 4, 4, 0}};
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(r.Lerp(row.in), row.lerp) << row.in;
        EXPECT_FLOAT_EQ(r.LerpUnclamped(row.in), row.unclamped) << row.in;
    }
    // Scale is the inverse of Lerp: (3 - 2) / 2 = 0.5. Values beyond the ends, such as 5 and 1,
    // are held at 1 and 0.
    EXPECT_FLOAT_EQ(r.Scale(3), 0.5f);
    EXPECT_FLOAT_EQ(r.Scale(5), 1);
    EXPECT_FLOAT_EQ(r.Scale(1), 0);
    EXPECT_EQ(r.ToString(), "2 - 4");
    EXPECT_EQ(MinMaxFloat(0.5f, -1.25f).ToString(), "0.5 - -1.25");
    // Reversed ends are used as they are.
    EXPECT_FLOAT_EQ(MinMaxFloat(4, 2).Lerp(0.25f), 3.5f);
}

TEST(MinMaxFloat, DrawsIncludeBothEnds) {
    // A fixed seed makes the draws the same on every run.
    rb::Random::InitState(3);
    MinMaxFloat r(-1, 1);
    for (int i = 0; i < 1000; ++i) {
        float v = r.random();
        EXPECT_GE(v, -1);
        EXPECT_LE(v, 1);
    }
}

TEST(MinMaxInt, DrawsNeverReachTheUpperEnd) {
    rb::Random::InitState(11);
    MinMaxInt r(3, 5);
    EXPECT_FLOAT_EQ(r.range(), 2.0f);
    std::set<int> seen;
    // Comparing the whole set proves two things at once: 5 is never drawn, and both 3 and 4 do
    // turn up.
    for (int i = 0; i < 200; ++i) seen.insert(r.random());
    EXPECT_EQ(seen, (std::set<int>{3, 4}));
    EXPECT_EQ(r.ToString(), "3 - 5");
}

TEST(MinMaxVector, LerpIsNotClampedAndDrawsGoXThenYThenZ) {
    MinMaxVector2 v2({0, 0}, {2, 4});
    // A factor of 2 goes past the end (2, 4) to (4, 8), where a clamped version would stop at the
    // end.
    EXPECT_EQ(v2.Lerp(2), (rb::Vec2{4, 8}));
    EXPECT_EQ(v2.range(), (rb::Vec2{2, 4}));

    MinMaxVector3 v3({0, 10, 20}, {1, 11, 21});
    rb::Random::InitState(5);
    rb::Vec3 drawn = v3.random();
    // The same seed replays the same sequence. Drawing each component in its own statement fixes
    // the order x, y, z, and since each span differs, a change in the drawing order alters the
    // vector and breaks the exact comparison.
    rb::Random::InitState(5);
    float x = rb::Random::Range(0.0f, 1.0f);
    float y = rb::Random::Range(10.0f, 11.0f);
    float z = rb::Random::Range(20.0f, 21.0f);
    EXPECT_EQ(drawn, (rb::Vec3{x, y, z}));
}

TEST(MinRangeInt, EndIsStartPlusLengthAndDrawsStopShortOfIt) {
    // The second argument is a length, not an end: 5 + 3 = 8, and the draws give 5, 6 and 7.
    MinRangeInt r(5, 3);
    EXPECT_TRUE(r.useRange);
    EXPECT_EQ(r.max(), 8);
    EXPECT_EQ(r.ToString(), "5 - 3");
    rb::Random::InitState(2);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(r.random());
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));
    // Moving the end keeps the start and recalculates the length: 10 - 5 = 5.
    r.SetMax(10);
    EXPECT_EQ(r.min, 5);
    EXPECT_EQ(r.range, 5);
}

TEST(MinRange, SwitchedOffSpansGiveTheStartAndDrawNothing) {
    rb::Random::InitState(9);
    // The source is shared, so a draw made for a switched-off span would shift every later seeded
    // result. The state must be untouched after all four types have answered.
    const rb::Random::State before = rb::Random::GetState();
    EXPECT_EQ(MinRangeInt(false, 4, 10).random(), 4);
    EXPECT_EQ(MinRangeVector2(false, {1, 2}, {5, 5}).random(), (rb::Vec2{1, 2}));
    EXPECT_EQ(MinRangeVector3(false, {1, 2, 3}, {5, 5, 5}).random(), (rb::Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(MinRangeFloat(false, 1.5f, 2).random(), 1.5f);
    EXPECT_TRUE(SameState(before, rb::Random::GetState()));
}

TEST(MinRange, ZeroLengthComponentGivesTheStartExactly) {
    rb::Random::InitState(4);
    MinRangeVector3 r({0.1f, 7.3f, -2}, {1, 0, 2});
    for (int i = 0; i < 50; ++i) {
        rb::Vec3 v = r.random();
        // Compared exactly, not within a tolerance: with length 0 the start must come back without
        // any rounding. The other components range over 0.1 to 1.1 and -2 to 0.
        EXPECT_EQ(v.y, 7.3f);
        EXPECT_GE(v.x, 0.1f);
        EXPECT_LE(v.x, 1.1f);
        EXPECT_GE(v.z, -2);
        EXPECT_LE(v.z, 0);
    }
}

TEST(MinRangeFloat, LerpIsClampedAndTheTextShowsStartAndLength) {
    MinRangeFloat r(2, 6);
    // The span starts at 2 and is 6 long, so halfway is 2 + 0.5 * 6 = 5. A factor of 2 is held at
    // 1 and gives the end, 8; a factor of -1 gives the start.
    EXPECT_FLOAT_EQ(r.Lerp(0.5f), 5);
    EXPECT_FLOAT_EQ(r.Lerp(2), 8);
    EXPECT_FLOAT_EQ(r.Lerp(-1), 2);
    EXPECT_EQ(r.ToString(), "2 - 6");
    // Unset values are zeros, with the span off.
    MinRangeFloat unset;
    EXPECT_FALSE(unset.useRange);
    EXPECT_EQ(unset.min, 0);
    EXPECT_EQ(unset.range, 0);
}

}  // namespace
