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

}  // namespace LevelGroups

class EnvManager : public rb::Script<EnvManager>, public rb::SingleInstance<EnvManager> {
  public:
    struct EnvGroup {
        int _LevelsCount = 0;
        rb::GameObject* _Env = nullptr;
    };
    int _ForceGroup = 0;
    std::vector<EnvGroup> _EnvGroups;

    void Awake() override { RegisterInstance(this); }
    void Start() override;
    void SetUpEnv();
    int totalLevelsCount() const { return totalLevels; }
    // The copy SetUpEnv made, or null.
    rb::GameObject* spawned() const { return copy.get(); }
    int GetGroupIndex(int currentLevel) const;

  private:
    [[maybe_unused]] LevelDetailScript* level = nullptr;
    int totalLevels = 0;
    rb::Ref<rb::GameObject> copy;
};

class FogManager : public rb::Script<FogManager>, public rb::SingleInstance<FogManager> {
  public:
    struct FogGroup {
        int _LevelsCount = 0;
        rb::GameObject* _Fog = nullptr;
    };
    int _ForceGroup = 0;
    std::vector<FogGroup> _EnvGroups;

    void Awake() override { RegisterInstance(this); }
    void Start() override;
    void SetUpEnv();
    int totalLevelsCount() const { return totalLevels; }
    int GetGroupIndex(int currentLevel) const;

  private:
    [[maybe_unused]] LevelDetailScript* level = nullptr;
    int totalLevels = 0;
};

class PathManager : public rb::Script<PathManager>, public rb::SingleInstance<PathManager> {
  public:
    struct PathGroup {
        int _LevelsCount = 0;
        rb::GameObject* _Path = nullptr;
    };
    int _ForceGroup = 0;
    std::vector<PathGroup> _PathGroups;

    void Awake() override { RegisterInstance(this); }
    void Start() override;
    void SetUpEnv();
    int totalLevelsCount() const { return totalLevels; }
    rb::GameObject* spawned() const { return copy.get(); }
    int GetGroupIndex(int currentLevel) const;

  private:
    [[maybe_unused]] LevelDetailScript* level = nullptr;
    int totalLevels = 0;
    rb::Ref<rb::GameObject> copy;
};
