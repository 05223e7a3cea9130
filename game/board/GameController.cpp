#include "game/board/GameController.h"

#include <stdexcept>
#include <string>

#include "game/ai/AIController.h"
#include "game/audio/GameSounds.h"
#include "game/audio/HapticTypes.h"
#include "game/audio/SoundManager.h"
#include "game/board/BoardQueries.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/LevelDetailScript.h"
#include "game/board/Multiplier.h"
#include "game/board/UserAppreciation.h"
#include "game/common/Shortcuts.h"
#include "game/common/Utilities.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedCounters.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/scene/DrawnLooks.h"
#include "game/ui/AppRatingScript.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/KestADManager.h"
#include "game/ui/LevelTransition.h"
#include "game/ui/NameGenerator.h"
#include "game/ui/UIManager.h"
#include "physics/Camera.h"
#include "pool/PoolManager.h"
#include "services/Analytics.h"
#include "services/GameServices.h"
#include "store/Settings.h"
#include "tween/Tween.h"
#include "tween/UiTweens.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

using Shortcuts::ExternalLevel;
using Shortcuts::SetActive;
using Shortcuts::SetText;
using Shortcuts::Vibrate;

constexpr float kWonPanelFirstWait = 0.5f;
constexpr float kWonPanelSecondWait = 1.2f;
constexpr float kLostPanelWait = 1.2f;
constexpr float kScorePopTime = 0.5f;
constexpr float kScorePopFadeTime = 0.08f;
constexpr float kScorePunchTime = 0.3f;
constexpr float kPausedTimeScale = 0.01f;

}  // namespace

void GameController::Awake() {
    RegisterInstance(this);
    if (_UIManager) _FakeLeaderboard = _UIManager->gameObject().GetComponent<FakeLeaderboard>();
    _NameGenerator = gameObject().GetComponent<NameGenerator>();
    rb::Time::SetTargetFrameRate(60);
    rb::Analytics::Initialize();
    _State = GameState::Gameplay;
}

// ---------------------------------------------------------------------------------------------
// Level start and match start

void GameController::SetLevel() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->_CurrentLevelInfo) {
        rb::Log::Error("match", "SetLevel: there is no current level layout");
        return;
    }
    SetLevel(*lm->_CurrentLevelInfo);
}

void GameController::SetLevel(LevelDetailScript& level) {
    _CurrentLevelInfo = &level;
    _RopeType = level._RopeType;
    // The layout's tutorial hand stays out of sight until a tutorial points it at a line: a player
    // who has done the tutorials (or retries the first level) must not find a still hand on a pole.
    _TutorialHand = level.transform().Find("Tutorial");
    if (_TutorialHand) _TutorialHand->gameObject().SetActive(false);

    if (level._CamValues && _Cam)
        _Cam->transform().SetPositionAndRotation(level._CamValues->position(), level._CamValues->rotation());

    _AreaStreakFeedback.clear();
    if (UserAppreciation* ua = UserAppreciation::Instance())
        for (AppreciationReq& req : ua->_AreaCompleteFeedbacks) _AreaStreakFeedback.push_back(&req);

    _DistanceBWPoints = level._DistanceBWPoints;
    _Areas = level._Areas;
    GetAllOpenPairs(_Areas, _AllPairsInLevel);
    if (!_AllPairsInLevel.empty() && _AllPairsInLevel[0]->_Pair[0])
        poleDefScale = _AllPairsInLevel[0]->_Pair[0]->localScale();
    else
        rb::Log::Warning("match", "the level " + level.gameObject().name + " has no lines");

    if (level._SnapDistance != 0) _SnapDistance = level._SnapDistance;

    if (AIController* ai = AIController::Instance()) ai->SetLevel();
    if (_UIManager) _UIManager->SetValues();

    if (level._FinishParticles) _FinisParticles = level._FinishParticles;

    WriteScoreTexts();

    if (_UIManager) {
        if (!level._UserFlagSprite.empty() && _UIManager->_UserFlag)
            _UIManager->_UserFlag->SetSprite(level._UserFlagSprite);
        if (!level._EnemyFlagSprite.empty() && _UIManager->_EnemyFlag)
            _UIManager->_EnemyFlag->SetSprite(level._EnemyFlagSprite);
    }

    OpenUndoGroup();
    if (!customUndoMoves) _UndoMovesLeft = ReadSavedCounter(DataStrings::_UndoMovesLeft, 1);

    if (_UIManager) {
        _UIManager->StartLevel();
        _UIManager->UpdateUndoBtn();
    }

    if (level._SprayFillTime != 0) _SprayFillTime = level._SprayFillTime;
    _WinSpray = level._WinSpray;
    _WinPen = level._WinPen;
    _LoseSpray = level._LoseSpray;
    _LosePen = level._LosePen;

    if (level._RopeStretchScale != 0) _RopeStretchScale = level._RopeStretchScale;
}

