/*
 * Pays coins for captures and wins one by one over time. Fly adds the amount to coinsOwed and
 * starts FlyCoins, which takes each coin off that debt as it hands it to the HUD, or to the saved
 * money when there is no HUD. Flights that overlap share the one debt, so CreditOwed can save
 * whatever all of them still owe in a single step.
 */
#include "game/ui/CoinRewards.h"

#include <algorithm>
#include <cmath>

#include "game/board/CaptureArea.h"
#include "game/board/GameController.h"
#include "game/levels/DataStrings.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/UIManager.h"
#include "store/Settings.h"

namespace {

UIManager* Hud() {
    GameController* gc = GameController::Instance();
    return gc ? gc->_UIManager : nullptr;
}

// a + b without going past the counter's limit.
int AddCoins(int a, int b) {
    // The sum is made in 64 bits, so two large ints cannot overflow before the limit applies.
    return static_cast<int>(std::min<int64_t>(int64_t{a} + b, UIManager::kMaxCoins));
}

}  // namespace

int CoinRewards::WinReward() const {
    // The bonus is a sum of float steps (0.2 + 0.2 + ...): a hair below a whole number still counts
    // as that number.
    const double coins =
        std::floor(static_cast<double>(_CoinsForWin) * IncrementalSystem::CoinFactor() + 1e-3);
    return static_cast<int>(std::clamp(coins, 0.0, static_cast<double>(UIManager::kMaxCoins)));
}

void CoinRewards::OnAreaCaptured(const rb::Transform& area, int points) {
    if (points <= 0) return;
    Fly(area.position(), static_cast<int>(std::min<int64_t>(int64_t{points} * _CoinsPerPoint, 1000)));
}

void CoinRewards::OnCaptureUndone(int points) {
    if (points <= 0) return;
    const int64_t coins = std::min<int64_t>(int64_t{points} * _CoinsPerPoint, UIManager::kMaxCoins);
    const int now = IncrementalSystem::SavedCoins();
    // The balance stops at zero: taking 8 coins back from 5 leaves 0.
    const int left = static_cast<int>(std::max<int64_t>(0, now - coins));
    if (UIManager* hud = Hud())
        hud->UpdateCoins(left);
    else
        rb::Settings::Current().SetInt(DataStrings::_Money, left);
}

void CoinRewards::OnLevelWon(const std::vector<CaptureArea*>& areas) {
    rb::Vec3 centre{};
    int n = 0;
    // Null areas are neither summed nor counted; with none left, the coins fly from the origin.
    for (const CaptureArea* a : areas)
        if (a) {
            centre = centre + a->transform().position();
            ++n;
        }
    if (n > 0) centre = centre / static_cast<float>(n);
    Fly(centre, WinReward());
}

void CoinRewards::Fly(rb::Vec3 from, int coins) {
    if (coins <= 0) return;
    coinsOwed = AddCoins(coinsOwed, coins);
    StartCoroutine(FlyCoins(from, coins));
}

rb::Routine CoinRewards::FlyCoins(rb::Vec3 from, int coins) {
    // Large rewards speed up to fit _MaxRewardTime: with a limit of 2 seconds, 50 coins come at
    // most 0.04 apart. Fly lets no count below 1 through, so the division is sound.
    const float interval = std::min(_CoinInterval, _MaxRewardTime / static_cast<float>(coins));
    for (int i = 0; i < coins; ++i) {
        if (i > 0) co_await rb::WaitForSeconds(interval);
        // Taken off before the coin is paid, so CreditOwed does not pay it a second time.
        coinsOwed = std::max(0, coinsOwed - 1);
        if (UIManager* hud = Hud())
            hud->AnimateCoinInGP(from);
        else
            rb::Settings::Current().SetInt(DataStrings::_Money, AddCoins(IncrementalSystem::SavedCoins(), 1));
    }
}

void CoinRewards::CreditOwed() {
    if (coinsOwed <= 0) return;
    rb::Settings::Current().SetInt(DataStrings::_Money, AddCoins(IncrementalSystem::SavedCoins(), coinsOwed));
    // Cleared so that a second call pays nothing.
    coinsOwed = 0;
}

void CoinRewards::OnDisable() {
    // Disabling ends the flights' routines: what they still owed is saved now.
    CreditOwed();
}
