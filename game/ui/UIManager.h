#pragma once
// UIManager: the HUD of a level. It owns every screen-space element of the game scene: the start
// screen, the level number and progress bar, both scores and flags, the won and lost panels, the
// undo, skip and extra-steps buttons, the coin counter, the tutorial overlays and the effect
// templates. The match fills it at level start (SetValues, StartLevel), writes the scores and the
// turn indicator itself, and hands over to OnLevelCompleted / OnLevelFailed at the end. The panel
// buttons (continue, retry, reset, pause, resume) each go through an interstitial advert step first
// and then call the match controller. Reached through GameController::_UIManager.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/RangeTypes.h"
#include "routine/Behaviour.h"

namespace rb {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace rb

class UIManager : public rb::Script<UIManager>, public rb::SingleInstance<UIManager> {
  public:
    // Level flow and scores.
    rb::GameObject* _StartScreen = nullptr;
    rb::GameObject* _LevelCompletePanel = nullptr;
    rb::GameObject* _LevelFailPanel = nullptr;
    rb::GameObject* _ScoreParent = nullptr;
    rb::Text* _LevelNumberText = nullptr;
    rb::Text* _ScoreTxt = nullptr;
    rb::Text* _UserScoreText = nullptr;
    rb::Text* _EnemyScoreText = nullptr;
    rb::Image* _UserFlag = nullptr;
    rb::Image* _EnemyFlag = nullptr;
    // The score cards and the glows that light the card of the side to move.
    rb::GameObject* _UserCard = nullptr;
    rb::GameObject* _EnemyCard = nullptr;
    rb::GameObject* _UserCardGlow = nullptr;
    rb::GameObject* _EnemyCardGlow = nullptr;
    // The opponent's name on its card and on the end panels.
    std::string _OpponentName = "RIVAL";
    rb::Text* _LevelCompleteText = nullptr;
    rb::Image* _LevelProgressImg = nullptr;
    rb::RectTransform* _LevelProgressIndicator = nullptr;
    MinMaxFloat _ProgressIndicatorExtent;
    rb::Text* _CurrentLevelInProgress = nullptr;
    // The final score of both sides on the won and the lost panel.
    rb::Text* _WonUserScoreText = nullptr;
    rb::Text* _WonEnemyScoreText = nullptr;
    rb::Text* _LostUserScoreText = nullptr;
    rb::Text* _LostEnemyScoreText = nullptr;
    // The in-match HUD that an end panel hides, so that none of it shows through the panel.
    std::vector<rb::GameObject*> _MatchHud;

    // Undo and skip.
    rb::Button* _UndoAdBtn = nullptr;
    rb::GameObject* _UndoAdImg = nullptr;
    rb::Text* _UndoCountTxt = nullptr;
    // The badge on the undo button's corner that shows the free count while there is one.
    rb::GameObject* _UndoCountBadge = nullptr;
    rb::Text* _UndoCountBadgeText = nullptr;
    rb::GameObject* _UndoBtnOff = nullptr;
    rb::GameObject* _SkipBtn = nullptr;

    // Extra steps and advert offers.
    rb::GameObject* _ExtraPointsTutPanel = nullptr;
    rb::GameObject* _ExtraPointsADPanel = nullptr;
    // The streak's advert offer of two extra steps, a panel of its own beside the bonus area's.
    rb::GameObject* _ExtraStepsADPanel = nullptr;
    rb::Text* _ExtraPointsText = nullptr;
    rb::GameObject* _ExtraStepsPanel = nullptr;
    rb::Button* _ExtraStepsBtn = nullptr;
    rb::GameObject* _ExtraStepTextParent = nullptr;
    rb::Text* _ExtraStepText = nullptr;
    rb::Text* _ExtraStepsCount = nullptr;

    // Coins and effects.
    rb::RectTransform* _CoinsImg = nullptr;
    rb::Text* _CoinsTxt = nullptr;
    rb::GameObject* _CoinAnimObj = nullptr;
    rb::GameObject* _ScoreAnim = nullptr;
    float _CoinAnimateTime = 0;
    rb::Transform* _WrongColorEffect = nullptr;
    float _EffectTime = 0.05f;

    // Tutorials.
    rb::Transform* _Hand = nullptr;
    rb::GameObject* _CreateRopeTut = nullptr;
    rb::GameObject* _ConquerAreaTut = nullptr;
    rb::GameObject* _UndoTutorial = nullptr;
    rb::GameObject* _UndoTutBG = nullptr;
    int ropeCreateTutCount = 0;

