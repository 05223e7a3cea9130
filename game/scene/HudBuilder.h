#pragma once
// HudBuilder: makes the HUD of the game scene, laid out for a portrait 1080 x 1920 reference screen:
// the canvas with UIManager and FakeLeaderboard on it, every element UIManager names, the panel
// buttons bound to their operations, and the score-pop and coin templates.
#include <string>

#include "core/Core.h"

class FakeLeaderboard;
class GameConfig;
class UIManager;
struct GameLooks;

namespace rb {
class Button;
class Text;
}  // namespace rb

struct HudObjects {
    UIManager* hud = nullptr;
    FakeLeaderboard* leaderboard = nullptr;
    rb::Transform* canvas = nullptr;
    // The turn indicator, which the match controller writes; it has a parent of its own, which the
    // lost level hides.
    rb::Text* turnIndicatorText = nullptr;
    // Shown when the level list cannot be loaded.
    rb::Text* startScreenMessage = nullptr;
    // The coin counter's pill, which opens the shop (ShopBuilder binds it).
    rb::Button* shopButton = nullptr;
};

class HudBuilder {
  public:
    // `showRopeTutorial`: the rope tutorial overlay starts visible (the first level with the rope
    // tutorial not done yet).
    // `uiPool` is the pool the score pops return to.
    static HudObjects Build(rb::Scene& scene, const GameConfig& config, const GameLooks& looks,
                            const std::string& uiPool, bool showRopeTutorial);
};
