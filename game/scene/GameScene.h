#pragma once
// GameScene: builds the game scene from the data folder: the managers (match controller, opponent,
// level sequencer, HUD, advert wrapper, sound, stats, rate prompt), the HUD objects, the camera,
// the light, the ground the ropes slide on (a collider on the Ground layer), the rope simulation,
// the object pools, the effect templates and the level layouts. The tuning comes from
// data/game.json (GameConfig), the layouts from data/levels/ (LevelLoader), the leaderboard's
// names from data/names.json (NameList).
//
//   std::string error = GameScene::Register(engine, dataDir);   // checks game.json
//   if (error.empty()) engine.LoadScene(GameScene::kName);
//
// The scene is registered by name, so a reload (leaving, retrying or resetting a level) builds it
// again from scratch and only the saved settings carry over. When the level files cannot be loaded
// the scene is built without the level sequencer, the start screen shows the error and
// LastBuildError() returns it: the game does not start on a bad level.
#include <filesystem>
#include <memory>
#include <string>

#include "core/Core.h"

class GameConfig;
struct NameList;

class GameScene {
  public:
    static constexpr const char* kName = "Game";

    // Loads and checks <dataDir>/game.json and <dataDir>/names.json and registers the scene
    // builder. Returns the error
    // (naming the file and the field), or "" when the scene was registered.
    static std::string Register(rb::Engine& engine, const std::filesystem::path& dataDir);
    // Builds the scene from a checked configuration and the names file's pools.
    static void Build(rb::Scene& scene, const GameConfig& config, const std::filesystem::path& dataDir,
                      std::shared_ptr<const NameList> names = nullptr);
    // The level-loading error of the last build, or "".
    static const std::string& LastBuildError();

    static std::filesystem::path ConfigFileIn(const std::filesystem::path& dataDir) {
        return dataDir / "game.json";
    }
};
