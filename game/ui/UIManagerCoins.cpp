// The coin flight of a collected coin and the saved coin count.
#include <charconv>
#include <string>

#include "audio/AudioSource.h"
#include "game/audio/HapticTypes.h"
#include "game/audio/SoundManager.h"
#include "game/board/GameController.h"
#include "game/common/SmallBehaviours.h"
#include "game/common/Util.h"
#include "game/levels/DataStrings.h"
#include "game/ui/UIManager.h"
#include "game/ui/Utilities.h"
#include "physics/Camera.h"
#include "pool/PoolManager.h"
#include "store/Settings.h"
#include "tween/Tween.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

void UIManager::AnimateCoinInGP(rb::Vec3 worldPos) {
    GameController* gc = GameController::Instance();
    if (!gc || !_CoinAnimObj) return;
    // The coin comes from the match's UI pool, so it may be one that has flown before; the steps
    // below set up its place, movement and return again for each flight.
    rb::GameObject* coin = rb::Pools::Spawn(gc->_UIPool, *_CoinAnimObj);
    if (coin) {
        if (gc->_Cam) {
            const rb::Vec3 screen = gc->_Cam->WorldToScreenPoint(worldPos);
            coin->transform().SetPosition({screen.x, screen.y, 0});
        }
        rb::Vec2 target{};
        if (_CoinsImg) target = Utilities::RectTransformToScreenSpace(*_CoinsImg).center();
        // Stops a move left over from an earlier flight without jumping to its end; otherwise two
        // moves could pull the same coin.
        rb::DOKill(coin->transform(), false);
        coin->SetActive(true);
        rb::DOMove(coin->transform(), {target.x, target.y, 0}, _CoinAnimateTime);
        DespawnToPool* despawn = coin->GetComponent<DespawnToPool>();
        if (!despawn) despawn = &coin->AddComponent<DespawnToPool>();
        // The return waits a tenth longer than the flight: a 0.5 s move gives 0.55 s, so the coin
        // arrives before it goes back to the pool.
        despawn->_Time = _CoinAnimateTime * 1.1f;
        despawn->_PoolName = gc->_UIPool;
        despawn->Initialize();
    }
    int count = 0;
    if (_CoinsTxt) {
        const std::string& t = _CoinsTxt->text();
        // The shown text is the source of the count: "12" makes UpdateCoins save 13. Empty text or
        // a number too large for an int counts as 0.
        if (std::from_chars(t.data(), t.data() + t.size(), count).ec != std::errc()) count = 0;
    }
    UpdateCoins(count + 1);
    if (SoundManager* sound = SoundManager::Instance()) {
        if (rb::AudioSource* music = sound->_AudioSource.get(); music && sound->_ItemCollect)
            music->PlayOneShot(sound->_ItemCollect, static_cast<float>(sound->_SFXVolume));
        if (sound->_Vibration) Util::Vibrate(HapticTypes::LightImpact);
    }
}

// Label and saved total are written together, because AnimateCoinInGP takes its next count from
// the label.
void UIManager::UpdateCoins(int mooney) {
    if (_CoinsTxt) _CoinsTxt->SetText(std::to_string(mooney));
    rb::Settings::Current().SetInt(DataStrings::_Money, mooney);
}
