#include "game/audio/SoundManager.h"

#include "game/audio/Util.h"
#include "game/levels/DataStrings.h"
#include "store/Settings.h"

void SoundManager::Start() {
    SetVibration();
}

void SoundManager::SetVibration() {
    const int saved = rb::Settings::Current().GetInt(DataStrings::_Vibrations, 1);
    if (_VibratibeMuteObj) _VibratibeMuteObj->SetActive(saved == 0);
    _Vibration = saved != 0;
}

void SoundManager::PlayVibration(HapticTypes type) {
    if (_Vibration) Util::Vibrate(type);
}
