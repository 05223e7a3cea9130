#pragma once
// Stand-in for the publisher's advert SDK: interstitial and rewarded adverts, shown as an in-game
// advert card with a countdown and a close button.
//
//   rb::AdService::Get().ShowInterstitial([] { StartLevel(); });
//   if (ads.IsRewardedReady()) ads.ShowRewarded([](bool rewarded) { if (rewarded) Undo(); });
//
// Interstitials are paced the way the real SDK paces them: none while interstitials are off, none
// for the first few requests of a run, and none until some time has passed since the last one
// closed. Whatever happens, the completion of an interstitial request runs exactly once: at once
// when no advert is shown, otherwise when the advert closes. A rewarded advert reports whether the
// reward was earned; asked for while none is ready, it reports "not earned" at once.
//
// The card counts down on the engine's clock: unscaled by default, since an advert runs in real
// time even over a game paused with a small time scale (countScaledTime makes it count game time).
// With autoClose (the default) a card closes itself when its time is up; otherwise the close button
// becomes available then and the UI calls Close(). The player may close a card early (Dismiss):
// an interstitial then simply ends, a rewarded advert ends without its reward. If the scene
// unloads while a card is shown, the card goes and its completion is dropped (what it would have
// touched is gone with the scene); a log line says so.
//
// One AdService per engine: its settings, pacing and counters live as long as the engine.
#include <functional>
#include <string>
#include <string_view>

#include "core/Engine.h"

namespace rb {

enum class InterstitialMode { None, Show };
enum class AdKind { None, Interstitial, Rewarded };

struct AdConfig {
    InterstitialMode interstitialMode = InterstitialMode::Show;
    // The first requests of a run show nothing (a new player sees a few levels without adverts).
    int interstitialFirstRequestsWithout = 3;
    // Seconds from the close of one interstitial before another is due.
    float interstitialMinIntervalSeconds = 45;
    float interstitialSeconds = 5;
    bool rewardedReady = true;
    bool rewardEarned = true;
    float rewardedSeconds = 5;
    bool autoClose = true;
    bool countScaledTime = false;
};

// Sets one option from text (the headless runner's advert switches). Keys and values:
//   interstitial=none|show   rewarded=ready|unready   reward=earned|declined   autoclose=on|off
//   seconds=S (both kinds)   interstitialSeconds=S   rewardedSeconds=S   interval=S   firstWithout=N
// False with `error` naming the option and the bad value; the config is then unchanged.
bool ApplyAdOption(AdConfig& config, std::string_view key, std::string_view value, std::string& error);

// What the renderer draws while an advert is on screen.
struct AdCard {
    AdKind kind = AdKind::None;
    float duration = 0;
    float secondsLeft = 0;
    bool closeAvailable = false;
    bool showing() const { return kind != AdKind::None; }
};

struct AdStats {
    int interstitialRequests = 0;
    int interstitialsShown = 0;
    int interstitialCompletions = 0;
    int rewardedRequests = 0;
    int rewardedShown = 0;
    int rewardsEarned = 0;
    int rewardsForfeited = 0;
    int completionsDropped = 0;
};

class AdService final : public EngineSystem {
  public:
    static AdService& Get() { return Engine::Current().GetSystem<AdService>(); }

    AdConfig config;

    void ShowInterstitial(std::function<void()> onDone);
    void ShowRewarded(std::function<void(bool rewarded)> onDone);
    bool IsRewardedReady() const;

    const AdCard& Card() const { return card; }
    bool IsShowing() const { return card.showing(); }
    // Closes the card once its countdown is over and runs its completion (a rewarded advert gives
    // the reward the SDK decided). False when no card is shown or the countdown is not over yet.
    bool Close();
    // The card's close button, which the player may press at any time: after the countdown it is
    // Close(); before it, an interstitial closes early (its completion still runs once) and a
    // rewarded advert closes with its reward forfeited. False when no card is shown.
    bool Dismiss();

    const AdStats& stats() const { return counts; }

    int Order() const override { return 50; }
    void OnRoutines() override;
    void OnSceneUnload(Scene& scene) override;

  private:
    double Now() const;
    void Open(AdKind kind, float seconds);
    void Finish(bool forfeit = false);

    AdCard card;
    AdStats counts;
    std::function<void()> pendingInterstitial;
    std::function<void(bool)> pendingRewarded;
    bool pendingReward = false;
    bool cardScaled = false;
    double cardDeadline = 0;
    bool anyInterstitialClosed = false;
    double lastInterstitialClosed = 0;
};

}  // namespace rb
