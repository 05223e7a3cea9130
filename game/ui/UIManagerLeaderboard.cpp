// The HUD's leaderboard button.
#include "game/board/GameController.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/KestADManager.h"
#include "game/ui/UIManager.h"

void UIManager::GiveExtraRankAfterAd() {
    KestADManager* ads = KestADManager::Instance();
    if (!ads) {
        rb::Log::Warning("hud", "no advert wrapper in the scene; the extra rank does nothing");
        return;
    }
    ads->ShowRewardedAD([] {
        // The advert closes frames later: reach the match afresh.
        GameController* gc = GameController::Instance();
        if (gc && gc->_FakeLeaderboard) gc->_FakeLeaderboard->GiveExtraRank(gc->_ExtraRankForAd);
    });
}
