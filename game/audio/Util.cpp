/*
 * Passes the haptic kind on as its enum number, so renumbering HapticTypes changes the request.
 */
#include "game/audio/Util.h"

#include "services/Haptics.h"

void Util::Vibrate(HapticTypes type) {
    rb::Haptics::Play(static_cast<int>(type));
}
