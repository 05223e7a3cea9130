// The skip button: the next level for a watched rewarded advert.
#include <gtest/gtest.h>

#include "TouchFixture.h"

namespace {

using SkipLevelTest = TouchFixture;

TEST_F(SkipLevelTest, TheNextLevelForAWatchedAdvertOnly) {
    StartLevel(2);
    StallOpponent();
    ASSERT_TRUE(Active(hud()._SkipBtn));
    rb::Button* skip = hud()._SkipBtn->GetComponent<rb::Button>();
    rb::AdService::Get().config.rewardedReady = false;
    Tap(skip);
    RunSeconds(0.3f);
    EXPECT_EQ(levels()._ExternalLevel, 2);
    rb::AdService::Get().config.rewardedReady = true;
    // An advert now plays but ends without its reward, so the level must stay at 2.
    rb::AdService::Get().config.rewardEarned = false;
    Tap(skip);
    // The fixture's adverts last 0.05 s, so after 0.3 s an unchanged level cannot mean one is
    // still running.
    RunSeconds(0.3f);
    EXPECT_EQ(levels()._ExternalLevel, 2);
    rb::AdService::Get().config.rewardEarned = true;
    Tap(skip);
    RunSeconds(0.3f);
    EXPECT_EQ(levels()._ExternalLevel, 3);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Level, 0), 3);
    // The skipped-to level is expected to hold a single undo group.
    EXPECT_EQ(gc()._UndoGroupsCount, 1);
}

TEST_F(SkipLevelTest, TheFirstLevelHasNoSkipButton) {
    // Tutorials are marked done first, so they cannot be what hides the button.
    StartWithoutTutorials(1);
    EXPECT_FALSE(Active(hud()._SkipBtn));
}

}  // namespace