void GameController::StartGame() {
    rb::Settings& settings = rb::Settings::Current();
    const int state = settings.GetInt(DataStrings::_RatePopupState, 1);
    int passed = AddSaturated(ReadSavedCounter(DataStrings::_LevelPassedSinceLastPopup, 0), 1);
    const int level = ExternalLevel();

    if (AppRatingScript* rate = AppRatingScript::Instance()) {
        if (state <= 1) {
            if (rate->_FirstShowLevelRequirement == level) {
                rate->ShowRatePopup();
                passed = 0;
            }
        } else if (state == 2) {
            if (passed >= rate->_SubsequentShowLevelRequirement) {
                rate->ShowRatePopup();
                passed = 0;
            }
        }
    }
    settings.SetInt(DataStrings::_LevelPassedSinceLastPopup, passed);

    rb::GameServices::ReportGameStarted(level);
    rb::Analytics::ProgressionEvent(rb::Analytics::Status::Start, std::to_string(level));

    SetTurn(DrawTurn::Player);
}

// ---------------------------------------------------------------------------------------------
// Turns

void GameController::SetTurn(DrawTurn turn) {
    if (_State != GameState::Gameplay) return;
    AIController* ai = AIController::Instance();
    if (turn == DrawTurn::Enemy) {
        _Turn = DrawTurn::Enemy;
        if (_TurnIndicatorText) {
            _TurnIndicatorText->SetText("OPPONENT");
            _TurnIndicatorText->SetColor(_EnemyUIColor);
        }
        if (_UIManager) _UIManager->ShowTurn(false);
        if (ai) StartCoroutine(ai->DrawRope());
        return;
    }

    if (ai) ai->consecutiveTurns = 0;
    _Turn = DrawTurn::Player;
    // Scripts that play the desktop game by mouse wait for this line before the next move.
    rb::Log::Debug("match", "turn: player");
    if (_TurnIndicatorText) {
        _TurnIndicatorText->SetText("YOUR");
        _TurnIndicatorText->SetColor(_PlayerUIColor);
    }
    if (_UIManager) _UIManager->ShowTurn(true);
    if (ExternalLevel() == 1 && _UIManager && _UIManager->ropeCreateTutCount > 1 &&
        _UIManager->AreaTutorialComplete() == 0) {
        // A tutorial that cannot point anywhere must not keep the player's turn from starting.
        try {
            TutorialCheck(nullptr);
            _UIManager->ShowAreaTut();
        } catch (const std::exception& e) {
            rb::Log::Debug("match", std::string("area tutorial skipped: ") + e.what());
        }
    }
}

void GameController::SwitchTurn() {
    if (_State != GameState::Gameplay) return;
    if (_Turn == DrawTurn::Enemy) {
        OpenUndoGroup();
        if (_UIManager) _UIManager->UpdateUndoBtn();
        SetTurn(DrawTurn::Player);
    } else if (_ExtraTurnActive) {
        ExtraStepUsed();
        SetTurn(DrawTurn::Player);
    } else {
        SetTurn(DrawTurn::Enemy);
    }
}

