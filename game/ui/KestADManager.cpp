#include "game/ui/KestADManager.h"

#include "services/AdService.h"

void KestADManager::Awake() {
    if (!RegisterInstance(this)) rb::Destroy(&gameObject());
}

void KestADManager::ShowInterstitialAD(std::function<void()> action) {
    // Not forced and without delay: the advert service's own pacing decides whether one is due.
    rb::AdService::Get().ShowInterstitial([action = std::move(action)] {
        if (action) action();
    });
}

void KestADManager::ShowRewardedAD(std::function<void()> action) {
    rb::AdService& ads = rb::AdService::Get();
    if (!ads.IsRewardedReady()) return;
    ads.ShowRewarded([action = std::move(action)](bool rewarded) {
        if (rewarded && action) action();
    });
}
