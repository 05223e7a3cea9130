/*
 * Connects the match HUD with the game controller: button handlers pass requests on to it, and the
 * update methods write its counts into texts, images and panels. Level start, continue, retry,
 * reset, pause and resume go through the interstitial step first. Tutorial progress is kept in
 * saved flags, with 0 for unfinished, and these decide which tips appear. Widget pointers may be
 * null, so code that uses one directly tests it first.
 */
#include "game/ui/UIManager.h"

#include <string>

#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/board/StatsManager.h"
#include "game/common/Shortcuts.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedCounters.h"
#include "game/ui/KestADManager.h"
#include "store/Settings.h"
#include "tween/Tween.h"
#include "tween/UiTweens.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

using Shortcuts::ExternalLevel;
using Shortcuts::SetActive;

// Shared by the bar's fill and the indicator's move, so that the two arrive together.
constexpr float kProgressTweenTime = 0.01f;

// A key that was never saved reads as 0, which the tutorial checks take as unfinished.
int Saved(const char* key) {
    return rb::Settings::Current().GetInt(key, 0);
}

// Runs `action` after the interstitial advert step; without an advert wrapper in the scene the
// action runs at once, so that no button or level start waits for ever.
void AfterInterstitial(std::function<void()> action) {
    if (KestADManager* ads = KestADManager::Instance()) {
        // This branch leaves running the action to the wrapper and does not call it here as well,
        // which would carry out the request twice.
        ads->ShowInterstitialAD(std::move(action));
    } else {
        rb::Log::Warning("hud", "no advert wrapper in the scene; going on without the advert step");
        if (action) action();
    }
}

}  // namespace

// This getter and the three after it read the settings on each call and keep no copy, so a flag
// saved by CompleteRopeTut or CompleteAreaTut counts at the next check.
int UIManager::RopeTutorialComplete() const {
    return Saved(DataStrings::_CreateRopeTut);
}
int UIManager::AreaTutorialComplete() const {
    return Saved(DataStrings::_ConquerAreaTut);
}
int UIManager::UndoTutorialComplete() const {
    return Saved(DataStrings::_UndoTutorial);
}
int UIManager::ExtraStepsTutorialComplete() const {
    return Saved(DataStrings::_ExtraStepsTutorial);
}

void UIManager::Awake() {
    RegisterInstance(this);
    // A saved total outside the counter's range (a damaged file) is reported and shown at its limit.
    if (_CoinsTxt) _CoinsTxt->SetText(std::to_string(ReadSavedCounter(DataStrings::_Money, 0, 0, kMaxCoins)));
    // Cleared first, so that waking again would not list the same pictures twice.
    flashPictures.clear();
    if (_WrongColorEffect)
        for (rb::Transform* child : _WrongColorEffect->Children())
            if (rb::Image* img = child->gameObject().GetComponent<rb::Image>()) flashPictures.push_back(img);
    // Without flash pictures the flash has nothing to fade.
    if (!flashPictures.empty())
        flashStartAlpha = flashPictures[0]->alpha();
    else
        rb::Log::Warning("hud", "the wrong-colour flash has no pictures");
}

void UIManager::Start() {
    // An unfinished rope tutorial on the first level restarts the area tutorial as well. The level
    // manager may not have started yet: ask it for the level this scene plays.
    LevelManager* lm = LevelManager::Instance();
    // Without a level manager the level is taken as 1, so an unfinished rope tutorial still resets
    // both flags.
    if (RopeTutorialComplete() == 0 && (lm ? lm->PlayedLevel() : 1) == 1) {
        rb::Settings::Current().SetInt(DataStrings::_CreateRopeTut, 0);
        rb::Settings::Current().SetInt(DataStrings::_ConquerAreaTut, 0);
    }
    UpdateExtraPoints();
}

void UIManager::SetValues() {
    const int level = ExternalLevel();
    if (_LevelNumberText) _LevelNumberText->SetText(std::to_string(level));
    if (_CurrentLevelInProgress) _CurrentLevelInProgress->SetText(std::to_string(level));
    if (level <= 1) SetActive(_SkipBtn, false);
    StatsManager* stats = StatsManager::Instance();
    // With no extra steps the panel keeps the state it had; this method switches it on but not
    // off.
    if (stats && stats->_ExtraSteps != 0) {
        if (_ExtraPointsText) _ExtraPointsText->SetText("+" + std::to_string(stats->_ExtraSteps));
        SetActive(_ExtraStepsPanel, true);
    }
}

void UIManager::StartLevel() {
    // The start screen stays up until the advert step is over.
    AfterInterstitial([this] {
        // The order counts: ShowRopeTut reads the controller's current level and looks up a line
        // on its board, so it comes after StartGame.
        DisableStartScreen();
        if (GameController* gc = GameController::Instance()) gc->StartGame();
        ShowRopeTut();
    });
}

void UIManager::OnLevelCompleted() {
    if (_LevelCompleteText) _LevelCompleteText->SetText("YOU WIN!");
    // Winning and losing share OpenEndPanel, each with its own panel and its own pair of score
    // texts.
    OpenEndPanel(_LevelCompletePanel, _WonUserScoreText, _WonEnemyScoreText);
}

