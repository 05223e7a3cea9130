#pragma once
// StatsManager: keeps the player's stock of extra steps in memory, loaded from the saved value when
// it wakes. The HUD spends and grants steps and keeps this value equal to the saved one.
#include "core/Core.h"
#include "routine/Behaviour.h"

class StatsManager : public rb::Script<StatsManager>, public rb::SingleInstance<StatsManager> {
  public:
    int _WinStreakForFirstExtraStep = 3;
    int _WinStreakForExtraSteps = 5;
    int _ExtraSteps = 0;

    void Awake() override;
};
