#pragma once
// The haptics layer: what each haptic kind feels like, and playing it. Kinds are the game's haptic
// types by number (0 Selection, 1 Success, 2 Warning, 3 Failure, 4 LightImpact, 5 MediumImpact,
// 6 HeavyImpact). Each kind is a waveform: segments of a duration in milliseconds and an amplitude
// (0 to 255, 0 = off), played once. The platform that plays it is a backend: on the web
// navigator.vibrate with the on/off pattern; with no backend (the desktop, tests) a log line at
// debug level. Besides the kinds: a one-shot vibration of a duration and an amplitude (the phone's
// vibrator driven directly), and the iOS system haptics that an iPhone plays for each kind.
// Haptics does not look at the vibration setting: its callers do.
#include <functional>
#include <string>
#include <vector>

namespace rb {

// The system haptics of iOS: selection, impact (light, medium, heavy) and notification feedback.
enum class IosHaptic {
    Selection,
    ImpactLight,
    ImpactMedium,
    ImpactHeavy,
    NotificationSuccess,
    NotificationWarning,
    NotificationError
};

// A one-shot vibration as asked for: its length in milliseconds and its strength (1 to 255, or
// kDefaultAmplitude for the device's own fixed strength).
struct HapticOneShot {
    int ms;
    int amplitude;
    bool operator==(const HapticOneShot&) const = default;
};

struct HapticSegment {
    int ms;
    int amplitude;
    bool operator==(const HapticSegment&) const = default;
};

class Haptics {
  public:
    static constexpr int kSelection = 0, kSuccess = 1, kWarning = 2, kFailure = 3, kLightImpact = 4,
                         kMediumImpact = 5, kHeavyImpact = 6;

    // Plays the kind once; an unknown kind is logged and ignored.
    static void Play(int kind);

    // The waveform of a kind; empty for an unknown kind.
    static const std::vector<HapticSegment>& Waveform(int kind);
    // The waveform as alternating vibrate and pause durations in milliseconds, starting with a
    // vibration (the form navigator.vibrate takes). Amplitudes are lost.
    static std::vector<int> VibratePattern(int kind);
    static const char* KindName(int kind);

    // A one-shot vibration of `ms` milliseconds (limited to 0 .. kMaxOneShotMs) at `amplitude`; the
    // backend gets the pattern {ms}. kDefaultAmplitude: the device's fixed strength.
    static constexpr int kDefaultAmplitude = -1;
    static constexpr int kMaxOneShotMs = 5000;
    static void OneShot(long long ms, int amplitude);
    // An iOS system haptic (an iPhone build hands it to the system; elsewhere a log line).
    static void PlayIos(IosHaptic haptic);
    static const char* IosName(IosHaptic haptic);

    using Backend = std::function<void(const std::vector<int>& pattern)>;
    // Replaces the log line with a real vibration; an empty backend restores the log line.
    static void SetBackend(Backend backend);

    // The kinds played lately, in order (at least the last 256), and how many since the start (or
    // the last reset).
    static const std::vector<int>& Played();
    static size_t PlayedCount();
    static const std::vector<HapticOneShot>& PlayedOneShots();
    static const std::vector<IosHaptic>& PlayedIos();
    static void ResetForTests();
};

}  // namespace rb