void UIManager::OnLevelFailed() {
    OpenEndPanel(_LevelFailPanel, _LostUserScoreText, _LostEnemyScoreText);
}

// Both glows and both scales are set on each call, so the result depends on the argument alone and
// a repeated call changes nothing.
void UIManager::ShowTurn(bool playerTurn) {
    SetActive(_UserCardGlow, playerTurn);
    SetActive(_EnemyCardGlow, !playerTurn);
    // The waiting side's card sits back a little.
    if (_UserCard)
        _UserCard->transform().SetLocalScale(playerTurn ? rb::Vec3{1, 1, 1} : rb::Vec3{0.9f, 0.9f, 1});
    if (_EnemyCard)
        _EnemyCard->transform().SetLocalScale(playerTurn ? rb::Vec3{0.9f, 0.9f, 1} : rb::Vec3{1, 1, 1});
}

void UIManager::OpenEndPanel(rb::GameObject* panel, rb::Text* userScore, rb::Text* enemyScore) {
    SetActive(_ScoreParent, false);
    for (rb::GameObject* go : _MatchHud) SetActive(go, false);
    // The counted areas, not the HUD's digits: a score pop still in flight has not written those yet.
    if (GameController* gc = GameController::Instance()) {
        gc->HideTutorialHand();
        if (userScore) userScore->SetText(std::to_string(gc->userAcquiredArea));
        if (enemyScore) enemyScore->SetText(std::to_string(gc->enemyAcquiredArea));
    }
    // By now the match HUD is hidden and the scores are written, so a missing panel costs only the
    // entrance animation.
    if (!panel) return;
    panel->SetActive(true);
    // Real time: a panel that opens while the game is paused (time scale 0.01) still comes in at once.
    rb::CanvasGroup* group = panel->GetComponent<rb::CanvasGroup>();
    if (!group) group = &panel->AddComponent<rb::CanvasGroup>();
    // The starting alpha and, below, the starting scales are set before their tweens, so a panel
    // that opens again plays the whole entrance from 0 and 0.8.
    group->SetAlpha(0);
    rb::DOFade(*group, 1, kPanelInTime).SetUpdate(true);
    for (rb::Transform* child : panel->transform().Children()) {
        child->SetLocalScale({0.8f, 0.8f, 1});
        // OutBack runs past its target before settling, so each child grows from 0.8 to a little
        // over 1 and then returns to 1.
        rb::DOScale(*child, 1, kPanelInTime).SetEase(rb::Ease::OutBack).SetUpdate(true);
    }
}

void UIManager::OnLevelContinue() {
    // The controller is looked up when the callback runs, not when the button is pressed, because
    // the advert step may end much later. The handlers below do the same, and each does nothing if
    // there is no controller by then.
    AfterInterstitial([] {
        if (GameController* gc = GameController::Instance()) gc->GoToNextLevel();
    });
}

void UIManager::OnLevelRetry() {
    AfterInterstitial([] {
        if (GameController* gc = GameController::Instance()) gc->OnLevelRetry();
    });
}

void UIManager::OnLevelReset() {
    AfterInterstitial([] {
        if (GameController* gc = GameController::Instance()) gc->OnLevelReset();
    });
}

void UIManager::OnGamePaused() {
    AfterInterstitial([] {
        if (GameController* gc = GameController::Instance()) gc->OnGamePaused();
    });
}

void UIManager::OnGameResumed() {
    AfterInterstitial([] {
        if (GameController* gc = GameController::Instance()) gc->OnGameResumed();
    });
}

void UIManager::DisableStartScreen() {
    SetActive(_StartScreen, false);
}

void UIManager::UpdateScore(int score) {
    if (_ScoreTxt) _ScoreTxt->SetText(std::to_string(score));
}

void UIManager::UpdateLevelProgress(float progress) {
    if (_LevelProgressImg) rb::DOFillAmount(*_LevelProgressImg, progress, kProgressTweenTime);
    if (_LevelProgressIndicator) {
        // Clamped so that the indicator stays between the ends of its track: with an extent of
        // -100 to 100, a progress of 0.25 gives -50 and one of 1.2 gives 100.
        const float c = rb::Clamp01(progress);
        const float x =
            _ProgressIndicatorExtent.min + c * (_ProgressIndicatorExtent.max - _ProgressIndicatorExtent.min);
        rb::DOAnchorPosX(*_LevelProgressIndicator, x, kProgressTweenTime, false);
    }
}

