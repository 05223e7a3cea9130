#pragma once
// The scenery around the board follows the level: consecutive levels form groups, and each group
// has its own environment (ground, sky, light and props), fog and path. Three managers share one
// selection rule (LevelGroups::GetGroupIndex): the 0-based level number modulo the total of the
// groups' level counts picks the group whose running sum first exceeds it, so the groups cycle;
// a non-zero _ForceGroup picks that group on every level instead (for testing a look).
//
// Each manager sums its groups' level counts when it starts; SetUpEnv applies the selected group:
// EnvManager and PathManager instantiate their group's template at the world origin, FogManager
// activates its group's fog object, which is already in the scene. The scene calls SetUpEnv once
// the level sequencer has set the external level and the managers have started (SceneryDirector).
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"

class LevelDetailScript;

namespace LevelGroups {

// The group of 0-based level `currentLevel` among groups of `counts` levels each (0 when none fits).
int GetGroupIndex(const std::vector<int>& counts, int currentLevel);
// The group SetUpEnv applies: `forceGroup` when it is not 0, else the group of `externalLevel`.
int Select(const std::vector<int>& counts, int forceGroup, int externalLevel);
// Select for the current external level, or -1 (logged, naming `manager`) when there are no
// groups or `forceGroup` is not one of them.
int Chosen(const char* manager, const std::vector<int>& counts, int forceGroup);

}  // namespace LevelGroups

// What the three managers share: the forced group, the total of their groups' level counts
// (summed when the manager starts), the group of a level and the group SetUpEnv applies. The
// manager names its group list with `groups()`; each group has a `_LevelsCount`.
template <class Owner>
class LevelGroupManager : public rb::Behaviour, public rb::SingleInstance<Owner> {
  public:
    int _ForceGroup = 0;

    void Awake() override { this->RegisterInstance(static_cast<Owner*>(this)); }
    void Start() override {
        totalLevels = 0;
        for (int c : Counts()) totalLevels += c;
    }
    int totalLevelsCount() const { return totalLevels; }
    int GetGroupIndex(int currentLevel) const { return LevelGroups::GetGroupIndex(Counts(), currentLevel); }

  protected:
    // The group SetUpEnv applies, or null (logged) when the list cannot give one.
    const auto* ChosenGroup(const char* manager) const {
        const int i = LevelGroups::Chosen(manager, Counts(), _ForceGroup);
        return i < 0 ? nullptr : &Groups()[static_cast<size_t>(i)];
    }

  private:
    const auto& Groups() const { return static_cast<const Owner&>(*this).groups(); }
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (const auto& g : Groups()) counts.push_back(g._LevelsCount);
        return counts;
    }
    int totalLevels = 0;
};

class EnvManager : public rb::Script<EnvManager, LevelGroupManager<EnvManager>> {
  public:
    struct EnvGroup {
        int _LevelsCount = 0;
        rb::GameObject* _Env = nullptr;
    };
    std::vector<EnvGroup> _EnvGroups;

    void SetUpEnv();
    // The copy SetUpEnv made, or null.
    rb::GameObject* spawned() const { return copy.get(); }
    const std::vector<EnvGroup>& groups() const { return _EnvGroups; }

  private:
    [[maybe_unused]] LevelDetailScript* level = nullptr;
    rb::Ref<rb::GameObject> copy;
};

class FogManager : public rb::Script<FogManager, LevelGroupManager<FogManager>> {
  public:
    struct FogGroup {
        int _LevelsCount = 0;
        rb::GameObject* _Fog = nullptr;
    };
    std::vector<FogGroup> _EnvGroups;

    void SetUpEnv();
    const std::vector<FogGroup>& groups() const { return _EnvGroups; }

  private:
    [[maybe_unused]] LevelDetailScript* level = nullptr;
};

class PathManager : public rb::Script<PathManager, LevelGroupManager<PathManager>> {
  public:
    struct PathGroup {
        int _LevelsCount = 0;
        rb::GameObject* _Path = nullptr;
    };
    std::vector<PathGroup> _PathGroups;

    void SetUpEnv();
    rb::GameObject* spawned() const { return copy.get(); }
    const std::vector<PathGroup>& groups() const { return _PathGroups; }

  private:
    [[maybe_unused]] LevelDetailScript* level = nullptr;
    rb::Ref<rb::GameObject> copy;
};
