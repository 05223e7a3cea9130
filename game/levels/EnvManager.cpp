#include "game/levels/EnvManager.h"

#include <string>

#include "game/common/Shortcuts.h"
#include "game/levels/LevelManager.h"

namespace LevelGroups {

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
    return forceGroup != 0 ? forceGroup : GetGroupIndex(counts, externalLevel - 1);
}

}  // namespace LevelGroups

namespace {

using Shortcuts::ExternalLevel;

template <class Group>
std::vector<int> Counts(const std::vector<Group>& groups) {
    std::vector<int> counts;
    for (const Group& g : groups) counts.push_back(g._LevelsCount);
    return counts;
}

int Sum(const std::vector<int>& counts) {
    int total = 0;
    for (int c : counts) total += c;
    return total;
}

// The group to apply, or -1 (logged) when the list cannot give one.
template <class Group>
int Chosen(const char* manager, const std::vector<Group>& groups, int forceGroup) {
    if (groups.empty()) {
        rb::Log::Error("levels", std::string(manager) + ": no groups to choose from");
        return -1;
    }
    const int index = LevelGroups::Select(Counts(groups), forceGroup, ExternalLevel());
    if (index < 0 || index >= static_cast<int>(groups.size())) {
        rb::Log::Error("levels", std::string(manager) + ": _ForceGroup " + std::to_string(forceGroup) +
                                     " is not one of the " + std::to_string(groups.size()) + " groups");
        return -1;
    }
    return index;
}

rb::GameObject* SpawnAtOrigin(rb::GameObject& self, rb::GameObject* templ) {
    if (!templ) return nullptr;
    rb::GameObject& copy = self.scene().Instantiate(*templ, rb::Vec3{}, rb::Quat::Identity());
    copy.SetActive(true);
    return &copy;
}

}  // namespace

void EnvManager::Start() {
    totalLevels = Sum(Counts(_EnvGroups));
}

int EnvManager::GetGroupIndex(int currentLevel) const {
    return LevelGroups::GetGroupIndex(Counts(_EnvGroups), currentLevel);
}

void EnvManager::SetUpEnv() {
    const int i = Chosen("EnvManager", _EnvGroups, _ForceGroup);
    if (i < 0) return;
    copy = rb::Ref<rb::GameObject>(SpawnAtOrigin(gameObject(), _EnvGroups[static_cast<size_t>(i)]._Env));
}

void FogManager::Start() {
    totalLevels = Sum(Counts(_EnvGroups));
}

int FogManager::GetGroupIndex(int currentLevel) const {
    return LevelGroups::GetGroupIndex(Counts(_EnvGroups), currentLevel);
}

void FogManager::SetUpEnv() {
    const int i = Chosen("FogManager", _EnvGroups, _ForceGroup);
    if (i < 0) return;
    if (rb::GameObject* fog = _EnvGroups[static_cast<size_t>(i)]._Fog) fog->SetActive(true);
}

void PathManager::Start() {
    totalLevels = Sum(Counts(_PathGroups));
}

int PathManager::GetGroupIndex(int currentLevel) const {
    return LevelGroups::GetGroupIndex(Counts(_PathGroups), currentLevel);
}

void PathManager::SetUpEnv() {
    const int i = Chosen("PathManager", _PathGroups, _ForceGroup);
    if (i < 0) return;
    copy = rb::Ref<rb::GameObject>(SpawnAtOrigin(gameObject(), _PathGroups[static_cast<size_t>(i)]._Path));
}
