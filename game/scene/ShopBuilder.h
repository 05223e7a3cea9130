#pragma once
// ShopBuilder: makes the coin economy of the game scene: the shop screen on its own canvas above
// the HUD (IncrementalSystem and ShopScreen, the two upgrade cards with their buy buttons), the
// HUD coin pill's binding to it, and CoinRewards, which pays the player's captures and wins.
#include "core/Core.h"

class GameConfig;
class IncrementalSystem;
class ShopScreen;
struct HudObjects;

struct ShopObjects {
    IncrementalSystem* shop = nullptr;
    ShopScreen* screen = nullptr;
};

class ShopBuilder {
  public:
    // The shop's canvas draws above the HUD's.
    static constexpr int kSortingOrder = 10;

    static ShopObjects Build(rb::Scene& scene, const GameConfig& config, const HudObjects& hud);
};
