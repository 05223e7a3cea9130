// The HUD's coin flight and coin total, the red flash and the delayed switch-off, and the coins a
// match pays, on the real game scene.
#include <gtest/gtest.h>

#include "../board/MatchFixture.h"
#include "game/common/Utilities.h"
#include "game/ui/CoinRewards.h"
#include "physics/Camera.h"
#include "pool/PoolManager.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace {

class CoinEffectsTest : public MatchFixture {
  protected:
    int SavedCoins() { return Saved().GetInt(DataStrings::_Money, -1); }
    std::vector<rb::GameObject*> Coins() {
        std::vector<rb::GameObject*> out;
        for (rb::Transform* child : hud().transform().Children())
            if (child->gameObject().name == hud()._CoinAnimObj->name && child->gameObject().activeSelf())
                out.push_back(&child->gameObject());
        return out;
    }
};

TEST_F(CoinEffectsTest, ThreeCoinsInOneFrameFlyToTheCounterAndGoBackToThePool) {
    Saved().SetInt(DataStrings::_Money, 7);
    StartLevel(2);
    const rb::Vec3 from{1, 0, 2};
    for (int i = 0; i < 3; ++i) hud().AnimateCoinInGP(from);
    // The counter and the saved total rise as the coins leave.
    EXPECT_EQ(hud()._CoinsTxt->text(), "10");
    EXPECT_EQ(SavedCoins(), 10);
    ASSERT_EQ(Coins().size(), 3u);
    const rb::Vec3 start = gc()._Cam->WorldToScreenPoint(from);
    EXPECT_NEAR(Coins()[0]->transform().position().x, start.x, 1);
    EXPECT_NEAR(Coins()[0]->transform().position().y, start.y, 1);
    EXPECT_EQ(rb::Haptics::Played().back(), rb::Haptics::kLightImpact);

    // Landed on the coin icon after the flight time, back in the pool after 1.1 times it.
    const rb::Vec2 icon = Utilities::RectTransformToScreenSpace(*hud()._CoinsImg).center();
    RunSeconds(hud()._CoinAnimateTime + 0.02f);
    ASSERT_EQ(Coins().size(), 3u);
    EXPECT_NEAR(Coins()[2]->transform().position().x, icon.x, 0.5f);
    EXPECT_NEAR(Coins()[2]->transform().position().y, icon.y, 0.5f);
    RunSeconds(hud()._CoinAnimateTime * 0.1f + 0.05f);
    EXPECT_TRUE(Coins().empty());
    // A later coin reuses a pooled one.
    const int pooled = rb::PoolManager::Get().AvailableCount(gc()._UIPool);
    hud().AnimateCoinInGP(from);
    EXPECT_EQ(rb::PoolManager::Get().AvailableCount(gc()._UIPool), pooled - 1);
}

struct CounterCase {
    const char* shown;
    int saved;
    const char* after;
};

class CoinCounterTest : public MatchFixture, public ::testing::WithParamInterface<CounterCase> {};

// The next coin adds one to what the counter shows; a counter that is not a number counts as 0, and
// the total never passes the counter's limit.
TEST_P(CoinCounterTest, TheNextCoinCountsFromTheCounter) {
    const CounterCase c = GetParam();
    StartLevel(2);
    hud()._CoinsTxt->SetText(c.shown);
    hud().AnimateCoinInGP({0, 0, 0});
    EXPECT_EQ(hud()._CoinsTxt->text(), c.after);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Money, -1), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Counters, CoinCounterTest,
                         ::testing::Values(CounterCase{"41", 42, "42"}, CounterCase{"coins", 1, "1"},
                                           CounterCase{"", 1, "1"}, CounterCase{"-5", 0, "0"},
                                           CounterCase{"999999999", 999999999, "999999999"},
                                           CounterCase{"99999999999", 1, "1"}));

TEST_F(CoinEffectsTest, ADamagedSavedTotalShowsAtItsLimit) {
    Saved().SetInt(DataStrings::_Money, -12);
    rb::LogCapture log;
    StartLevel(2);
    EXPECT_EQ(hud()._CoinsTxt->text(), "0");
    EXPECT_TRUE(log.Contains("memory: Money: saved value -12 is outside 0 .. 999999999; 0 is used"));
    hud().AnimateCoinInGP({0, 0, 0});
    EXPECT_EQ(SavedCoins(), 1);
}

