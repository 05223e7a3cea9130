#pragma once
// Vibrator: drives the phone's vibrator directly with one-shot vibrations of a set length and
// strength, for the game's own touch feedback (the haptic kinds go through Util::Vibrate instead).
// Two presets come from the scene data: _CarTouchVibration, a short tick when the rope's free end
// reaches a pole it can join, and _CrossingVibration, a firmer buzz when a shop upgrade is bought.
// Callers go through SoundManager::PlayVibration(values), which passes them on only while
// vibration is switched on; Vibrator itself never looks at the setting.
//
// On Android below API level 26 the vibrator has no strength control: the length alone is played.
// Other platforms hand the one-shot to their haptics layer (the web vibrates for the length, the
// desktop writes a debug log line).
#include <cstdint>

#include "core/Core.h"
#include "routine/Behaviour.h"

struct VibrationValues {
    // Milliseconds.
    int64_t duration = 0;
    // The strength passed to the vibrator unchanged: 1 to 255, or -1 for the device's default.
    int32_t amplitude = 0;
};

class Vibrator : public rb::Script<Vibrator>, public rb::SingleInstance<Vibrator> {
  public:
    // The first API level whose vibrator takes a strength.
    static constexpr int kAmplitudeApiLevel = 26;

    VibrationValues _CarTouchVibration;
    VibrationValues _CrossingVibration;

    void Awake() override { RegisterInstance(this); }
    // Looks up the platform's vibrator once; every later Vibrate reuses it.
    void Start() override;

    // One one-shot vibration of values.duration milliseconds at values.amplitude.
    void Vibrate(const VibrationValues& values);

    // Whether Start found a vibrator (tests).
    bool HasVibratorService() const { return vibratorService; }

  private:
    // The Android API level, read afresh on every call; -1 when not running on Android.
    static int getSDKInt();

    bool vibratorService = false;
};
