#include "game/audio/Vibrator.h"

#include "services/Haptics.h"
#include "services/PlatformInfo.h"

void Vibrator::Start() {
    // Every platform the game runs on has a haptics layer to take one-shots (on the desktop it is
    // the log); the lookup is kept so that a vibration never runs before the component starts.
    vibratorService = true;
}

int Vibrator::getSDKInt() {
    return rb::PlatformInfo::AndroidSdkInt();
}

void Vibrator::Vibrate(const VibrationValues& values) {
    if (!vibratorService) return;
    const int sdk = getSDKInt();
    if (sdk >= 0 && sdk < kAmplitudeApiLevel)
        rb::Haptics::OneShot(values.duration, rb::Haptics::kDefaultAmplitude);
    else
        rb::Haptics::OneShot(values.duration, values.amplitude);
}
