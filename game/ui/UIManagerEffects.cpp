// The HUD's small effects: the coin flying to the counter, the coin total, the red flash and the
// delayed switch-off.
#include <charconv>
#include <string>

#include "audio/AudioSource.h"
#include "game/audio/SoundManager.h"
#include "game/board/GameController.h"
#include "game/common/SmallBehaviours.h"
#include "game/common/Util.h"
#include "game/common/Utilities.h"
#include "game/levels/DataStrings.h"
#include "game/ui/UIManager.h"
#include "physics/Camera.h"
#include "pool/PoolManager.h"
#include "store/Settings.h"
#include "tween/Tween.h"
#include "tween/UiTweens.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

// The counter's text as a whole number; 0 when it does not read as one.
int CounterValue(const rb::Text* text) {
    if (!text) return 0;
    const std::string& s = text->text();
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text has to be digits, with an optional minus: "12" gives 12, but "12 x" gives 0,
    // although from_chars alone would accept its first part.
    if (ec != std::errc() || end != s.data() + s.size()) return 0;
    return value;
}

}  // namespace

void UIManager::AnimateCoinInGP(rb::Vec3 worldPos) {
    GameController* gc = GameController::Instance();
    // Without a template or a match only the flight is left out; the coin is still counted below.
    rb::GameObject* coin = (_CoinAnimObj && gc) ? rb::Pools::Spawn(gc->_UIPool, *_CoinAnimObj) : nullptr;
    if (coin) {
        const rb::Vec3 from = gc->_Cam ? gc->_Cam->WorldToScreenPoint(worldPos) : worldPos;
        coin->transform().SetPosition({from.x, from.y, 0});
        // Without a coin icon the target stays the start point, so the coin rests there until it
        // returns to the pool.
        rb::Vec2 target{from.x, from.y};
        if (_CoinsImg) target = Utilities::RectTransformToScreenSpace(*_CoinsImg).center();
        // A pooled coin may still carry the move of its last flight, which would fight the new
        // one.
        rb::DOKill(coin->transform(), false);
        coin->SetActive(true);
        rb::DOMove(coin->transform(), {target.x, target.y, 0}, _CoinAnimateTime);
        DespawnToPool* back = coin->GetComponent<DespawnToPool>();
        if (!back) back = &coin->AddComponent<DespawnToPool>();
        back->_Time = _CoinAnimateTime * 1.1f;
        back->_PoolName = gc->_UIPool;
        back->Initialize();
    }
    // The counter rises as the coin leaves, not when it lands.
    const int count = CounterValue(_CoinsTxt);
    // Compares before adding, so the sum cannot pass the limit: 999999998 becomes 999999999 and
    // then stays there.
    UpdateCoins(count < kMaxCoins ? count + 1 : kMaxCoins);
    if (SoundManager* sm = SoundManager::Instance()) {
        if (sm->_AudioSource && sm->_ItemCollect)
            sm->_AudioSource->PlayOneShot(sm->_ItemCollect, static_cast<float>(sm->_SFXVolume));
        if (sm->_Vibration) Util::Vibrate(HapticTypes::LightImpact);
    }
}

void UIManager::UpdateCoins(int mooney) {
    // The label and the saved total get the same limited value, so a negative amount is shown and
    // stored as 0.
    const int coins = std::clamp(mooney, 0, kMaxCoins);
    if (_CoinsTxt) _CoinsTxt->SetText(std::to_string(coins));
    rb::Settings::Current().SetInt(DataStrings::_Money, coins);
}

void UIManager::OnWrongColorCollected() {
    // Each call moves the end of the flash. With 0.05 s, calls at 10.00 and 10.03 keep it on until
    // 10.08.
    _LastEffectTime = rb::Time::time() + _EffectTime;
    // Has to come before the flag is set: ShowEffect returns at once when flashRunning is true, so
    // in the other order the fades would not start.
    ShowEffect();
    flashRunning = true;
    if (_WrongColorEffect) _WrongColorEffect->gameObject().SetActive(true);
}

void UIManager::Update() {
    // The first frame at or past the end time switches the flash off; clearing the flag there
    // keeps later frames idle.
    if (_LastEffectTime > rb::Time::time())
        ShowEffect();
    else if (flashRunning)
        DisableEffect();
}

void UIManager::ShowEffect() {
    // A new hit during a flash only extends its time; the running fades are not restarted from
    // zero.
    if (flashRunning) return;
    for (rb::Image* img : flashPictures) {
        rb::DOKill(*img, false);
        img->SetAlpha(0);
        rb::DOTween::Sequence()
            .Append(rb::DOFade(*img, flashStartAlpha, _EffectTime))
            .Append(rb::DOFade(*img, 0, _EffectTime))
            .SetLoops(-1)
            .Play();
    }
}

void UIManager::DisableEffect() {
    flashRunning = false;
    for (rb::Image* img : flashPictures) rb::DOKill(*img, false);
    if (_WrongColorEffect) _WrongColorEffect->gameObject().SetActive(false);
}

void UIManager::TurnOffAfterTime(rb::GameObject* obj) {
    // Passes a Ref instead of the bare pointer, since the object may be destroyed during the wait;
    // TurnOff looks it up again afterwards.
    if (obj) StartCoroutine(TurnOff(rb::Ref<rb::GameObject>(obj)));
}

rb::Routine UIManager::TurnOff(rb::Ref<rb::GameObject> obj) {
    co_await rb::WaitForSeconds(1);
    if (rb::GameObject* go = obj.get()) go->SetActive(false);
}
