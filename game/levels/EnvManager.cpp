/*
 * Chooses the scenery of a level and puts it in the scene. SetUpEnv asks ChosenGroup, which goes
 * through LevelGroups::Chosen and Select to GetGroupIndex, and then spawns a copy or activates an
 * object. When no group can be chosen, the error is logged and the scene stays as it is.
 */
#include "game/levels/EnvManager.h"

#include <string>

#include "game/common/Shortcuts.h"
#include "game/levels/LevelManager.h"

namespace LevelGroups {

// Example with counts {3, 2}: level 4 is past the sum 3 but below 5, giving group 1; level 5 wraps
// to group 0.
int GetGroupIndex(const std::vector<int>& counts, int currentLevel) {
    int total = 0;
    for (int c : counts) total += c;
    int m = total == 0 ? currentLevel : currentLevel % total;
    // A non-zero multiple of the total falls through to group 0, as position 0 does.
    if (m == 0 && currentLevel != 0) m = total;
    int sum = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        sum += counts[i];
        if (m < sum) return static_cast<int>(i);
    }
    return 0;
}

int Select(const std::vector<int>& counts, int forceGroup, int externalLevel) {
    // The external level counts from 1, GetGroupIndex from 0.
    return forceGroup != 0 ? forceGroup : GetGroupIndex(counts, externalLevel - 1);
}

int Chosen(const char* manager, const std::vector<int>& counts, int forceGroup) {
    if (counts.empty()) {
        rb::Log::Error("levels", std::string(manager) + ": no groups to choose from");
        return -1;
    }
    const int index = Select(counts, forceGroup, Shortcuts::ExternalLevel());
    // ChosenGroup indexes the group list with this value, and a forced one comes unchecked from
    // _ForceGroup.
    if (index < 0 || index >= static_cast<int>(counts.size())) {
        rb::Log::Error("levels", std::string(manager) + ": _ForceGroup " + std::to_string(forceGroup) +
                                     " is not one of the " + std::to_string(counts.size()) + " groups");
        return -1;
    }
    return index;
}

}  // namespace LevelGroups

namespace {

rb::GameObject* SpawnAtOrigin(rb::GameObject& self, rb::GameObject* templ) {
    if (!templ) return nullptr;
    rb::GameObject& copy = self.scene().Instantiate(*templ, rb::Vec3{}, rb::Quat::Identity());
    // Switched on here, so the template itself may be inactive.
    copy.SetActive(true);
    return &copy;
}

}  // namespace

void EnvManager::SetUpEnv() {
    if (const EnvGroup* g = ChosenGroup("EnvManager"))
        copy = rb::Ref<rb::GameObject>(SpawnAtOrigin(gameObject(), g->_Env));
}

void FogManager::SetUpEnv() {
    if (const FogGroup* g = ChosenGroup("FogManager"); g && g->_Fog) g->_Fog->SetActive(true);
}

void PathManager::SetUpEnv() {
    if (const PathGroup* g = ChosenGroup("PathManager"))
        copy = rb::Ref<rb::GameObject>(SpawnAtOrigin(gameObject(), g->_Path));
}
