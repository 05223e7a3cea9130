#include "game/board/StatsManager.h"

#include "game/levels/DataStrings.h"
#include "store/Settings.h"

void StatsManager::Awake() {
    RegisterInstance(this);
    _ExtraSteps = rb::Settings::Current().GetInt(DataStrings::_ExtraSteps, 0);
}
