#pragma once
// SoundManager: the game's audio owner and the gate for haptic feedback. It applies the saved
// vibration setting when it starts and passes haptic requests on only while vibration is on.
#include "core/Core.h"
#include "game/audio/HapticTypes.h"
#include "routine/Behaviour.h"

class SoundManager : public rb::Script<SoundManager>, public rb::SingleInstance<SoundManager> {
  public:
    // Shown while vibration is off.
    rb::GameObject* _VibratibeMuteObj = nullptr;
    bool _Vibration = false;

    void Awake() override { RegisterInstance(this); }
    void Start() override;

    // A haptic of the given kind, only while vibration is on.
    void PlayVibration(HapticTypes type);

  private:
    void SetVibration();
};
