#pragma once
// CoinRewards: where the player earns coins. Every point the player scores by capturing an area
// earns _CoinsPerPoint coins, which fly from the area to the coin counter; a won level earns
// _CoinsForWin coins times the shop's multiplier (1 + its bonus, cut to a whole number), which fly
// from the middle of the board while the win is celebrated. Each flying coin adds one to the
// counter and the saved total as it leaves (UIManager::AnimateCoinInGP), one every _CoinInterval
// seconds, faster when a reward would take longer than _MaxRewardTime. An undo that takes points
// back takes their coins back too, so a capture undone and made again pays once. Coins not yet flown when
// the scene goes (the player leaves the level quickly) are added to the saved total at once, so
// none is lost.
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"

class CaptureArea;

class CoinRewards : public rb::Script<CoinRewards>, public rb::SingleInstance<CoinRewards> {
  public:
    int _CoinsPerPoint = 1;
    int _CoinsForWin = 10;
    float _CoinInterval = 0.08f;
    float _MaxRewardTime = 1.2f;

    void Awake() override { RegisterInstance(this); }
    void OnDisable() override;

    // The player captured an area worth `points`.
    void OnAreaCaptured(const rb::Transform& area, int points);
    // An undo took back `points` of the player's: their coins come off the counter (not below 0).
    void OnCaptureUndone(int points);
    // The player won the level on a board of `areas`; the coins start from its middle.
    void OnLevelWon(const std::vector<CaptureArea*>& areas);

    // The coins of a won level with the shop's multiplier.
    int WinReward() const;
    // Coins earned but not flown yet.
    int CoinsOwed() const { return coinsOwed; }

  private:
    void Fly(rb::Vec3 from, int coins);
    rb::Routine FlyCoins(rb::Vec3 from, int coins);
    // Adds the coins not flown yet to the saved total.
    void CreditOwed();

    int coinsOwed = 0;
};
