#pragma once
// ScreensBuilder: the screens around the match that sit over the HUD, each on a canvas of its own:
//   the settings screen (a gear button on the HUD opens it; music, effects and vibration switches with
//   their mute icons, rate, social, privacy and consent links, erase-everything behind a
//   confirmation), the consent screen the game-services stand-in opens, the rate prompt, and the
//   house advert card that the advert stand-in shows over everything.
// The texts of the advert card come from data/game.json (ScreensConfig); the rest is the game's.
#include "core/Core.h"

class GUIManager;
class UiKit;
class SoundManager;
struct ScreensConfig;

struct ScreensObjects {
    GUIManager* gui = nullptr;
    rb::GameObject* settingsPanel = nullptr;
    rb::GameObject* confirmPanel = nullptr;
    rb::GameObject* consentPanel = nullptr;
    rb::GameObject* ratePrompt = nullptr;
    rb::GameObject* adCard = nullptr;
};

class ScreensBuilder {
  public:
    // `hudRoot` is the HUD canvas, which gets the settings button next to its pause button; `sound`
    // gets the three mute icons of the settings screen.
    static ScreensObjects Build(rb::Scene& scene, const ScreensConfig& config, rb::Transform& hudRoot,
                                SoundManager& sound);
    // The advert card alone, on its own canvas above every other.
    static rb::GameObject& BuildAdCard(rb::Scene& scene, const ScreensConfig& config);
    // The game's little picture (a board of nine poles, two boxed squares), `size` units square.
    static void BoardPicture(UiKit& ui, rb::Transform* parent, rb::Vec2 pos, float size);
};