void UIManager::UpdateUndoBtn() {
    GameController* gc = GameController::Instance();
    if (!gc) return;
    // Whether undo can be pressed depends on the groups alone: one or none shows the off state,
    // two or more make the button interactable. The moves left decide the rest: at 0 the advert
    // image shows, the count text is empty and the badge is hidden, while at 3 the text reads ":
    // 3" and the badge "3".
    const int n = static_cast<int>(gc->_UndoGroups.size());
    const int m = gc->_UndoMovesLeft;
    SetActive(_UndoBtnOff, n <= 1);
    if (_UndoAdBtn) _UndoAdBtn->SetInteractable(n >= 2);
    SetActive(_UndoAdImg, m <= 0);
    // The undo tip needs three things at once: two groups to undo, a tutorial flag still at 0 and
    // an enemy area of at least 1. This method only brings the tip up; it neither hides it nor
    // saves the flag.
    if (n >= 2 && UndoTutorialComplete() == 0 && gc->enemyAcquiredArea >= 1) {
        SetActive(_UndoTutBG, true);
        SetActive(_UndoTutorial, true);
        // The dimming goes under the undo button it asks the player to press, not over it.
        if (_UndoTutBG && _UndoAdBtn &&
            _UndoTutBG->transform().parent() == _UndoAdBtn->transform().parent() &&
            _UndoTutBG->transform().GetSiblingIndex() > _UndoAdBtn->transform().GetSiblingIndex())
            _UndoTutBG->transform().SetSiblingIndex(_UndoAdBtn->transform().GetSiblingIndex());
    }
    if (_UndoCountTxt) _UndoCountTxt->SetText(m >= 1 ? ": " + std::to_string(m) : "");
    SetActive(_UndoCountBadge, m >= 1);
    if (_UndoCountBadgeText && m >= 1) _UndoCountBadgeText->SetText(std::to_string(m));
}

void UIManager::SkipBtnClicked() {
    // Skipping is tied to the rewarded advert: without an advert wrapper the button does nothing,
    // unlike AfterInterstitial, which goes on without the advert.
    if (KestADManager* ads = KestADManager::Instance())
        ads->ShowRewardedAD([] {
            if (GameController* gc = GameController::Instance()) gc->GoToNextLevel();
        });
}

void UIManager::UpdateExtraPoints() {
    StatsManager* stats = StatsManager::Instance();
    // Without a stats manager the count reads "+0".
    if (_ExtraStepsCount) _ExtraStepsCount->SetText("+" + std::to_string(stats ? stats->_ExtraSteps : 0));
}

void UIManager::GiveExtraPointsAfterVideo() {
    if (GameController* gc = GameController::Instance()) gc->GiveExtraPointsAfterVideo();
}

void UIManager::GiveNormalPoints() {
    if (GameController* gc = GameController::Instance()) gc->GiveNormalPoints();
}

// Shows the next scripted rope of the tutorial, on level 1 and only while the saved flag is 0.
// ropeCreateTutCount picks the move: 0 takes the poles of _PlayerStepOne, 1 those of
// _PlayerStepTwo, and from 2 on there is nothing to show. CompleteRopeTut raises the count, so a
// call after it moves on to the next rope.
void UIManager::ShowRopeTut() {
    if (ExternalLevel() != 1 || RopeTutorialComplete() != 0) return;
    GameController* gc = GameController::Instance();
    if (!gc || !gc->_CurrentLevelInfo) return;
    const LevelDetailScript& level = *gc->_CurrentLevelInfo;
    const std::vector<rb::Transform*>* poles = nullptr;
    if (ropeCreateTutCount == 0)
        poles = &level._PlayerStepOne;
    else if (ropeCreateTutCount == 1)
        poles = &level._PlayerStepTwo;
    else
        return;
    // The first two poles are the ends of the line looked up below, so a shorter list cannot
    // describe a move.
    if (poles->size() < 2) {
        rb::Log::Error("hud", "the tutorial layout " + level.gameObject().name + " lacks a scripted move");
        return;
    }
    AdjacentLines* line = gc->GetLineForPoints((*poles)[0], (*poles)[1]);
    if (!line) {
        rb::Log::Error("hud",
                       "a scripted move of " + level.gameObject().name + " lies on no line of the board");
        return;
    }
    // Reached only with a line found: each failure above returns before the controller is told of
    // a move or the tip appears.
    gc->TutorialCheck(line);
    // Each scripted rope has its tip under the pointing hand, not only the first one.
    SetActive(_CreateRopeTut, true);
}

void UIManager::ShowAreaTut() {
    if (AreaTutorialComplete() == 0) SetActive(_ConquerAreaTut, true);
}

void UIManager::CompleteRopeTut() {
    // After the first rope the count is 1 and the saved flag stays 0; the second makes it 2 and
    // saves the tutorial as complete.
    ropeCreateTutCount += 1;
    SetActive(_CreateRopeTut, false);
    if (ropeCreateTutCount > 1 && RopeTutorialComplete() == 0)
        rb::Settings::Current().SetInt(DataStrings::_CreateRopeTut, 1);
}

void UIManager::CompleteAreaTut() {
    // The tip has to be on the screen for this to count. A call made before ShowAreaTut has shown
    // it leaves the flag at 0, so the tip can still appear later.
    if (AreaTutorialComplete() == 0 && _ConquerAreaTut && _ConquerAreaTut->activeSelf()) {
        _ConquerAreaTut->SetActive(false);
        rb::Settings::Current().SetInt(DataStrings::_ConquerAreaTut, 1);
        rb::Settings::Current().SetInt(DataStrings::_Tutorial, 1);
    }
}