void GameController::UpdateRopeStats(CustomRopeGeneratorBase& rope, bool claimedByUser) {
    if (rope.counted) return;
    rope.counted = true;
    ropesGenerated.emplace_back(&rope);

    // The turn decision runs also when the rope claimed nothing, so the game goes on.
    ClaimLine(rope.start, rope.end, claimedByUser);
    StartCoroutine(CheckConditionAfterInput());
}

bool GameController::ClaimLine(rb::Transform* start, rb::Transform* end, bool claimedByUser) {
    // A line holds one rope. A rope laid over a line that already has one (or between poles that
    // share no line) claims nothing: counting it again would fill an area's claim count with a line
    // still free and capture the area early.
    const AdjacentLines* line = GetLineForPoints(start, end);
    if (!line || line->RopeDrawn()) {
        rb::Log::Warning("match", std::string("a rope between ") + (start ? start->gameObject().name : "?") +
                                      " and " + (end ? end->gameObject().name : "?") +
                                      (line ? " lies on a line that already has a rope"
                                            : " lies on no line of the board"));
        return false;
    }
    const auto claimIn = [&](CaptureArea& area) {
        if (area.Completed()) return;
        const bool borders =
            claimedByUser ? area.ClaimPairByUser(start, end) : area.ClaimPairByEnemy(start, end);
        // Only an area this line borders can have just lost its last free line. An area without
        // lines (a layout fault) is still checked, as every claim has always checked it.
        if (borders || area._AdjacentLines.empty()) area.CheckForCompletion(claimedByUser);
    };
    // The areas that border the line (and those without lines), in list order, from the index:
    // the other areas would claim nothing.
    if (areasIndex.Prepare(_Areas, start, end)) {
        areasIndex.ForEachBordering(_Areas, start, end, claimIn);
        return true;
    }
    for (CaptureArea* area : _Areas)
        if (area) claimIn(*area);
    return true;
}

rb::Routine GameController::CheckConditionAfterInput() {
    // Every capture of the rope (a shared line closes two areas) is counted before the decision.
    co_await rb::WaitForEndOfFrame();
    if (areaCompleted) {
        areaCompleted = false;
        SetTurn(_Turn);
        ConsecutiveAreaClosed();
    } else {
        SwitchTurn();
        ResetStreak();
    }
    if (_Turn == DrawTurn::Player && _UIManager) _UIManager->ShowRopeTut();
}

void GameController::OpenUndoGroup() {
    _UndoGroups.emplace_back();
    _UndoGroupsCount += 1;
}

// ---------------------------------------------------------------------------------------------
// Scoring

void GameController::AreaCaptured(rb::Transform* area, bool userWon, int areaVal) {
    if (!area) return;
    if (_UndoGroupsCount <= 0) OpenUndoGroup();
    UndoInfo& group = CurrentUndoGroup();
    if (userWon) {
        userAcquiredArea += areaVal;
        group.playerScoresAdded += areaVal;
        StartCoroutine(ShowWinSpray(area));
        Vibrate(HapticTypes::LightImpact);
        GameSounds::AreaCaptured(true);
        // The player's points are paid in coins that fly to the counter.
        if (CoinRewards* coins = CoinRewards::Instance()) coins->OnAreaCaptured(*area, areaVal);
    } else {
        enemyAcquiredArea += areaVal;
        group.enemyScoresAdded += areaVal;
        StartCoroutine(ShowLoseSpray(area));
        GameSounds::AreaCaptured(false);
    }
    if (CaptureArea* ca = area->gameObject().GetComponent<CaptureArea>()) group._AreaCompleted.push_back(ca);
    AnimateScoreIncrease(area, userWon, areaVal);

    const bool ended = IsLevelCompleted();
    areaCompleted = !ended;
    if (ended && _UIManager) {
        if (_UIManager->_UndoAdBtn) _UIManager->_UndoAdBtn->gameObject().SetActive(false);
        SetActive(_UIManager->_SkipBtn, false);
        // No step is left to take: the extra-steps group would show under the level-end panels.
        SetActive(_UIManager->_ExtraStepsPanel, false);
    }
}

