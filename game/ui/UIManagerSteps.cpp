// The HUD's undo and extra-step operations.
#include <cstdio>
#include <string>

#include "game/board/GameController.h"
#include "game/board/StatsManager.h"
#include "game/common/Utilities.h"
#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "game/ui/KestADManager.h"
#include "game/ui/UIManager.h"
#include "physics/Screen.h"
#include "pool/PoolManager.h"
#include "store/Settings.h"
#include "tween/Tween.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

constexpr float kBadgeFlightTime = 0.25f;

std::string VecText(rb::Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}

int SavedSteps() {
    return ReadSavedCounter(DataStrings::_ExtraSteps, 0);
}

// Runs `action` when a rewarded advert has been watched; without an advert wrapper in the scene
// nothing runs, as when no advert is ready.
void AfterRewarded(std::function<void()> action) {
    if (KestADManager* ads = KestADManager::Instance())
        ads->ShowRewardedAD(std::move(action));
    else
        rb::Log::Warning("hud", "no advert wrapper in the scene; the rewarded feature does nothing");
}

void HideStepsOffer(UIManager& hud) {
    if (hud._ExtraStepsADPanel) hud._ExtraStepsADPanel->SetActive(false);
}

}  // namespace

void UIManager::OnUndoBtnClicked() {
    if (_UndoTutorial && _UndoTutorial->activeSelf()) {
        if (_UndoTutBG) _UndoTutBG->SetActive(false);
        _UndoTutorial->SetActive(false);
        rb::Settings::Current().SetInt(DataStrings::_UndoTutorial, 1);
    }
    GameController* gc = GameController::Instance();
    if (!gc) return;
    if (gc->_UndoMovesLeft >= 1) {
        gc->UndoMove();
        UpdateUndoBtn();
        return;
    }
    AfterRewarded([] {
        // The advert closes frames later: reach the match and the HUD afresh.
        if (GameController* now = GameController::Instance()) now->UndoMove();
        if (UIManager* hud = UIManager::Instance()) hud->UpdateUndoBtn();
    });
}

void UIManager::ActivateExtraStep() {
    GameController* gc = GameController::Instance();
    StatsManager* stats = StatsManager::Instance();
    if (!gc || !stats || gc->_State != GameState::Gameplay || stats->_ExtraSteps <= 0) return;
    // A step already armed keeps the button disabled; a press that reaches here anyway must not
    // take a second step from the stock for nothing.
    if (gc->_ExtraTurnActive) return;
    const int s = SavedSteps();
    stats->_ExtraSteps = AddSaturated(s, -1);
    rb::Settings::Current().SetInt(DataStrings::_ExtraSteps, stats->_ExtraSteps);
    gc->ActivateExtraStep();
    UpdateExtraPoints();
    // The "+N" over the group follows the stock down too, or it would read "+1" over "+0".
    if (_ExtraPointsText) _ExtraPointsText->SetText("+" + std::to_string(stats->_ExtraSteps));
}

void UIManager::ShowExtraStepTutorial() {
    if (_ExtraPointsTutPanel) _ExtraPointsTutPanel->SetActive(true);
    HideStepsOffer(*this);
    GiveExtraSteps(1);
    rb::Settings::Current().SetInt(DataStrings::_ExtraStepsTutorial, 1);
}

void UIManager::ShowExtraStepVideoAdPanel() {
    if (_ExtraStepsADPanel) _ExtraStepsADPanel->SetActive(true);
}

void UIManager::DoubleExtraStepsWithVideo() {
    AfterRewarded([] {
        UIManager* hud = UIManager::Instance();
        if (!hud) return;
        HideStepsOffer(*hud);
        hud->GiveExtraSteps(2);
    });
}

void UIManager::GiveExtraSteps(int stepsGiven) {
    // Only the steps offer goes: a bonus area's choice on its own panel stays up.
    HideStepsOffer(*this);
    // Runs at once up to its wait, so the saved stock holds the new total after this line.
    StartCoroutine(AnimateExtraStep(stepsGiven));
    if (StatsManager* stats = StatsManager::Instance()) stats->_ExtraSteps = SavedSteps();
    UpdateExtraPoints();
}

rb::Routine UIManager::AnimateExtraStep(int toAdd) {
    const int total = AddSaturated(SavedSteps(), toAdd);
    rb::Settings::Current().SetInt(DataStrings::_ExtraSteps, total);

    GameController* gc = GameController::Instance();
    rb::GameObject* badge = (_ScoreAnim && gc) ? rb::Pools::Spawn(gc->_UIPool, *_ScoreAnim) : nullptr;
    if (badge) {
        badge->SetActive(true);
        const rb::Vec2 from{rb::Screen::width() * 0.5f, rb::Screen::height() * 0.5f};
        badge->transform().SetPosition({from.x, from.y, 0});
        rb::Vec2 to = from;
        if (_ExtraPointsText && _ExtraPointsText->rectTransform())
            to = Utilities::RectTransformToScreenSpace(*_ExtraPointsText->rectTransform()).center();
        rb::Log::Debug("hud", "Pos : " + VecText(from));
        rb::Log::Debug("hud", "Target Pos : " + VecText(to));
        if (rb::Text* label = badge->GetComponentInChildren<rb::Text>(true))
            label->SetText("+" + std::to_string(toAdd));
        rb::DOKill(badge->transform(), false);
        badge->SetActive(true);
        rb::DOMove(badge->transform(), {to.x, to.y, 0}, kBadgeFlightTime);
    }

    co_await rb::WaitForSeconds(kBadgeFlightTime);
    if (_ExtraPointsText) _ExtraPointsText->SetText("+" + std::to_string(total));
    if (_ExtraStepsPanel && !_ExtraStepsPanel->activeSelf()) _ExtraStepsPanel->SetActive(true);
}
