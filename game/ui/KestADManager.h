#pragma once
// KestADManager: the one way the game asks for adverts. An interstitial request always runs its
// action exactly once, after the advert or at once when none is due; a rewarded request runs its
// action only when the player earned the reward, and does nothing when no rewarded advert is
// ready. The first wrapper to wake is the one used; any later one removes its own object.
#include <functional>

#include "core/Core.h"
#include "routine/Behaviour.h"

class KestADManager : public rb::Script<KestADManager>, public rb::SingleInstance<KestADManager> {
  public:
    void Awake() override;

    void ShowInterstitialAD(std::function<void()> action);
    void ShowRewardedAD(std::function<void()> action);
};
