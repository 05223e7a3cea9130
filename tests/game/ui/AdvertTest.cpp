// KestADManager over the advert service stand-in: an interstitial request runs its action exactly
// once whether or not an advert is shown; a rewarded request runs its action only when the reward
// is earned.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/ui/KestADManager.h"
#include "services/AdService.h"

namespace {

// Fixture that drives KestADManager through a running engine. SetUp shortens the adverts on the
// shared AdService, then adds the wrapper to an "Ads" object. Each test requests an advert and
// steps frames with Seconds until it has ended, counting how often the action ran.
class AdvertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With no advert-free first requests and no minimum interval, the very first interstitial
        // request already shows an advert.
        ads().config.interstitialFirstRequestsWithout = 0;
        ads().config.interstitialMinIntervalSeconds = 0;
        ads().config.interstitialSeconds = 1;
        ads().config.rewardedSeconds = 1;
        wrapper = &engine.ActiveScene().CreateGameObject("Ads").AddComponent<KestADManager>();
    }
    rb::AdService& ads() { return rb::AdService::Get(); }
    void Seconds(float s) {
        // Advert time passes only as frames run. Seconds(1.5f) is about 90 frames, enough to
        // outlast the one-second adverts set above.
        for (float t = 0; t < s; t += 1.0f / 60) engine.Frame(1.0f / 60);
    }

    rb::Engine engine;
    // Points into the active scene of the engine above, which holds the component.
    KestADManager* wrapper = nullptr;
};

TEST_F(AdvertTest, InterstitialActionRunsOnceAfterTheAdvert) {
    int runs = 0;
    wrapper->ShowInterstitialAD([&] { ++runs; });
    EXPECT_TRUE(ads().IsShowing());
    EXPECT_EQ(runs, 0);
    Seconds(1.5f);
    EXPECT_EQ(runs, 1);
    // Runs well past the end of the advert to catch a late second call.
    Seconds(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(AdvertTest, InterstitialActionRunsAtOnceWhenNoAdvertIsDue) {
    ads().config.interstitialMode = rb::InterstitialMode::None;
    int runs = 0;
    wrapper->ShowInterstitialAD([&] { ++runs; });
    EXPECT_FALSE(ads().IsShowing());
    EXPECT_EQ(runs, 1);
    // An empty action is allowed.
    wrapper->ShowInterstitialAD(nullptr);
    // Both requests count as completed, the one with a null action included, although no advert
    // was shown.
    EXPECT_EQ(ads().stats().interstitialCompletions, 2);
}

struct RewardCase {
    bool ready;
    bool earned;
    int runs;
    bool shown;
};

class RewardedTest : public AdvertTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedTest, ActionOnlyWhenTheRewardIsEarned) {
    const RewardCase c = GetParam();
    ads().config.rewardedReady = c.ready;
    ads().config.rewardEarned = c.earned;
    int runs = 0;
    wrapper->ShowRewardedAD([&] { ++runs; });
    EXPECT_EQ(ads().IsShowing(), c.shown);
    Seconds(1.5f);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(ads().stats().rewardedShown, c.shown ? 1 : 0);
}

// In the last case the reward is set as earned but no advert is ready, so nothing shows and the
// action must not run.
INSTANTIATE_TEST_SUITE_P(Cases, RewardedTest,
                         ::testing::Values(RewardCase{true, true, 1, true}, RewardCase{true, false, 0, true},
                                           RewardCase{false, true, 0, false}));

TEST_F(AdvertTest, TheFirstWrapperStaysAndLaterOnesRemoveThemselves) {
    engine.Frame(1.0f / 60);
    auto& second = engine.ActiveScene().CreateGameObject("MoreAds");
    second.AddComponent<KestADManager>();
    // The second wrapper's object is looked up only after a full frame, which gives its removal
    // time to take effect.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(KestADManager::Instance(), wrapper);
    EXPECT_EQ(engine.ActiveScene().Find("MoreAds"), nullptr);
    EXPECT_NE(engine.ActiveScene().Find("Ads"), nullptr);
}

}  // namespace
