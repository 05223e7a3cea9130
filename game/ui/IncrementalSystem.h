#pragma once
// IncrementalSystem: the coin shop's two upgrades, speed and multiplier. Each has a level bought
// (saved under SpeedLevel / MultiplierLevel, 0 at first), a price that grows by a fixed step per
// level and a bonus that grows by a fixed step per level. A buy button works only while the saved
// coin total covers its price; buying takes the coins through the HUD's coin counter and saves the
// new level.
//
// What the bonuses do in play: the speed bonus s makes the opponent's turn 1 + s times quicker (its
// wait before moving and its rope pull, SpeedFactor()); the multiplier bonus m multiplies the coins
// of a won level by 1 + m (CoinRewards).
//
//   prices: base + level x step      bonus: level x increment      "LVL." + level
#include <cstdint>

#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class Text;
}

class IncrementalSystem : public rb::Script<IncrementalSystem>, public rb::SingleInstance<IncrementalSystem> {
  public:
    // The highest level of an upgrade: its button stays off there and its price reads "MAX".
    static constexpr int kMaxUpgradeLevel = 999;

    // Every button in each group (and its children) is enabled exactly when the price is covered.
    rb::GameObject* _SpeedBtn = nullptr;
    rb::GameObject* _MultiplierBtn = nullptr;
    rb::Text* _IncrementedSpeedText = nullptr;
    rb::Text* _SpeedCoinRequiredText = nullptr;
    rb::Text* _IncrementedMultiplierText = nullptr;
    rb::Text* _MultiplierCoinRequiredText = nullptr;
    float _SpeedIncrements = 0.1f;
    float _MultiplierIncrements = 0.2f;
    int _SpeedBaseCoinReq = 0;
    int _SpeedCoinIncrement = 100;
    int _MultiplierBaseCoinReq = 0;
    int _MultiplierCoinIncrement = 100;

    float CurrentSpeedIncrease() const { return currentSpeedIncrease; }
    void SetCurrentSpeedIncrease(float v) { currentSpeedIncrease = v; }
    float CurrentMultiplier() const { return currentMultiplier; }
    void SetCurrentMultiplier(float v) { currentMultiplier = v; }

    // Registers the instance and sets the shop up from the saved levels.
    void Awake() override;

    // The two buy buttons. A purchase the coins do not cover, or past the highest level, does
    // nothing (the button is off then anyway).
    void IncrementSpeed();
    void IncrementMultiplier();

    // Enables each group's buttons by the saved coin total; the shop screen calls it when it opens.
    void UpdateButtonStates();
    // Writes the levels, the prices and the buttons' state, as the shop last set them, onto a
    // screen made after the shop woke (the screen is made when it is first opened).
    void ShowOnScreen();

    int SpeedLevel() const { return speedLevel; }
    int MultiplierLevel() const { return multiplierLevel; }
    float SpeedPrice() const { return currentSpeedReqCoin; }
    float MultiplierPrice() const { return currentMultiplierReqCoin; }
    bool CanBuySpeed() const;
    bool CanBuyMultiplier() const;

    // 1 + the speed bonus of the scene's shop (1 without one): how many times quicker the
    // opponent's turn runs.
    static float SpeedFactor();
    // 1 + the multiplier bonus of the scene's shop (1 without one).
    static float CoinFactor();

    // The saved coin total, limited to the counter's range.
    static int SavedCoins();
    // A price as the shop shows it: a whole number without decimals.
    static std::string PriceText(float price);

  private:
    void SetUp();
    void WriteTexts();
    static bool Covered(float price, int level);

    float currentSpeedIncrease = 0;
    float currentMultiplier = 0;
    float currentSpeedReqCoin = 0;
    float currentMultiplierReqCoin = 0;
    int speedLevel = 0;
    int multiplierLevel = 0;
    // What UpdateButtonStates last set each group's buttons to.
    bool speedButtonsOn = true;
    bool multiplierButtonsOn = true;
};
