/*
 * Runs one advert card at a time, from request to completion. A request is either refused, and its
 * callback runs at once, or Open fills the card and sets a deadline while the callback is kept.
 * OnRoutines counts down to that deadline, then finishes the card or lets it be closed; Close and
 * Dismiss finish it from outside. All three go through Finish, which clears the card, updates the
 * counters and runs the callback last. A scene unload bypasses Finish and drops the callback.
 */
#include "services/AdService.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Log.h"

namespace rb {
namespace {
constexpr const char* kLog = "ads";

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", s);
    return buf;
}

bool ParseSeconds(std::string_view text, float& out) {
    std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // strtod accepts "inf" and "nan" without setting errno, so finiteness is tested apart; the end
    // check refuses trailing text such as "5s".
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0 || v > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseCount(std::string_view text, int& out) {
    std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // In base 10, "3.5" and "0x10" stop before the end of the text and are refused. The upper
    // limit keeps the cast to int in range.
    if (errno != 0 || end != s.c_str() + s.size() || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

template <class T>
bool Choose(std::string_view value, std::string_view a, std::string_view b, T valueA, T valueB, T& out) {
    if (value == a) {
        out = valueA;
        return true;
    }
    if (value == b) {
        out = valueB;
        return true;
    }
    return false;
}
}  // namespace

bool ApplyAdOption(AdConfig& config, std::string_view key, std::string_view value, std::string& error) {
    AdConfig c = config;
    bool ok = false;
    std::string expected;
    if (key == "interstitial") {
        ok =
            Choose(value, "none", "show", InterstitialMode::None, InterstitialMode::Show, c.interstitialMode);
        expected = "none or show";
    } else if (key == "rewarded") {
        ok = Choose(value, "ready", "unready", true, false, c.rewardedReady);
        expected = "ready or unready";
    } else if (key == "reward") {
        ok = Choose(value, "earned", "declined", true, false, c.rewardEarned);
        expected = "earned or declined";
    } else if (key == "autoclose") {
        ok = Choose(value, "on", "off", true, false, c.autoClose);
        expected = "on or off";
    } else if (key == "seconds") {
        ok = ParseSeconds(value, c.interstitialSeconds);
        c.rewardedSeconds = c.interstitialSeconds;
        expected = "a number of seconds, 0 or more";
    } else if (key == "interstitialSeconds") {
        ok = ParseSeconds(value, c.interstitialSeconds);
        expected = "a number of seconds, 0 or more";
    } else if (key == "rewardedSeconds") {
        ok = ParseSeconds(value, c.rewardedSeconds);
        expected = "a number of seconds, 0 or more";
    } else if (key == "interval") {
        ok = ParseSeconds(value, c.interstitialMinIntervalSeconds);
        expected = "a number of seconds, 0 or more";
    } else if (key == "firstWithout") {
        ok = ParseCount(value, c.interstitialFirstRequestsWithout);
        expected = "a whole number, 0 or more";
    } else {
        error = "unknown advert option \"" + std::string(key) +
                "\" (known: interstitial, rewarded, reward, autoclose, seconds, interstitialSeconds, "
                "rewardedSeconds, interval, firstWithout)";
        return false;
    }
    if (!ok) {
        error =
            "advert option \"" + std::string(key) + "\": \"" + std::string(value) + "\" is not " + expected;
        return false;
    }
    config = c;
    return true;
}

double AdService::Now() const {
    const TimeState& clock = Engine::Current().Clock();
    // The clock is the one fixed when the card opened, so changing countScaledTime while a card is
    // up does not measure its deadline on another clock.
    return cardScaled ? clock.time : clock.unscaledTime;
}

void AdService::Open(AdKind kind, float seconds) {
    // Must come before Now(), which picks its clock by this flag.
    cardScaled = config.countScaledTime;
    card.kind = kind;
    card.duration = std::max(0.0f, seconds);
    card.secondsLeft = card.duration;
    card.closeAvailable = false;
    cardDeadline = Now() + card.duration;
}

void AdService::ShowInterstitial(std::function<void()> onDone) {
    // The number includes this request: with interstitialFirstRequestsWithout at 3, requests 1 to
    // 3 are refused and the fourth is the first that can show.
    const int request = ++counts.interstitialRequests;
    const TimeState& clock = Engine::Current().Clock();
    // Now() is not used here, because its flag still belongs to the last card, not to the one
    // about to open.
    const double now = config.countScaledTime ? clock.time : clock.unscaledTime;
    std::string skip;
    // The first reason that holds is the one logged. anyInterstitialClosed is needed because 0 is
    // also a possible closing time. With a 45 s interval and a close at 100 s, a request at 130 s
    // is refused and one at 145 s may show.
    if (config.interstitialMode == InterstitialMode::None)
        skip = "interstitials are off";
    else if (request <= config.interstitialFirstRequestsWithout)
        skip = "request " + std::to_string(request) + " of the first " +
               std::to_string(config.interstitialFirstRequestsWithout) + " shows none";
    else if (IsShowing())
        skip = "an advert is already on screen";
    else if (anyInterstitialClosed && now - lastInterstitialClosed < config.interstitialMinIntervalSeconds)
        skip = "the last one closed " + Seconds(now - lastInterstitialClosed) + " ago";
    if (!skip.empty()) {
        Log::Info(kLog, "interstitial not shown: " + skip);
        ++counts.interstitialCompletions;
        if (onDone) onDone();
        return;
    }
    ++counts.interstitialsShown;
    Open(AdKind::Interstitial, config.interstitialSeconds);
    pendingInterstitial = std::move(onDone);
    Log::Info(kLog, "interstitial shown for " + Seconds(card.duration));
}

void AdService::ShowRewarded(std::function<void(bool)> onDone) {
    ++counts.rewardedRequests;
    if (!IsRewardedReady()) {
        Log::Warning(kLog, IsShowing() ? "rewarded advert asked for while an advert is on screen: not earned"
                                       : "rewarded advert asked for while none is ready: not earned");
        if (onDone) onDone(false);
        return;
    }
    ++counts.rewardedShown;
    Open(AdKind::Rewarded, config.rewardedSeconds);
    pendingRewarded = std::move(onDone);
    // The outcome is fixed now, so a later change to config.rewardEarned affects only later
    // adverts.
    pendingReward = config.rewardEarned;
    Log::Info(kLog, "rewarded advert shown for " + Seconds(card.duration) +
                        (pendingReward ? " (reward earned)" : " (reward declined)"));
}

bool AdService::IsRewardedReady() const {
    return config.rewardedReady && !IsShowing();
}

bool AdService::Close() {
    if (!IsShowing() || !card.closeAvailable) return false;
    Finish();
    return true;
}

bool AdService::Dismiss() {
    if (!IsShowing()) return false;
    // This goes by the flag that OnRoutines sets, not by the clock, so a press after the deadline
    // but before the next OnRoutines still counts as early.
    const bool early = !card.closeAvailable;
    if (early)
        Log::Info(kLog, card.kind == AdKind::Rewarded ? "rewarded advert closed early: reward forfeited"
                                                      : "interstitial closed early");
    Finish(early && card.kind == AdKind::Rewarded);
    return true;
}

void AdService::Finish(bool forfeit) {
    // The state is cleared before the completion runs, so that it may ask for the next advert.
    const AdKind kind = card.kind;
    card = AdCard{};
    if (kind == AdKind::Interstitial) {
        // Moved to a local because the callback may store a new one in the member while it runs.
        // The member is then emptied by hand, as a moved-from std::function has no specified
        // content.
        auto done = std::move(pendingInterstitial);
        pendingInterstitial = nullptr;
        anyInterstitialClosed = true;
        lastInterstitialClosed = Now();
        ++counts.interstitialCompletions;
        Log::Info(kLog, "interstitial closed");
        if (done) done();
    } else if (kind == AdKind::Rewarded) {
        auto done = std::move(pendingRewarded);
        pendingRewarded = nullptr;
        const bool rewarded = pendingReward && !forfeit;
        if (rewarded) ++counts.rewardsEarned;
        if (forfeit) ++counts.rewardsForfeited;
        Log::Info(kLog,
                  rewarded ? "rewarded advert closed: reward earned" : "rewarded advert closed: no reward");
        if (done) done(rewarded);
    }
}

void AdService::OnRoutines() {
    if (!IsShowing()) return;
    const double now = Now();
    // Worked out from the deadline instead of by subtracting frame times, so rounding does not
    // build up: a 5 s card opened at 10 s has 1.5 s left at 13.5 s.
    card.secondsLeft = static_cast<float>(std::max(0.0, cardDeadline - now));
    if (now < cardDeadline) return;
    card.secondsLeft = 0;
    card.closeAvailable = true;
    // This stays the last step, because the completion may have opened a new card that must not be
    // changed here. Without autoClose the card waits at 0 for Close or Dismiss.
    if (config.autoClose) Finish();
}

void AdService::OnSceneUnload(Scene& /*scene*/) {
    if (!IsShowing()) return;
    const bool interstitial = card.kind == AdKind::Interstitial;
    if (interstitial) {
        // The pacing interval starts from this close as well, though no completion is counted for
        // it.
        anyInterstitialClosed = true;
        lastInterstitialClosed = Now();
    }
    card = AdCard{};
    pendingInterstitial = nullptr;
    pendingRewarded = nullptr;
    ++counts.completionsDropped;
    Log::Warning(kLog, std::string(interstitial ? "interstitial" : "rewarded advert") +
                           " on screen while the scene unloads: closed, and its completion is dropped");
}

}  // namespace rb
