// Extra steps and win streaks on GameController.
#include <string>

#include "game/board/AppreciationReq.h"
#include "game/board/GameController.h"
#include "game/board/StatsManager.h"
#include "game/board/UserAppreciation.h"
#include "game/ui/UIManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

void GameController::ActivateExtraStep() {
    if (_State != GameState::Gameplay || _ExtraTurnActive) return;
    _ExtraTurnActive = true;
    _ExtraTurnsToTake += 1;
    if (!_UIManager) return;
    if (_UIManager->_ExtraStepsBtn) _UIManager->_ExtraStepsBtn->SetInteractable(false);
    if (_UIManager->_ExtraStepText)
        _UIManager->_ExtraStepText->SetText("You can use " + std::to_string(_ExtraTurnsToTake) +
                                            " extra steps");
    if (_UIManager->_ExtraStepTextParent) _UIManager->_ExtraStepTextParent->SetActive(true);
}

void GameController::ExtraStepUsed() {
    _ExtraTurnActive = false;
    _ExtraTurnsToTake -= 1;
    if (!_UIManager) return;
    if (_UIManager->_ExtraStepsBtn) _UIManager->_ExtraStepsBtn->SetInteractable(true);
    if (_UIManager->_ExtraStepText) _UIManager->_ExtraStepText->SetText("");
    if (_UIManager->_ExtraStepTextParent) _UIManager->_ExtraStepTextParent->SetActive(false);
}

void GameController::ConsecutiveAreaClosed() {
    // An opponent capture breaks the player's streak.
    if (_Turn == DrawTurn::Enemy) {
        ResetStreak();
        return;
    }
    // Once per capturing rope, however many areas it closed.
    _AreaWinStreak += 1;
    if (_AreaStreakFeedback.empty()) return;

    // At most one celebration per rope: the next rung of the ladder, once the streak reaches it.
    AppreciationReq* next = _AreaStreakFeedback.front();
    if (next && _AreaWinStreak >= next->_AreasClosed) {
        if (UserAppreciation* ua = UserAppreciation::Instance()) ua->ShowFeedback(*next, _3DPool);
        _AreaStreakFeedback.erase(_AreaStreakFeedback.begin());
    }

    // The extra-step offers, at exact streak lengths.
    StatsManager* stats = StatsManager::Instance();
    if (!stats || !_UIManager) return;
    if (_UIManager->ExtraStepsTutorialComplete() != 0) {
        if (_AreaWinStreak == stats->_WinStreakForExtraSteps) _UIManager->ShowExtraStepVideoAdPanel();
    } else if (_AreaWinStreak == stats->_WinStreakForFirstExtraStep) {
        _UIManager->ShowExtraStepTutorial();
    }
}

void GameController::ResetStreak() {
    _AreaWinStreak = 0;
    _AreaStreakFeedback.clear();
    if (UserAppreciation* ua = UserAppreciation::Instance())
        for (AppreciationReq& req : ua->_AreaCompleteFeedbacks) _AreaStreakFeedback.push_back(&req);
}
