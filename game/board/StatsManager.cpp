/*
 * On waking, publishes the shared instance and loads the saved extra-step stock.
 */
#include "game/board/StatsManager.h"

#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "store/Settings.h"

void StatsManager::Awake() {
    RegisterInstance(this);
    _ExtraSteps = ReadSavedCounter(DataStrings::_ExtraSteps, 0);
}
