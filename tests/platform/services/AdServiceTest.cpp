/*
 * Checks when advert requests complete, with what outcome, and what happens to the card on screen
 * meanwhile. Tests set the service's config, make a request with a callback that records its
 * calls, and step the engine in frames of 0.5 s, so a 2 s card lasts 4 frames. Table-driven tests
 * build a new engine for each row and fetch the service after it, so that settings and statistics
 * from one row do not leak into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "services/AdCardView.h"
#include "services/AdService.h"

namespace {

class AdServiceTest : public ::testing::Test {
  protected:
    // The engine is declared before ads and so is built first, which means the service is fetched
    // with an engine in place. The settings turn off the free first requests and the pacing, so
    // that a plain request shows a card.
    AdServiceTest() : ads(rb::AdService::Get()) {
        ads.config.interstitialFirstRequestsWithout = 0;
        ads.config.interstitialMinIntervalSeconds = 0;
        ads.config.interstitialSeconds = 2;
        ads.config.rewardedSeconds = 2;
    }
    void Frames(int n, float dt = 0.5f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    rb::Engine engine;
    rb::AdService& ads;
};

// When the completion of one interstitial request runs: 0 = inside the call, n = in frame n
// (frames of 0.5 s), -1 = not within 20 frames.
TEST_F(AdServiceTest, InterstitialCompletionRunsOnceAtTheRightTime) {
    struct Case {
        const char* name;
        rb::InterstitialMode mode;
        int firstWithout;
        float seconds;
        bool autoClose;
        float timeScale;
        bool countScaled;
        int completionFrame;
        bool shown;
    };
    // Worked frames: 2 s / 0.5 s = 4; a 0 s card still needs one frame to close. Counting scaled
    // time at half speed gains 0.25 s a frame, so 2 s take 8 frames, while with countScaled false
    // even a scale of 0.01 leaves it at 4.
    const std::vector<Case> cases = {
        {"interstitials off", rb::InterstitialMode::None, 0, 2, true, 1, false, 0, false},
        {"one of the first requests", rb::InterstitialMode::Show, 1, 2, true, 1, false, 0, false},
        {"shown for 2 s", rb::InterstitialMode::Show, 0, 2, true, 1, false, 4, true},
        {"shown for 0 s", rb::InterstitialMode::Show, 0, 0, true, 1, false, 1, true},
        {"over a paused game", rb::InterstitialMode::Show, 0, 2, true, 0.01f, false, 4, true},
        {"counting game time at half speed", rb::InterstitialMode::Show, 0, 2, true, 0.5f, true, 8, true},
        {"waiting for its close button", rb::InterstitialMode::Show, 0, 2, false, 1, false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rb::Engine fresh;
        rb::AdService& svc = rb::AdService::Get();
        svc.config.interstitialMode = c.mode;
        svc.config.interstitialFirstRequestsWithout = c.firstWithout;
        svc.config.interstitialSeconds = c.seconds;
        svc.config.autoClose = c.autoClose;
        svc.config.countScaledTime = c.countScaled;
        rb::Time::SetTimeScale(c.timeScale);
        // doneFrame stays -1 if the completion does not run. A completion inside the call records
        // 0, because the new engine has not run a frame yet.
        int calls = 0, doneFrame = -1;
        svc.ShowInterstitial([&] {
            ++calls;
            doneFrame = rb::Time::frameCount();
        });
        EXPECT_EQ(svc.IsShowing(), c.shown);
        for (int i = 0; i < 20; ++i) fresh.Frame(0.5f);
        EXPECT_EQ(doneFrame, c.completionFrame);
        EXPECT_EQ(calls, c.completionFrame >= 0 ? 1 : 0);
        EXPECT_EQ(svc.stats().interstitialsShown, c.shown ? 1 : 0);
    }
}

TEST_F(AdServiceTest, CardCountsDownAndItsCloseButtonClosesOnlyOnce) {
    // Without automatic closing the card stays up after its countdown, so the test can press the
    // button itself.
    ads.config.autoClose = false;
    int calls = 0;
    ads.ShowInterstitial([&] { ++calls; });
    Frames(1);
    EXPECT_EQ(ads.Card().kind, rb::AdKind::Interstitial);
    // One frame of 0.5 s has gone from 2 s. The three further frames below bring it to 0, and only
    // then does Close succeed.
    EXPECT_FLOAT_EQ(ads.Card().secondsLeft, 1.5f);
    EXPECT_FALSE(ads.Card().closeAvailable);
    EXPECT_FALSE(ads.Close()) << "no close button during the countdown";
    Frames(3);
    EXPECT_TRUE(ads.Card().closeAvailable);
    EXPECT_FLOAT_EQ(ads.Card().secondsLeft, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ads.Close());
    EXPECT_FALSE(ads.Close());
    // Extra frames show that the refused second Close did not cause another completion.
    Frames(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ads.IsShowing());
}

TEST_F(AdServiceTest, PacingSkipsInterstitialsUntilTheIntervalHasPassed) {
    ads.config.interstitialMinIntervalSeconds = 10;
    std::vector<int> done;
    // The id is captured by value because the completion can run after this lambda has returned;
    // done is captured by reference and outlives the calls.
    auto request = [&](int id) { ads.ShowInterstitial([&done, id] { done.push_back(id); }); };
    request(1);
    Frames(4);  // closes after 2 s
    ASSERT_EQ(done, (std::vector<int>{1}));
    // Made at 2 s, within the 10 s interval, so it completes inside the call without a card. The
    // 20 frames that follow add 10 s, and request 3 at 12 s is shown.
    request(2);
    EXPECT_FALSE(ads.IsShowing()) << "2 s after the last one";
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    Frames(20);
    request(3);
    EXPECT_TRUE(ads.IsShowing()) << "12 s after the last one";
    // Skipped requests count as requests but not as shown, hence 3 against 2.
    EXPECT_EQ(ads.stats().interstitialRequests, 3);
    EXPECT_EQ(ads.stats().interstitialsShown, 2);
}

TEST_F(AdServiceTest, RequestsWhileACardIsUpCompleteAtOnceAndTheCardStillOnce) {
    std::vector<std::string> done;
    ads.ShowInterstitial([&] { done.push_back("first"); });
    // The card belongs to the first request, so this one does not queue: its callback runs inside
    // the call, ahead of the first one's, which waits for the card to close.
    ads.ShowInterstitial([&] { done.push_back("second"); });
    EXPECT_EQ(done, (std::vector<std::string>{"second"}));
    Frames(10);
    EXPECT_EQ(done, (std::vector<std::string>{"second", "first"}));
}

TEST_F(AdServiceTest, CompletionMayAskForTheNextAdvert) {
    int second = 0;
    // The inner request is made while the first card's completion runs. The closing card must no
    // longer count as up by then, or the inner request would complete at once without a card.
    ads.ShowInterstitial([&] { ads.ShowInterstitial([&] { ++second; }); });
    Frames(4);
    EXPECT_TRUE(ads.IsShowing()) << "the second card";
    Frames(4);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ads.stats().interstitialCompletions, 2);
}

TEST_F(AdServiceTest, SceneUnloadDropsTheCardAndItsCompletion) {
    engine.RegisterScene("Game", [](rb::Scene&) {});
    // A scene has to be loaded by name first, so that there is one for ReloadScene to load again.
    engine.LoadScene("Game");
    int calls = 0;
    bool rewarded = false;
    ads.ShowInterstitial([&] { ++calls; });
    Frames(1);
    {
        rb::LogCapture cap;
        engine.ReloadScene();
        EXPECT_TRUE(cap.Contains("completion is dropped"));
    }
    EXPECT_FALSE(ads.IsShowing());
    Frames(10);
    EXPECT_EQ(calls, 0);

    ads.ShowRewarded([&](bool r) { rewarded = r; });
    // Loading the scene that is already active also unloads it, so this card is dropped like the
    // first.
    engine.LoadScene("Game");
    Frames(10);
    EXPECT_FALSE(rewarded);
    // rewarded started as false and would look the same after a callback with false, so this count
    // is what tells a dropped completion from a declined reward. The two drops are the
    // interstitial and the rewarded card.
    EXPECT_EQ(ads.stats().completionsDropped, 2);
}

TEST_F(AdServiceTest, RewardedRunsItsCompletionOnceWithTheOutcome) {
    // With ready false no card appears, and the callback gets false inside the call even though
    // earned is set. The other rows differ just in the outcome handed over after 2 s, in frame 4.
    struct Case {
        const char* name;
        bool ready, earned;
        bool shown;
        int completionFrame;  // 0 = at once
        bool rewarded;
    };
    const std::vector<Case> cases = {
        {"earned", true, true, true, 4, true},
        {"declined", true, false, true, 4, false},
        {"none ready", false, true, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rb::Engine fresh;
        rb::AdService& svc = rb::AdService::Get();
        svc.config.rewardedReady = c.ready;
        svc.config.rewardEarned = c.earned;
        svc.config.rewardedSeconds = 2;
        EXPECT_EQ(svc.IsRewardedReady(), c.ready);
        std::vector<bool> results;
        int frame = -1;
        svc.ShowRewarded([&](bool r) {
            results.push_back(r);
            frame = rb::Time::frameCount();
        });
        EXPECT_EQ(svc.IsShowing(), c.shown);
        if (c.shown) {
            EXPECT_FALSE(svc.IsRewardedReady()) << "not while a card is up";
        }
        for (int i = 0; i < 10; ++i) fresh.Frame(0.5f);
        // Comparing the whole list checks the outcome and that there was exactly one call.
        EXPECT_EQ(results, (std::vector<bool>{c.rewarded}));
        EXPECT_EQ(frame, c.completionFrame);
        EXPECT_EQ(svc.stats().rewardsEarned, c.rewarded ? 1 : 0);
    }
}

// The card's close button, pressed during the countdown or after it.
TEST_F(AdServiceTest, ClosingACardEarlyForfeitsOnlyTheReward) {
    struct Case {
        const char* name;
        bool rewarded;     // a rewarded advert, else an interstitial
        int framesBefore;  // 0.5 s frames before the press (the countdown is 2 s)
        bool outcome;      // the reward given (rewarded adverts)
    };
    const std::vector<Case> cases = {
        {"rewarded, at once", true, 0, false},
        {"rewarded, halfway", true, 2, false},
        {"rewarded, after the countdown", true, 5, true},
        {"interstitial, at once", false, 0, false},
        {"interstitial, after the countdown", false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::Engine fresh;
        rb::AdService& svc = rb::AdService::Get();
        svc.config.interstitialFirstRequestsWithout = 0;
        svc.config.interstitialSeconds = svc.config.rewardedSeconds = 2;
        // Keeps the card up past its countdown, so the rows with 5 frames (2.5 s) still have a
        // card to close.
        svc.config.autoClose = false;
        std::vector<bool> results;
        int interstitials = 0;
        if (c.rewarded)
            svc.ShowRewarded([&](bool r) { results.push_back(r); });
        else
            svc.ShowInterstitial([&] { ++interstitials; });
        for (int i = 0; i < c.framesBefore; ++i) fresh.Frame(0.5f);
        // Unlike Close, which returns false during the countdown, Dismiss closes the card at any
        // point of it. For a rewarded card that costs the reward unless the countdown has ended.
        EXPECT_TRUE(svc.Dismiss());
        EXPECT_FALSE(svc.IsShowing());
        EXPECT_FALSE(svc.Dismiss()) << "nothing left to close";
        // Runs past the 2 s the card would have lasted, to show that the completion does not come
        // a second time.
        for (int i = 0; i < 6; ++i) fresh.Frame(0.5f);
        if (c.rewarded) {
            EXPECT_EQ(results, (std::vector<bool>{c.outcome}));
            EXPECT_EQ(svc.stats().rewardsForfeited, c.outcome ? 0 : 1);
        } else {
            EXPECT_EQ(interstitials, 1) << "an interstitial's completion runs once however it closes";
        }
    }
}

TEST(AdCardViewTest, CountdownShowsWholeSecondsRoundedUp) {
    // Rounding up keeps the number at 1 until the countdown is really over: 4.2 gives 5, 0.01
    // gives 1 and 0 gives 0. A text without {s} comes back unchanged.
    EXPECT_EQ(rb::AdCardView::CountdownText("Reward in {s}", 5), "Reward in 5");
    EXPECT_EQ(rb::AdCardView::CountdownText("Reward in {s}", 4.2f), "Reward in 5");
    EXPECT_EQ(rb::AdCardView::CountdownText("{s} s", 0.01f), "1 s");
    EXPECT_EQ(rb::AdCardView::CountdownText("{s} s", 0), "0 s");
    EXPECT_EQ(rb::AdCardView::CountdownText("Closing", 3), "Closing");
}

TEST_F(AdServiceTest, RewardOutcomeIsTheOneSetWhenTheAdvertStarted) {
    bool rewarded = false;
    ads.ShowRewarded([&](bool r) { rewarded = r; });
    // Changed while the card is up; the callback still gets true, since the outcome was fixed by
    // the request. The test relies on rewardEarned being true by default.
    ads.config.rewardEarned = false;
    Frames(4);
    EXPECT_TRUE(rewarded);
}

TEST(AdOptionTest, TextOptionsSetTheConfigOrNameWhatIsWrong) {
    struct Case {
        const char* key;
        const char* value;
        bool ok;
        const char* errorPart;
    };
    // The failing rows cover an unknown word, a negative time, trailing characters after a number,
    // a fraction where a whole count is needed, and an unknown key. The message must quote the
    // offending key or value.
    const std::vector<Case> cases = {
        {"interstitial", "none", true, ""},
        {"interstitial", "show", true, ""},
        {"rewarded", "unready", true, ""},
        {"reward", "declined", true, ""},
        {"seconds", "3.5", true, ""},
        {"firstWithout", "0", true, ""},
        {"autoclose", "off", true, ""},
        {"interval", "12", true, ""},
        {"interstitial", "sometimes", false, "\"interstitial\": \"sometimes\""},
        {"seconds", "-1", false, "\"seconds\": \"-1\""},
        {"seconds", "3s", false, "\"3s\""},
        {"firstWithout", "1.5", false, "\"firstWithout\""},
        {"banner", "on", false, "unknown advert option \"banner\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A new config for each row, so no option builds on an earlier one.
        rb::AdConfig config;
        std::string error;
        EXPECT_EQ(rb::ApplyAdOption(config, c.key, c.value, error), c.ok);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    // Here the options add up in one config. The single "seconds" option sets the length of both
    // kinds of advert, so 3.5 shows up in two fields.
    rb::AdConfig config;
    std::string error;
    ASSERT_TRUE(rb::ApplyAdOption(config, "interstitial", "none", error));
    ASSERT_TRUE(rb::ApplyAdOption(config, "reward", "declined", error));
    ASSERT_TRUE(rb::ApplyAdOption(config, "seconds", "3.5", error));
    EXPECT_EQ(config.interstitialMode, rb::InterstitialMode::None);
    EXPECT_FALSE(config.rewardEarned);
    EXPECT_FLOAT_EQ(config.interstitialSeconds, 3.5f);
    EXPECT_FLOAT_EQ(config.rewardedSeconds, 3.5f);
    ASSERT_FALSE(rb::ApplyAdOption(config, "seconds", "x", error));
    EXPECT_FLOAT_EQ(config.interstitialSeconds, 3.5f) << "a bad value changes nothing";
}

}  // namespace
