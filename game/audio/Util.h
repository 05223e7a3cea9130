#pragma once
// Util: small class-wide helpers. Vibrate plays one haptic of the given kind through the platform's
// haptics layer; it does not look at the vibration setting (SoundManager::PlayVibration does).
#include "game/audio/HapticTypes.h"

class Util {
  public:
    static void Vibrate(HapticTypes type);
};
