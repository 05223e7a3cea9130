#pragma once
// ShopScreen: the coin shop's screen over the match. The HUD's coin counter opens it; it shows the
// coin total, each upgrade's level, what the next level gives and its price on a buy button that
// is green while the coins cover it and grey otherwise. The screen covers the board and takes every
// touch, so no rope is drawn under it; the match itself goes on (on the player's turn it simply
// waits). A purchase shows an "UPGRADED!" badge on the item for a second of game time, plays the
// purchase sound and the Vibrator's crossing preset.
#include <string>

#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class Image;
class Text;
}  // namespace rb

class ShopScreen : public rb::Script<ShopScreen>, public rb::SingleInstance<ShopScreen> {
  public:
    rb::GameObject* _Panel = nullptr;
    rb::Text* _CoinsText = nullptr;
    // What the current level gives and what the next one would.
    rb::Text* _SpeedBonusText = nullptr;
    rb::Text* _MultiplierBonusText = nullptr;
    rb::Image* _SpeedBuyImage = nullptr;
    rb::Image* _MultiplierBuyImage = nullptr;
    rb::GameObject* _SpeedUpgraded = nullptr;
    rb::GameObject* _MultiplierUpgraded = nullptr;

    void Awake() override { RegisterInstance(this); }

    void Open();
    void Close();
    bool IsOpen() const;
    void BuySpeed();
    void BuyMultiplier();
    // Coins, bonus lines and button looks from the shop's state.
    void Refresh();

    // "x1.3" for a factor, with one or two decimals as needed.
    static std::string FactorText(float factor);

  private:
    void Purchased(rb::GameObject* badge);
};
