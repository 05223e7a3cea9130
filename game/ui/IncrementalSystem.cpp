/*
 * Runs the two coin upgrades from their saved levels. Waking derives each price and bonus from its
 * level; a purchase then moves these values one step on, takes the coins, saves the level and
 * works out the buttons again. The button flags are kept so that a screen built later can be given
 * the same state. Other code reads the bonuses through the static factors, which fall back to 1
 * when the scene has no shop.
 */
#include "game/ui/IncrementalSystem.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/board/GameController.h"
#include "game/common/Shortcuts.h"
#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "game/ui/UIManager.h"
#include "store/Settings.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

using Shortcuts::SetText;

std::string LevelText(int level) {
    return "LVL." + std::to_string(level);
}

void SetButtons(rb::GameObject* group, bool interactable) {
    if (!group) return;
    for (rb::Button* b : group->GetComponentsInChildren<rb::Button>(true)) b->SetInteractable(interactable);
}

// Takes `price` coins through the HUD's counter, so that the counter and the saved total change
// together; without a HUD only the saved total changes.
void Pay(int price) {
    const int coins = IncrementalSystem::SavedCoins();
    GameController* gc = GameController::Instance();
    // UpdateCoins is given the new total, not the amount taken: 250 coins and a price of 200 pass
    // 50.
    if (gc && gc->_UIManager)
        gc->_UIManager->UpdateCoins(coins - price);
    else
        rb::Settings::Current().SetInt(DataStrings::_Money, std::max(0, coins - price));
}

}  // namespace

void IncrementalSystem::Awake() {
    RegisterInstance(this);
    SetUp();
}

void IncrementalSystem::SetUp() {
    speedLevel = ReadSavedCounter(DataStrings::_SpeedLevel, 0, 0, kMaxUpgradeLevel);
    multiplierLevel = ReadSavedCounter(DataStrings::_MultiplierLevel, 0, 0, kMaxUpgradeLevel);
    // The product is made in 64 bits, so a large step times a high level cannot overflow int. With
    // the default base 0 and step 100, level 3 costs 300.
    currentMultiplierReqCoin =
        static_cast<float>(_MultiplierBaseCoinReq + int64_t{multiplierLevel} * _MultiplierCoinIncrement);
    currentSpeedReqCoin = static_cast<float>(_SpeedBaseCoinReq + int64_t{speedLevel} * _SpeedCoinIncrement);
    // The bonus is rebuilt from the level and not saved itself: level 3 at 0.1 a level gives 0.3.
    currentSpeedIncrease = _SpeedIncrements * static_cast<float>(speedLevel);
    currentMultiplier = _MultiplierIncrements * static_cast<float>(multiplierLevel);
    WriteTexts();
    UpdateButtonStates();
}

void IncrementalSystem::WriteTexts() {
    SetText(_IncrementedSpeedText, LevelText(speedLevel));
    SetText(_IncrementedMultiplierText, LevelText(multiplierLevel));
    SetText(_SpeedCoinRequiredText, speedLevel >= kMaxUpgradeLevel ? "MAX" : PriceText(currentSpeedReqCoin));
    SetText(_MultiplierCoinRequiredText,
            multiplierLevel >= kMaxUpgradeLevel ? "MAX" : PriceText(currentMultiplierReqCoin));
}

std::string IncrementalSystem::PriceText(float price) {
    char buf[32];
    // Cut before formatting, because "%.0f" alone would round: 99.7 reads 99, which is also what a
    // purchase takes.
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::trunc(price)));
    return buf;
}

int IncrementalSystem::SavedCoins() {
    return ReadSavedCounter(DataStrings::_Money, 0, 0, UIManager::kMaxCoins);
}

// Compares the same whole price that is shown and paid. At the highest level the answer is no,
// whatever the coins. A price of 0, the default for level 0, is covered even with no coins.
bool IncrementalSystem::Covered(float price, int level) {
    return level < kMaxUpgradeLevel && std::trunc(price) <= static_cast<float>(SavedCoins());
}

bool IncrementalSystem::CanBuySpeed() const {
    return Covered(currentSpeedReqCoin, speedLevel);
}

bool IncrementalSystem::CanBuyMultiplier() const {
    return Covered(currentMultiplierReqCoin, multiplierLevel);
}

void IncrementalSystem::UpdateButtonStates() {
    // The flags are stored as well as applied, since ShowOnScreen writes them to a screen that may
    // not have existed here.
    speedButtonsOn = CanBuySpeed();
    multiplierButtonsOn = CanBuyMultiplier();
    SetButtons(_SpeedBtn, speedButtonsOn);
    SetButtons(_MultiplierBtn, multiplierButtonsOn);
}

void IncrementalSystem::ShowOnScreen() {
    // Before it wakes the shop has set nothing yet: its Awake writes the screen it finds.
    if (!awake()) return;
    // Writes the stored state without reading the coin total again; UpdateButtonStates does that.
    WriteTexts();
    SetButtons(_SpeedBtn, speedButtonsOn);
    SetButtons(_MultiplierBtn, multiplierButtonsOn);
}

void IncrementalSystem::IncrementSpeed() {
    // The button is the guard; a call that reaches here anyway must not give an upgrade for free.
    if (!CanBuySpeed()) return;
    currentSpeedIncrease += _SpeedIncrements;
    // The coins are taken before the price goes up, so the player pays the price shown. At level 2
    // with 250 coins and default prices, 200 are taken, 50 stay and the next price is 300.
    Pay(static_cast<int>(std::trunc(currentSpeedReqCoin)));
    speedLevel += 1;
    currentSpeedReqCoin += static_cast<float>(_SpeedCoinIncrement);
    WriteTexts();
    rb::Settings::Current().SetInt(DataStrings::_SpeedLevel, speedLevel);
    // Comes last because it needs the reduced coin total, the new level and the new price.
    UpdateButtonStates();
}

void IncrementalSystem::IncrementMultiplier() {
    if (!CanBuyMultiplier()) return;
    currentMultiplier += _MultiplierIncrements;
    // As with speed, payment must come before the price step below.
    Pay(static_cast<int>(std::trunc(currentMultiplierReqCoin)));
    multiplierLevel += 1;
    currentMultiplierReqCoin += static_cast<float>(_MultiplierCoinIncrement);
    WriteTexts();
    rb::Settings::Current().SetInt(DataStrings::_MultiplierLevel, multiplierLevel);
    UpdateButtonStates();
}

float IncrementalSystem::SpeedFactor() {
    const IncrementalSystem* shop = Instance();
    // A negative bonus, possible through the setter, counts as 0, so the factor never falls below
    // 1.
    return shop ? 1 + std::max(0.0f, shop->currentSpeedIncrease) : 1;
}

float IncrementalSystem::CoinFactor() {
    const IncrementalSystem* shop = Instance();
    // Level 2 at the default 0.2 a level gives a factor of 1.4.
    return shop ? 1 + std::max(0.0f, shop->currentMultiplier) : 1;
}
