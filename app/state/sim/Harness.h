#pragma once
// Harness: the game as ropebox-sim runs it. One engine with the game scene registered exactly as the
// game registers it (null renderer and sound), the saved settings in a data folder (a fresh
// temporary one unless the caller names one), and the advert stand-in answering as the script says.
// Frames run at the fixed headless step of 1/60 s; touches go through the input injector, so they
// reach the game by the same path as a finger on a phone.
//
// The queries below read the running game through its public fields; they are what `start`,
// `until` and `draw` wait on.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "input/InputEvents.h"

class ConnectorTip;
class GameController;
class LevelDetailScript;
class LevelManager;
class UIManager;

namespace sim {

constexpr float kFrameDt = 1.0f / 60.0f;

struct HarnessOptions {
    // The game's data folder (game.json, levels/).
    std::filesystem::path gameData;
    // The folder of the saved settings (--data-dir); empty: a fresh temporary folder, removed at the end.
    std::optional<std::filesystem::path> saveDir;
    // Keep the settings in memory, starting from what the data folder holds, and never write them
    // (simulate); the analytics log is not written either.
    bool readOnlySettings = false;
};

class SceneWatch;

class Harness {
  public:
    Harness();
    // Reads a game that runs elsewhere (the game itself, in a browser): no data folder and no scene
    // registration of its own. The engine must outlive the harness; make it before the first scene
    // load so that MatchStarted counts from there.
    explicit Harness(rb::Engine& running);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Prepares the data folder and the settings, and registers the game scene. "" or the error.
    std::string Init(const HarnessOptions& options);

    rb::Engine& engine() { return *eng; }
    const rb::Engine& engine() const { return *eng; }
    const std::filesystem::path& saveDir() const { return saveFolder; }

    // Loads the game scene (again, when it runs already). "" or the error (the levels cannot load).
    std::string LoadGame();
    bool GameLoaded() const;
    // Loads the loader scene the game starts in; it loads the game scene over the next frames.
    std::string LoadLoader();

    // One frame of the fixed headless step, or of `dt` seconds (unscaled).
    void Frame() { eng->Frame(kFrameDt); }
    void Frame(float dt) { eng->Frame(dt); }
    // Game seconds (scaled) since the engine started.
    double Time() const;

    // The game's managers in the active scene, or nullptr.
    GameController* Controller() const;
    LevelManager* Levels() const;
    UIManager* Hud() const;
    LevelDetailScript* Layout() const;
    // The poles of the current layout in its _Connectors order (empty without a layout).
    std::vector<ConnectorTip*> Poles() const;
    // A world point's screen position in pixels (origin bottom-left), or nothing when there is no
    // camera or the point is behind it.
    std::optional<rb::Vec2> ScreenPoint(rb::Vec3 world) const;

    // The game reported the start of a match since the scene was last loaded.
    bool MatchStarted() const;
    // The player is dragging a rope, or a released rope waits to be counted.
    bool PlayerRopePending() const;
    // The player's turn has begun and nothing is pending: no turn decision, no rope in flight, no
    // advert on screen.
    bool PlayerReady() const;
    bool EnemyTurn() const;
    // The level has ended and its won or lost panel shows.
    bool LevelOver() const;
    // The match state is Gameplay.
    bool InGameplay() const;
    // Times the game scene was loaded.
    int SceneLoads() const;

    rb::InputInjector& touch() { return injector; }
    // A finger's stroke: down at `from` (one frame), `steps` moves towards `to` (a frame each), up at
    // `to` (one frame).
    void Stroke(rb::Vec2 from, rb::Vec2 to, int steps);

  private:
    std::unique_ptr<rb::Engine> owned;
    rb::Engine* eng = nullptr;
    SceneWatch* watch = nullptr;
    rb::InputInjector injector;
    std::filesystem::path saveFolder;
    bool temporaryFolder = false;
    bool registered = false;
};

}  // namespace sim