    // Scene references that no operation reads or writes.
    rb::GameObject* _ExtraStepsTutPanel = nullptr;
    rb::Text* _LevelScoreTxt = nullptr;
    rb::Text* _MultiplierTxt = nullptr;
    rb::Text* _TotalLevelScoreText = nullptr;
    rb::RectTransform* _CoinImgInLevelComplete = nullptr;

    // Saved tutorial flags (0: not done).
    int RopeTutorialComplete() const;
    int AreaTutorialComplete() const;
    int UndoTutorialComplete() const;
    int ExtraStepsTutorialComplete() const;

    void Awake() override;
    void Start() override;

    // Level start, called by the match.
    void SetValues();
    void StartLevel();
    // Level end panels.
    void OnLevelCompleted();
    void OnLevelFailed();
    // Lights the card of the side to move and dims the other.
    void ShowTurn(bool playerTurn);
    // Length of the end panels' entrance (fade and scale), in seconds of real time.
    static constexpr float kPanelInTime = 0.35f;

    // Panel buttons: each runs its action after the interstitial advert step.
    void OnLevelContinue();
    void OnLevelRetry();
    void OnLevelReset();
    void OnGamePaused();
    void OnGameResumed();
    void DisableStartScreen();
    void UpdateScore(int score);
    void UpdateLevelProgress(float progress);
    // Undo button state: recomputed at level start, when an undo group opens and after each undo.
    // The button works while an exchange older than the current one exists; the advert badge shows
    // once no free undo is left; the count reads ": n" for n free undos (empty at 0 or less). The
    // undo tutorial appears once the opponent has scored, until the button is first pressed.
    void UpdateUndoBtn();
    // The undo button: a free undo at once, or an undo for a rewarded advert.
    void OnUndoBtnClicked();
    // Skip button: the next level for a rewarded advert.
    void SkipBtnClicked();
    // The extra-steps button: takes one step from the stock (memory and saved value) and arms it.
    void ActivateExtraStep();
    // The extra-steps stock on the HUD.
    void UpdateExtraPoints();
    // The first streak offer: the tutorial panel and one free step; the tutorial counts as done.
    void ShowExtraStepTutorial();
    // Later streak offers: the extra-steps advert offer panel.
    void ShowExtraStepVideoAdPanel();
    // That panel's advert button: two steps for a rewarded advert.
    void DoubleExtraStepsWithVideo();
    // Adds `stepsGiven` to the stock at once and flies the step badge to the counter.
    void GiveExtraSteps(int stepsGiven);
    // The two choices of the extra-points panel.
    void GiveExtraPointsAfterVideo();
    void GiveNormalPoints();
    // The leaderboard's advert button: GameController::_ExtraRankForAd places for a rewarded advert.
    void GiveExtraRankAfterAd();

    // Tutorials of the first level.
    void ShowRopeTut();
    void ShowAreaTut();
    void CompleteRopeTut();
    void CompleteAreaTut();

    // Flash pictures found under _WrongColorEffect at wake, and their starting opacity.
    const std::vector<rb::Image*>& FlashPictures() const { return flashPictures; }
    float FlashStartAlpha() const { return flashStartAlpha; }

    // Coins and effects (UIManagerEffects.cpp).
    // The most coins the counter and the saved total hold; more is not added.
    static constexpr int kMaxCoins = 999999999;
    // A coin flies from `worldPos` (through the match camera) to the coin icon in _CoinAnimateTime;
    // the counter and the saved total rise by one as it leaves, with the item-collect sound and a
    // light haptic.
    void AnimateCoinInGP(rb::Vec3 worldPos);
    // Shows `mooney` (limited to 0 .. kMaxCoins) on the counter and saves it as the coin total.
    void UpdateCoins(int mooney);
    // The red flash over the screen: runs for _EffectTime seconds of game time from the last call.
    void OnWrongColorCollected();
    // Hides `obj` one second of game time later (unless the HUD goes first).
    void TurnOffAfterTime(rb::GameObject* obj);
    // The flash's timer.
    void Update() override;
    bool FlashRunning() const { return flashRunning; }

  private:
    // Opens an end panel: hides the match HUD, writes both final scores, then fades the panel in
    // while its contents grow to full size.
    void OpenEndPanel(rb::GameObject* panel, rb::Text* userScore, rb::Text* enemyScore);
    void ShowEffect();
    void DisableEffect();
    rb::Routine TurnOff(rb::Ref<rb::GameObject> obj);

    // The step badge: saves the new stock, flies a "+n" badge from the screen centre to
    // _ExtraPointsText in 0.25 s, then shows the new total there.
    rb::Routine AnimateExtraStep(int toAdd);

    std::vector<rb::Image*> flashPictures;
    float _LastEffectTime = 0;
    float flashStartAlpha = 0;
    bool flashRunning = false;
};