void GameController::AreaCapturedWithAD(rb::Transform* area, bool userWon, Multiplier* multi) {
    completedArea = area;
    areaCapturedByUser = userWon;
    multiInArea = multi;
    areaCompleted = true;
    if (_UIManager) {
        SetText(_UIManager->_ExtraPointsText, "+" + std::to_string((multi ? multi->value : 1) - 1));
        SetActive(_UIManager->_ExtraPointsADPanel, true);
    }
}

void GameController::GiveExtraPointsAfterVideo() {
    if (!completedArea) return;
    KestADManager* ads = KestADManager::Instance();
    if (!ads) return;
    ads->ShowRewardedAD([this] {
        // The choice may have been made meanwhile with the other button.
        if (!completedArea) return;
        if (_UIManager) SetActive(_UIManager->_ExtraPointsADPanel, false);
        rb::Transform* area = completedArea;
        const bool byUser = areaCapturedByUser;
        const int value = multiInArea ? multiInArea->value : 1;
        completedArea = nullptr;
        multiInArea = nullptr;
        AreaCaptured(area, byUser, value);
    });
}

void GameController::GiveNormalPoints() {
    // The panel stays up after this choice; a second press finds nothing pending.
    if (!completedArea) return;
    rb::Transform* area = completedArea;
    const bool byUser = areaCapturedByUser;
    completedArea = nullptr;
    multiInArea = nullptr;
    AreaCaptured(area, byUser, 1);
}

void GameController::WriteScoreTexts() {
    if (!_UIManager) return;
    SetText(_UIManager->_UserScoreText, std::to_string(userAcquiredArea));
    SetText(_UIManager->_EnemyScoreText, std::to_string(enemyAcquiredArea));
}

// ---------------------------------------------------------------------------------------------
// Capture feedback

rb::Routine GameController::ShowWinSpray(rb::Transform* area) {
    return ShowSpray(area, _WinSpray, _WinPen);
}

rb::Routine GameController::ShowLoseSpray(rb::Transform* area) {
    return ShowSpray(area, _LoseSpray, _LosePen);
}

rb::Routine GameController::ShowSpray(rb::Transform* area, rb::GameObject* sprayTemplate,
                                      rb::GameObject* penTemplate) {
    rb::Scene& scene = gameObject().scene();
    rb::Transform* layout = _CurrentLevelInfo ? &_CurrentLevelInfo->transform() : nullptr;
    const rb::Vec3 p = area->position();
    const float fillTime = _SprayFillTime;

    if (sprayTemplate) {
        const float h = sprayTemplate->transform().position().y;
        rb::GameObject& spray = scene.Instantiate(*sprayTemplate);
        if (rb::Image* fill = spray.GetComponentInChildren<rb::Image>(true)) {
            fill->SetFillAmount(0);
            if (fillTime > 0)
                rb::DOFillAmount(*fill, 1, fillTime).SetEase(rb::Ease::Linear);
            else
                fill->SetFillAmount(1);
        }
        spray.transform().SetPosition({p.x, h, p.z});
        spray.SetActive(true);
        if (layout) spray.transform().SetParent(layout, true);
        if (_UndoGroupsCount > 0) CurrentUndoGroup()._Signs.emplace_back(&spray);
    }

    rb::Ref<rb::GameObject> pen;
    // The pen only shows the painting and nothing waits for it: without drawn looks (the match
    // simulator) there is none. The mark's fill is a tween, which the match's timing follows.
    if (penTemplate && DrawnLooks::Built()) {
        const float h = penTemplate->transform().position().y;
        rb::GameObject* idle = TakeIdlePen(*penTemplate, layout);
        rb::GameObject& penCopy = idle ? *idle : scene.Instantiate(*penTemplate);
        penCopy.transform().SetPosition({p.x, h, p.z});
        // Off and on again, so that its own animation starts from the beginning.
        penCopy.SetActive(false);
        penCopy.SetActive(true);
        if (layout) penCopy.transform().SetParent(layout, true);
        pen = rb::Ref<rb::GameObject>(&penCopy);
        std::erase_if(pensInFlight, [&pen](const rb::Ref<rb::GameObject>& r) { return !r || r == pen; });
        pensInFlight.push_back(pen);
    }

    co_await rb::WaitForSeconds(fillTime);
    if (rb::GameObject* penObject = pen.get()) {
        penObject->SetActive(false);
        idlePens.push_back({rb::Ref<const rb::GameObject>(penTemplate), pen});
    }
}

