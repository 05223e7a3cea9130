/*
 * Shows the state of IncrementalSystem on the shop panel and forwards the buy buttons to it.
 * Opening the panel and each purchase attempt end in Refresh, which reads everything again instead
 * of tracking changes. A purchase is recognised by comparing the level before and after the call,
 * and only a raised level leads to the effects in Purchased.
 */
#include "game/ui/ShopScreen.h"

#include <cmath>
#include <cstdio>

#include "game/audio/SoundManager.h"
#include "game/audio/Vibrator.h"
#include "game/board/GameController.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/UIManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

const rb::Color kBuyColor{0.3f, 0.78f, 0.35f, 1};
const rb::Color kCannotBuyColor{0.55f, 0.57f, 0.62f, 1};
const rb::Color kPriceColor = rb::Color::White();
const rb::Color kPriceOffColor{0.85f, 0.87f, 0.9f, 0.7f};

}  // namespace

std::string ShopScreen::FactorText(float factor) {
    char buf[32];
    // Rounding to hundredths first keeps float noise from adding a decimal: 1.3f, slightly below
    // 1.3, becomes 1.3 and prints "x1.3". A factor of 1.25 is 12.5 when multiplied by 10, which is
    // not whole, so it prints "x1.25".
    const double f = std::round(static_cast<double>(factor) * 100) / 100;
    if (std::fabs(f * 10 - std::round(f * 10)) < 1e-6)
        std::snprintf(buf, sizeof buf, "x%.1f", f);
    else
        std::snprintf(buf, sizeof buf, "x%.2f", f);
    return buf;
}

bool ShopScreen::IsOpen() const {
    return _Panel && _Panel->activeSelf();
}

void ShopScreen::Open() {
    if (!_Panel || IsOpen()) return;
    _Panel->SetActive(true);
    if (IncrementalSystem* shop = IncrementalSystem::Instance()) shop->UpdateButtonStates();
    Refresh();
}

void ShopScreen::Close() {
    if (!IsOpen()) return;
    _Panel->SetActive(false);
}

void ShopScreen::Refresh() {
    const IncrementalSystem* shop = IncrementalSystem::Instance();
    // The saved total comes from a static call, so it is shown even without a shop instance;
    // everything below needs one.
    if (_CoinsText) _CoinsText->SetText(std::to_string(IncrementalSystem::SavedCoins()));
    if (!shop) return;
    // Increases are added to a base factor of 1: an increase of 0.3 with a step of 0.1 reads "x1.3
    // >  x1.4". At the top level the part from the arrow on is left out.
    const float speedNow = 1 + shop->CurrentSpeedIncrease();
    const float coinsNow = 1 + shop->CurrentMultiplier();
    const bool speedMax = shop->SpeedLevel() >= IncrementalSystem::kMaxUpgradeLevel;
    const bool coinsMax = shop->MultiplierLevel() >= IncrementalSystem::kMaxUpgradeLevel;
    if (_SpeedBonusText)
        _SpeedBonusText->SetText(FactorText(speedNow) +
                                 (speedMax ? "" : "  >  " + FactorText(speedNow + shop->_SpeedIncrements)));
    if (_MultiplierBonusText)
        _MultiplierBonusText->SetText(
            FactorText(coinsNow) +
            (coinsMax ? "" : "  >  " + FactorText(coinsNow + shop->_MultiplierIncrements)));
    const auto look = [](rb::Image* button, rb::Text* price, bool canBuy) {
        if (button) button->SetColor(canBuy ? kBuyColor : kCannotBuyColor);
        if (price) price->SetColor(canBuy ? kPriceColor : kPriceOffColor);
    };
    look(_SpeedBuyImage, shop->_SpeedCoinRequiredText, shop->CanBuySpeed());
    look(_MultiplierBuyImage, shop->_MultiplierCoinRequiredText, shop->CanBuyMultiplier());
}

void ShopScreen::BuySpeed() {
    IncrementalSystem* shop = IncrementalSystem::Instance();
    if (!shop) return;
    const int before = shop->SpeedLevel();
    shop->IncrementSpeed();
    if (shop->SpeedLevel() > before) Purchased(_SpeedUpgraded);
    // Also runs when nothing was bought, so the screen matches the shop's state after any attempt.
    Refresh();
}

void ShopScreen::BuyMultiplier() {
    IncrementalSystem* shop = IncrementalSystem::Instance();
    if (!shop) return;
    const int before = shop->MultiplierLevel();
    shop->IncrementMultiplier();
    if (shop->MultiplierLevel() > before) Purchased(_MultiplierUpgraded);
    Refresh();
}

void ShopScreen::Purchased(rb::GameObject* badge) {
    GameController* gc = GameController::Instance();
    if (badge) {
        badge->SetActive(true);
        if (gc && gc->_UIManager) gc->_UIManager->TurnOffAfterTime(badge);
    }
    // The vibration is played through the sound manager, so without one there is neither sound nor
    // vibration.
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlayClip(sm->_ItemCollect, 1);
        if (Vibrator* v = Vibrator::Instance()) sm->PlayVibration(v->_CrossingVibration);
    }
}
