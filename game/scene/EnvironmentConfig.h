#pragma once
// EnvironmentConfig: data/environments.json, the look of each level group and which levels use it.
//   "Camera":      {"fieldOfView": 32}               the lens the board is shown with
//   "Scenery":     {"viewBottom": 0.16, "viewTop": 0.75}   where props may stand on screen
//   "EnvManager":  {"_ForceGroup": 0, "_EnvGroups":  [{"_LevelsCount": 5, "_Env": "Meadow"}, ...]}
//   "FogManager":  {"_ForceGroup": 0, "_EnvGroups":  [{"_LevelsCount": 5, "_Fog": "Meadow"}, ...]}
//   "PathManager": {"_ForceGroup": 0, "_PathGroups": [{"_LevelsCount": 5, "_Path": "Meadow"}, ...]}
//   "Environments": {"Meadow": {"EnvironmentLook": {...}, "props": [{"kind": "RoundTree", ...}]}}
//   "Fogs":  {"Meadow": {"FogLook": {...}}}
//   "Paths": {"Meadow": {"PathRibbon": {...}}}
// A prop names its kind (SceneryMeshes::Kinds), its palette roles, how many copies to scatter and
// their scale, rows along the board's edges, copies placed at the board's corners, child parts and
// components (SceneComponents). Load checks the whole file: a bad one fails with the file and the
// field named, and the game does not start on it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/scene/Scenery.h"

struct EnvironmentConfigResult;

class EnvironmentConfig {
  public:
    static EnvironmentConfigResult Load(const std::filesystem::path& file);
    static EnvironmentConfigResult Parse(const std::string& fileName, const std::string& jsonText);
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir) {
        return dataDir / "environments.json";
    }

    // Makes the environment and path templates, the fog objects (inactive), the three managers and
    // the director that sets them up at start. `authoredFieldOfView` is the lens the levels' camera
    // places were set for.
    void Build(rb::Scene& scene, float authoredFieldOfView) const;

    struct Group {
        int levels = 0;
        std::string name;
    };
    struct Manager {
        int forceGroup = 0;
        std::vector<Group> groups;
    };
    struct Environment {
        EnvironmentLook look;
        std::vector<PropPlan> props;
    };

    float fieldOfView = 32;
    float viewBottom = 0.16f, viewTop = 0.75f;
    Manager env, fog, path;
    std::map<std::string, Environment> environments;
    std::map<std::string, FogLook> fogs;
    std::map<std::string, PathRibbon> paths;
};

struct EnvironmentConfigResult {
    EnvironmentConfig config;
    std::string error;
    bool Ok() const { return error.empty(); }
};
