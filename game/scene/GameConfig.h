#pragma once
// GameConfig: data/game.json, the tuning of the game scene. Each component's values sit in an
// object named after the component, under the component's own field names:
//   "GameController": {"_RopeWidth": 2, "_UIPool": "UIPool", "_RopeMat": {"color": [r, g, b]}, ...},
//   "AIController": {"_DrawDelay": {"min": 0.6, "max": 1.2}}, ...
// (sections GameController, AIController, UIManager, FakeLeaderboard, AppRatingScript, StatsManager,
// UserAppreciation, LevelManager, IncrementalSystem, CoinRewards, Vibrator, LevelTransition), and the
// looks of the scene in their own objects: "Camera" (position, rotation, fieldOfView, backgroundColor),
// "Ground" (size, color), "Light" (rotation, intensity), "Board" ("Pole": color, radius, height;
// "Multiplier": color, fontSize) and "Templates", one object per effect template with its colour and height
// and, under each of its components' names, that component's fields ("WinSpray": {"SprayMark":
// {"size": 2.6}}, "PoleParticle": {"BurstEffect": {...}, "ReturnToPool": {"_Time": 0.6}}, ...). Numbers are
// plain JSON numbers, vectors arrays of 2 or 3 numbers, colours arrays of 3 or 4 numbers from 0 to 1, spans
// {"min": .., "max": ..}. A field that is not in the file keeps the class default. Load checks the whole file
// by applying it to scratch components, so a bad file (unreadable, bad JSON, a misspelt or mistyped field)
// fails there with a message naming the file and the field; once loaded, applying it to the scene's
// components cannot fail.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Math.h"
#include "game/scene/CelebrationLook.h"
#include "game/scene/ScreensConfig.h"

class AIController;
class CoinRewards;
class IncrementalSystem;
class Vibrator;
class AppRatingScript;
class FakeLeaderboard;
class GameController;
class LevelManager;
class LevelTransition;
class StatsManager;
class UIManager;
class UserAppreciation;
struct GameConfigResult;

// How the scene's objects look. Colours are sRGB.
struct GameLooks {
    struct CameraLook {
        rb::Vec3 position{0, 16, -8};
        rb::Vec3 rotation{62, 0, 0};
        float fieldOfView = 60;
        rb::Color backgroundColor{0.55f, 0.78f, 0.93f, 1};
    } camera;
    struct GroundLook {
        rb::Vec3 size{80, 0.2f, 80};
        rb::Color color{0.56f, 0.78f, 0.45f, 1};
    } ground;
    struct LightLook {
        rb::Vec3 rotation{50, -30, 0};
        float intensity = 1;
    } light;
    struct PoleLook {
        rb::Color color{0.95f, 0.82f, 0.4f, 1};
        float radius = 0.25f;
        float height = 1.2f;
    } pole;
    struct AreaLook {
        rb::Color multiplierColor{1, 0.85f, 0.2f, 1};
        float multiplierFontSize = 1.2f;
    } area;
    // The capture marks: their colour, their height above the ground and SprayMark.size.
    struct MarkLook {
        rb::Color color{0.24f, 0.55f, 1, 0.85f};
        float height = 0.03f;
        float size = 2.6f;
    } winSpray, loseSpray;
    // The pens: colour, height and PenMotion.radius / PenMotion.speed.
    struct PenLook {
        rb::Color color{0.2f, 0.2f, 0.25f, 1};
        float height = 0.6f;
        float radius = 0.6f;
        float speed = 1.5f;
    } winPen, losePen;
    // The capture burst: colour, BurstEffect's fields and ReturnToPool._Time.
    struct BurstLook {
        rb::Color color{1, 1, 1, 1};
        float lifetime = 0.5f;
        float startScale = 0.2f;
        float endScale = 0.8f;
        float returnTime = 0.6f;
    } poleParticle;
    // The score pop: font size and ReturnToPool._Time.
    struct PopLook {
        float fontSize = 72;
        float returnTime = 0.6f;
    } scoreAnim;
    // A streak celebration, the template a rung of the streak ladder names (Templates.<name>):
    // its height over the ground, its look (StreakCelebration's fields and, when the template has
    // one, a CameraShakeSO) and ReturnToPool._Time.
    struct Celebration {
        std::string name;
        float height = 3;
        CelebrationLook look;
        float returnTime = 1.2f;
    };
    std::vector<Celebration> celebrations;
    // The celebration template of each rung of the ladder, in ladder order ("" for none).
    std::vector<std::string> feedbackTemplates;
};

class GameConfig {
  public:
    // Reads and checks the file; the result names the file and the field on failure.
    static GameConfigResult Load(const std::filesystem::path& file);
    static GameConfigResult Parse(const std::string& fileName, const std::string& jsonText);

    const std::string& fileName() const { return file; }

    void Apply(GameController& c) const;
    void Apply(AIController& c) const;
    void Apply(UIManager& c) const;
    void Apply(FakeLeaderboard& c) const;
    void Apply(AppRatingScript& c) const;
    void Apply(StatsManager& c) const;
    // The feedback ladder's effect templates are made by the scene (Looks().celebrations); this
    // sets the numbers and checks that every rung's "_ParticleTemplate" names one of "Templates".
    void Apply(UserAppreciation& c) const;
    void Apply(LevelManager& c) const;
    // "LevelTransition": the cover's colour and how long it holds and fades (0.5 s at most).
    void Apply(LevelTransition& c) const;
    // The coin economy ("IncrementalSystem": prices and bonus steps; "CoinRewards": coins per point
    // and per won level) and the vibrator's presets ("Vibrator": {"duration": ms, "amplitude": a}).
    void Apply(IncrementalSystem& c) const;
    void Apply(CoinRewards& c) const;
    void Apply(Vibrator& c) const;
    // Read and checked once, when the file is parsed: every scene build takes them from here.
    const GameLooks& Looks() const { return looks; }
    // The settings screen's links, the loader and the advert card.
    const ScreensConfig& Screens() const { return screens; }

  private:
    // Applies everything to scratch objects and reads the looks and the screens: throws
    // JsonFieldError at the first bad field.
    void Check();
    // The economy's sections, and that a priced shop has something that pays coins.
    void CheckEconomy() const;
    GameLooks ReadLooks() const;

    // The two sections every load applies, read and checked once when the file is parsed: each
    // field the file sets, and nothing for the fields it leaves out.
    struct ControllerTuning;
    struct AppreciationTuning;
    void ReadControllerTuning();
    void ReadAppreciationTuning();

    nlohmann::json doc;
    std::string file;
    GameLooks looks;
    ScreensConfig screens;
    std::shared_ptr<const ControllerTuning> controllerTuning;
    std::shared_ptr<const AppreciationTuning> appreciationTuning;
};

struct GameConfigResult {
    GameConfig config;
    std::string error;
    bool Ok() const { return error.empty(); }
};
