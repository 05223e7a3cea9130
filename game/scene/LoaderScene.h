#pragma once
// LoaderScene: the scene the game starts in. A title, a fill bar and a percentage on a plain
// background while SceneLoader loads the game scene in the background; the game scene then takes
// over. Register it beside the game scene:
//
//   GameScene::Register(engine, dataDir);
//   LoaderScene::Register(engine, dataDir);
//   engine.LoadScene(LoaderScene::kName);
#include <filesystem>
#include <string>

#include "core/Core.h"

struct ScreensConfig;

class LoaderScene {
  public:
    static constexpr const char* kName = "Loader";

    // Reads the loader's settings from <dataDir>/game.json and registers the scene. "" or the error.
    static std::string Register(rb::Engine& engine, const std::filesystem::path& dataDir);
    static void Build(rb::Scene& scene, const ScreensConfig& config);
};
