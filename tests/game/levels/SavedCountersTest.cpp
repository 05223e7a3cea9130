// Saved counters at the limits of an int: read back within bounds (and logged), stepped without
// overflow, and the leaderboard's rank drop at a win from the lowest rank an int holds.
#include <gtest/gtest.h>

#include <climits>

#include "core/Core.h"
#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "game/ui/FakeLeaderboard.h"
#include "store/Settings.h"

namespace {

TEST(SavedCounters, ValuesPastTheLimitAreHeldAtItLoggedAndStored) {
    rb::Settings& settings = rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    struct Case {
        int saved;
        int min, max;
        int held;
    };
    const Case cases[] = {
        {INT_MAX, -kSavedCounterLimit, kSavedCounterLimit, kSavedCounterLimit},
        {INT_MIN, -kSavedCounterLimit, kSavedCounterLimit, -kSavedCounterLimit},
        {INT_MIN + 1, 1, kSavedCounterLimit, 1},
        {12, 1, kSavedCounterLimit, 12},
    };
    for (const Case& c : cases) {
        settings.SetInt("Counter", c.saved);
        rb::LogCapture log;
        EXPECT_EQ(ReadSavedCounter("Counter", 0, c.min, c.max), c.held) << c.saved;
        EXPECT_EQ(settings.GetInt("Counter", 0), c.held) << c.saved;
        EXPECT_EQ(log.Lines().size(), c.held == c.saved ? 0u : 1u) << c.saved;
    }
    // A missing key gives its default and is not written.
    EXPECT_EQ(ReadSavedCounter("Missing", 5), 5);
    EXPECT_FALSE(settings.HasKey("Missing"));

    EXPECT_EQ(AddSaturated(kSavedCounterLimit, 1), kSavedCounterLimit);
    EXPECT_EQ(AddSaturated(-kSavedCounterLimit, -1), -kSavedCounterLimit);
    EXPECT_EQ(AddSaturated(INT_MAX, INT_MAX), kSavedCounterLimit);
    EXPECT_EQ(AddSaturated(3, -4), -1);
}

TEST(SavedCounters, AWinFromTheLowestRankAnIntHoldsGoesToTheTop) {
    rb::Settings& settings = rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    rb::Engine engine;
    for (int rank : {INT_MIN, INT_MAX}) {
        settings.SetInt(DataStrings::_Rank, rank);
        auto& go = engine.ActiveScene().CreateGameObject("Leaderboard");
        FakeLeaderboard& board = go.AddComponent<FakeLeaderboard>([](FakeLeaderboard& b) {
            b._RankupDecrease = {kSavedCounterLimit - 1, kSavedCounterLimit};
        });
        board.FillScrollView();
        const int now = settings.GetInt(DataStrings::_Rank, 0);
        EXPECT_GE(now, 1) << rank;
        EXPECT_LE(now, kSavedCounterLimit) << rank;
    }
}

}  // namespace