rb::GameObject* GameController::TakeIdlePen(const rb::GameObject& penTemplate, const rb::Transform* layout) {
    for (auto it = idlePens.begin(); it != idlePens.end(); ++it) {
        rb::GameObject* pen = it->pen.get();
        if (!pen || pen->destroyPending() || it->penTemplate.get() != &penTemplate || pen->activeSelf() ||
            pen->transform().parent() != layout)
            continue;
        idlePens.erase(it);
        return pen;
    }
    // Pens of a layout that is gone, or of another template, are let go of.
    std::erase_if(idlePens, [](const IdlePen& p) { return !p.pen || !p.penTemplate; });
    return nullptr;
}

void GameController::AnimateScoreIncrease(rb::Transform* area, bool userWon, int score) {
    rb::Text* scoreText = nullptr;
    rb::GameObject* popTemplate = nullptr;
    if (_UIManager) {
        scoreText = userWon ? _UIManager->_UserScoreText : _UIManager->_EnemyScoreText;
        popTemplate = _UIManager->_ScoreAnim;
    }
    rb::GameObject* pop = popTemplate ? rb::Pools::Spawn(_UIPool, *popTemplate) : nullptr;
    if (!pop || !_Cam || !scoreText || !scoreText->rectTransform()) {
        // Nothing to fly: the scores are shown at once.
        WriteScoreTexts();
        return;
    }
    const rb::Vec3 screen = _Cam->WorldToScreenPoint(area->position());
    pop->transform().SetPosition({screen.x, screen.y, 0});
    // The pop rises from the board to just under the score, so it never covers the digits; there
    // it fades while the score takes the new value with a little bounce.
    const rb::Rect scoreRect = Utilities::RectTransformToScreenSpace(*scoreText->rectTransform());
    float popHalfHeight = 0;
    if (rb::RectTransform* popRect = pop->GetComponent<rb::RectTransform>())
        popHalfHeight = popRect->ScreenRect().height * 0.5f;
    const rb::Vec2 target{scoreRect.center().x, scoreRect.yMin() - popHalfHeight - 4};
    rb::Text* label = pop->GetComponentInChildren<rb::Text>(true);
    if (label) {
        label->SetColor(scoreText->color());
        label->SetText("+" + std::to_string(score));
    }
    rb::Transform* scoreTransform = &scoreText->transform();
    rb::DOMove(pop->transform(), {target.x, target.y, 0}, kScorePopTime)
        .OnComplete([this, label, scoreTransform] {
            WriteScoreTexts();
            // Looks only, which no rule waits for: a runner that jumps ahead need not stop for them.
            if (label) rb::DOFade(*label, 0, kScorePopFadeTime).SetAmbient();
            rb::DOKill(*scoreTransform, true);
            rb::DOPunchScale(*scoreTransform, {0.25f, 0.25f, 0}, kScorePunchTime, 6).SetAmbient();
        });
}

// ---------------------------------------------------------------------------------------------
// Board queries