TEST_F(CoinEffectsTest, UpdateCoinsKeepsTheTotalInRange) {
    StartLevel(2);
    hud().UpdateCoins(-20);
    EXPECT_EQ(SavedCoins(), 0);
    hud().UpdateCoins(2147483647);
    EXPECT_EQ(SavedCoins(), UIManager::kMaxCoins);
    EXPECT_EQ(hud()._CoinsTxt->text(), std::to_string(UIManager::kMaxCoins));
}

TEST_F(CoinEffectsTest, TheFlashRunsForItsWindowFromTheLastCall) {
    StartLevel(2);
    hud()._EffectTime = 0.05f;
    rb::GameObject& flash = hud()._WrongColorEffect->gameObject();
    rb::Image* picture = hud().FlashPictures().at(0);
    hud().OnWrongColorCollected();
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_TRUE(hud().FlashRunning());
    EXPECT_EQ(picture->alpha(), 0) << "each flash fades in from nothing";
    RunSeconds(0.03f);
    EXPECT_GT(picture->alpha(), 0);
    // A second call within the window only extends it (to 0.08 s after the first).
    hud().OnWrongColorCollected();
    const float end = rb::Time::time() + 0.05f;
    // On on every frame inside the window, off on the first frame at its end.
    for (;;) {
        engine.Frame(kDt);
        if (rb::Time::time() >= end - 1e-4f) break;
        EXPECT_TRUE(flash.activeSelf()) << rb::Time::time();
    }
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_FALSE(hud().FlashRunning());
    const float alpha = picture->alpha();
    RunSeconds(0.1f);
    EXPECT_EQ(picture->alpha(), alpha) << "its fades stop with it";
}

TEST_F(CoinEffectsTest, TurnOffAfterTimeWaitsOneSecondOfGameTime) {
    StartLevel(2);
    rb::GameObject& a = engine.ActiveScene().CreateGameObject("Badge");
    hud().TurnOffAfterTime(&a);
    RunSeconds(0.95f);
    EXPECT_TRUE(a.activeSelf());
    RunSeconds(0.1f);
    EXPECT_FALSE(a.activeSelf());

    // Paused (time scale 0.01) the wait lasts a hundred times longer.
    rb::GameObject& b = engine.ActiveScene().CreateGameObject("Badge2");
    gc().OnGamePaused();
    hud().TurnOffAfterTime(&b);
    Frames(120);
    EXPECT_TRUE(b.activeSelf());
    gc().OnGameResumed();
    RunSeconds(1);
    EXPECT_FALSE(b.activeSelf());
    // An object destroyed meanwhile is left alone.
    rb::GameObject& c = engine.ActiveScene().CreateGameObject("Badge3");
    hud().TurnOffAfterTime(&c);
    rb::Destroy(&c);
    RunSeconds(1.1f);
}

TEST_F(CoinEffectsTest, CapturesAndTheWinPayCoins) {
    StartLevel(1);
    const CoinRewards& rewards = *CoinRewards::Instance();
    // Level 1 won 3 to 1: three points for the player, then the win.
    PlayLevelOneToAWin();
    RunSeconds(0.05f);
    EXPECT_GE(SavedCoins(), 3 * rewards._CoinsPerPoint);
    RunSeconds(3);
    EXPECT_EQ(SavedCoins(), 3 * rewards._CoinsPerPoint + rewards.WinReward());
    EXPECT_EQ(rewards.CoinsOwed(), 0);
    EXPECT_TRUE(Active(hud()._LevelCompletePanel));
}

TEST_F(CoinEffectsTest, CoinsNotFlownYetAreSavedWhenTheLevelIsLeft) {
    StartLevel(1);
    PlayLevelOneToAWin();
    Frames(3);
    const CoinRewards& rewards = *CoinRewards::Instance();
    const int total = 3 * rewards._CoinsPerPoint + rewards.WinReward();
    ASSERT_GT(rewards.CoinsOwed(), 0);
    ASSERT_LT(SavedCoins(), total);
    gc().OnLevelRetry();
    Frames(2);
    EXPECT_EQ(SavedCoins(), total);
    EXPECT_EQ(hud()._CoinsTxt->text(), std::to_string(total));
}

}  // namespace
