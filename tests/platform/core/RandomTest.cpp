#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"
#include "core/SeededRandom.h"

namespace {

TEST(RandomTest, SeededSequenceIsFixed) {
    // These values pin the algorithm: a change here changes every seeded run and replay.
    rb::Random::InitState(42);
    std::vector<uint32_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(rb::Random::NextUInt());
    rb::Random::InitState(42);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rb::Random::NextUInt(), got[static_cast<size_t>(i)]);
    rb::Random::InitState(43);
    EXPECT_NE(rb::Random::NextUInt(), got[0]);
    rb::Random::InitState(1);
    EXPECT_EQ(rb::Random::NextUInt(), 3898016280u);
}

TEST(RandomTest, IntegerDrawExcludesTheUpperEndAndCoversTheRest) {
    rb::Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = rb::Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(rb::Random::Range(5, 5), 5);
    EXPECT_EQ(rb::Random::Range(5, 2), 5);
}

TEST(RandomTest, FloatDrawIncludesBothEnds) {
    rb::Random::SetState({1, 2, 3, 4});
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = rb::Random::Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    float r = rb::Random::Range(2.0f, 2.0f);
    EXPECT_EQ(r, 2.0f);
}

}  // namespace

// A source of its own runs the same generator: with the same seed it draws the shared source's
// sequence, and drawing from it leaves the shared source alone.
TEST(SeededRandomTest, DrawsTheSharedSourcesSequenceForTheSameSeedWithoutTouchingIt) {
    for (uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        rb::Random::InitState(seed);
        rb::SeededRandom own(seed);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(own.NextUInt(), rb::Random::NextUInt());
        const rb::Random::State before = rb::Random::GetState();
        own.NextUInt();
        const rb::Random::State after = rb::Random::GetState();
        EXPECT_EQ(before.x, after.x);
        EXPECT_EQ(before.w, after.w);
    }
}