void GameController::GetAllOpenPairs(const std::vector<CaptureArea*>& areas,
                                     std::vector<AdjacentLines*>& pairs) const {
    BoardQueries::GetAllOpenPairs(areas, pairs);
}

AdjacentLines* GameController::GetLineForPoints(const rb::Transform* tr1, const rb::Transform* tr2) const {
    return pairsIndex.GetLineForPoints(_AllPairsInLevel, tr1, tr2);
}

bool GameController::LineAlreadyExists(const rb::Transform* start, const rb::Transform* end) const {
    const AdjacentLines* line = GetLineForPoints(start, end);
    return line && line->RopeDrawn();
}

AdjacentLines* GameController::GetRandomFreePair() const {
    AIController* ai = AIController::Instance();
    return ai ? BoardQueries::GetRandomFreePair(ai->_PairsInLevel) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Level end

bool GameController::IsLevelCompleted() {
    // Every area captured (a missing one never is).
    for (const CaptureArea* area : _Areas)
        if (!area || !area->Completed()) return false;
    // An advert-multiplier area whose points the player has still to choose is captured but not
    // scored: the result waits for that choice, which counts its points and tests again.
    if (completedArea) return true;
    if (enemyAcquiredArea < userAcquiredArea)
        StartCoroutine(OnLevelComplete());
    else
        StartCoroutine(OnLevelFailed());
    return true;
}

rb::Routine GameController::OnLevelComplete() {
    // A level is decided once.
    if (_State == GameState::Completed || _State == GameState::Failed) co_return;
    _State = GameState::Completed;
    if (_UIManager && _UIManager->_UndoTutorial && _UIManager->_UndoTutorial->activeSelf())
        _UIManager->_UndoTutorial->SetActive(false);
    const int level = ExternalLevel();
    rb::GameServices::ReportGameFinished(true, 0);
    rb::Analytics::ProgressionEvent(rb::Analytics::Status::Complete, std::to_string(level));
    Vibrate(HapticTypes::Success);
    GameSounds::LevelWon();
    // The win's coins fly from the middle of the board while the win is celebrated.
    if (CoinRewards* coins = CoinRewards::Instance()) coins->OnLevelWon(_Areas);

    co_await rb::WaitForSeconds(kWonPanelFirstWait);
    SetText(_TurnIndicatorText, "");
    // The whole indicator goes with its text, or its label would read "TURN" over the won panel.
    HideTurnIndicator();
    SetActive(_FinisParticles, true);

    co_await rb::WaitForSeconds(kWonPanelSecondWait);
    _FinishLineReached = true;
    if (_UIManager) _UIManager->OnLevelCompleted();
    if (_FakeLeaderboard) _FakeLeaderboard->FillScrollView();
}

rb::Routine GameController::OnLevelFailed() {
    if (_State == GameState::Completed || _State == GameState::Failed) co_return;
    _State = GameState::Failed;
    if (_UIManager && _UIManager->_UndoTutorial && _UIManager->_UndoTutorial->activeSelf())
        _UIManager->_UndoTutorial->SetActive(false);
    HideTurnIndicator();

    co_await rb::WaitForSeconds(kLostPanelWait);
    if (_UIManager) _UIManager->OnLevelFailed();
    rb::GameServices::ReportGameFinished(false, 0);
    rb::Analytics::ProgressionEvent(rb::Analytics::Status::Fail, std::to_string(ExternalLevel()));
    Vibrate(HapticTypes::Failure);
    GameSounds::LevelLost();
}

void GameController::HideTurnIndicator() {
    if (!_TurnIndicatorText) return;
    if (rb::Transform* parent = _TurnIndicatorText->transform().parent())
        parent->gameObject().SetActive(false);
}

void GameController::GoToNextLevel() {
    if (LevelManager* lm = LevelManager::Instance()) lm->GoToNextLevel();
    Restart();
}

void GameController::Restart() {
    rb::Time::SetTimeScale(1);
    // The next level fades in rather than cutting in.
    LevelTransition::CoverNextLoad();
    rb::Engine::Current().ReloadScene();
}

void GameController::OnLevelReset() {
    Restart();
}

void GameController::OnLevelRetry() {
    Restart();
}

void GameController::OnGamePaused() {
    // Not 0: waits and animations on game time crawl rather than stop.
    rb::Time::SetTimeScale(kPausedTimeScale);
}

void GameController::OnGameResumed() {
    rb::Time::SetTimeScale(1);
}

// ---------------------------------------------------------------------------------------------
// Tutorials

namespace {
// How much the tutorial's start pole swells, as a share of its size, and for how long, when the
// player starts from another pole.
constexpr float kTutorialPulse = 0.35f;
constexpr float kTutorialPulseTime = 0.6f;
}  // namespace

void GameController::TutorialCheck(AdjacentLines* line) {
    if (ExternalLevel() != 1 || !_UIManager || !_CurrentLevelInfo) return;
    if (_UIManager->RopeTutorialComplete() == 1 && _UIManager->AreaTutorialComplete() == 1) return;

    std::vector<CaptureArea*> candidates;
    for (CaptureArea* area : _CurrentLevelInfo->_Areas)
        if (area && static_cast<int>(area->_AdjacentPoles.size()) - area->_RopesDrawn == 1)
            candidates.push_back(area);
    if (!line && candidates.empty()) return;

    if (line) {
        tutorialLine = line;
    } else {
        CaptureArea* area = candidates[rb::Random::Range(0, static_cast<int>(candidates.size()))];
        AdjacentLines* freeLine = nullptr;
        for (AdjacentLines& l : area->_AdjacentLines)
            if (!l.RopeDrawn()) {
                freeLine = &l;
                break;
            }
        if (!freeLine) throw std::runtime_error("area " + area->gameObject().name + " has no free line");
        tutorialLine = freeLine;
    }

    if (_TutorialHand) {
        _TutorialHand->gameObject().SetActive(true);
    } else {
        _TutorialHand = _CurrentLevelInfo->transform().Find("Tutorial");
        if (!_TutorialHand) {
            tutorialOn = true;
            return;
        }
    }
    PlayTutorialHand();
    tutorialOn = true;
}

void GameController::PlayTutorialHand() {
    if (!_TutorialHand || !tutorialLine) return;
    rb::DOKill(*_TutorialHand, false);
    const float y = _TutorialHand->position().y;
    const rb::Vec3 p1 = tutorialLine->_Pair[0]->position();
    const rb::Vec3 p2 = tutorialLine->_Pair[1]->position();
    _TutorialHand->SetPosition({p1.x, y, p1.z});
    rb::Sequence seq = rb::DOTween::Sequence();
    seq.Append(rb::DOMove(*_TutorialHand, {p1.x, y, p1.z}, rb::Time::deltaTime()));
    seq.Append(rb::DOMove(*_TutorialHand, {p2.x, y, p2.z}, 0.75f));
    seq.Append(rb::DOMove(*_TutorialHand, {p2.x, y, p2.z}, 0.25f));
    seq.SetLoops(-1);
    seq.Play();
}

void GameController::HideTutorialHand() {
    if (!_TutorialHand) return;
    rb::DOKill(*_TutorialHand, false);
    _TutorialHand->gameObject().SetActive(false);
}

void GameController::ShowTutorialStartPole() {
    if (!tutorialLine) return;
    // The hand points from the first pole again, and that pole pulses once: the player sees which
    // pole the tutorial waits for instead of a touch that does nothing.
    if (_TutorialHand) {
        _TutorialHand->gameObject().SetActive(true);
        PlayTutorialHand();
    }
    rb::Transform& pole = *tutorialLine->_Pair[0];
    rb::DOKill(pole, false);
    pole.SetLocalScale(poleDefScale);
    rb::DOPunchScale(pole, poleDefScale * kTutorialPulse, kTutorialPulseTime, 2, 0);
}
