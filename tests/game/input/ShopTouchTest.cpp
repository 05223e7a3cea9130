// The shop, the coins of a capture and the vibrator's touch tick, played by touches on the game
// scene.
#include <gtest/gtest.h>

#include "../board/TouchFixture.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Vibrator.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/ShopScreen.h"

namespace {

class ShopTouchTest : public TouchFixture {};

TEST_F(ShopTouchTest, TheCoinPillOpensTheShopWhichTakesTheTouchesUnderIt) {
    Saved().SetInt(DataStrings::_Money, 45);
    StartWithoutTutorials(2);
    StallOpponent();
    Tap(ButtonNamed("ShopBtn"));
    ASSERT_TRUE(ShopScreen::Instance()->IsOpen());
    // The first speed level (30) is covered: a tap on its button buys it.
    Tap(ButtonNamed("SpeedBuyBtn"));
    EXPECT_EQ(IncrementalSystem::Instance()->SpeedLevel(), 1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Money, 0), 15);
    EXPECT_EQ(rb::Haptics::PlayedOneShots().back(),
              (rb::HapticOneShot{static_cast<int>(Vibrator::Instance()->_CrossingVibration.duration),
                                 Vibrator::Instance()->_CrossingVibration.amplitude}));
    // A drag over the board does nothing while the shop is up.
    PlayerDraws(1, 2);
    EXPECT_EQ(Line(1, 2).claimedByUser, false);
    Tap(ButtonNamed("ShopCloseX"));
    EXPECT_FALSE(ShopScreen::Instance()->IsOpen());
    PlayerDraws(1, 2);
    EXPECT_EQ(Line(1, 2).claimedByUser, true);
}

TEST_F(ShopTouchTest, TheRopesEndReachingAJoinablePoleTicksOnlyWhileVibrationIsOn) {
    StartWithoutTutorials(2);
    StallOpponent();
    const VibrationValues tick = Vibrator::Instance()->_CarTouchVibration;
    PlayerDraws(1, 2);
    ASSERT_TRUE(Line(1, 2).claimedByUser);
    ASSERT_FALSE(rb::Haptics::PlayedOneShots().empty());
    EXPECT_EQ(rb::Haptics::PlayedOneShots().back(),
              (rb::HapticOneShot{static_cast<int>(tick.duration), tick.amplitude}));
    const size_t ticks = rb::Haptics::PlayedOneShots().size();
    SoundManager::Instance()->SwitchVibration();
    OpponentDraws(5, 6);
    PlayerDraws(2, 3);
    EXPECT_TRUE(Line(2, 3).claimedByUser);
    EXPECT_EQ(rb::Haptics::PlayedOneShots().size(), ticks);
}

TEST_F(ShopTouchTest, ACaptureUndoneAndMadeAgainPaysOnce) {
    Saved().SetInt(DataStrings::_Money, 20);
    StartWithoutTutorials(1);
    StallOpponent();
    // Area 0 (corners 1 2 4 5) one side short: the player's rope closes it.
    PreDraw({{1, 2}, {1, 4}, {2, 5}});
    PlayerDraws(4, 5);
    ASSERT_EQ(gc().userAcquiredArea, 1);
    RunSeconds(1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Money, 0), 21);
    gc().UndoMove();
    Frames(1);
    ASSERT_EQ(gc().userAcquiredArea, 0);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Money, 0), 20);
    EXPECT_EQ(hud()._CoinsTxt->text(), "20");
    PlayerDraws(4, 5);
    ASSERT_EQ(gc().userAcquiredArea, 1);
    RunSeconds(1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Money, 0), 21);
}

}  // namespace
