#pragma once
// GameController: runs the match on the current level. One per scene, reached through Instance().
//
// The turn protocol:
//   1. Level start. LevelManager activates the layout (which builds its board) and calls SetLevel():
//      the controller gathers every line into _AllPairsInLevel, places the camera, prepares the
//      opponent and the HUD, opens the first undo group and asks the HUD to StartLevel(). The HUD
//      shows an interstitial advert behind the start screen and, when that step calls back, calls
//      StartGame(): start reports go out and SetTurn(Player) gives the first move to the player.
//   2. A move. Every finished rope of either side enters the board through UpdateRopeStats(rope,
//      claimedByUser), once per rope: the line between rope.start and rope.end is claimed in every
//      open area, and an area whose last line this claims is captured at once by that side, whatever
//      the other lines (CaptureArea::CheckForCompletion -> AreaCaptured). A rope on a shared line
//      can close two areas; each scores.
//   3. The turn decision waits for the end of the frame (CheckConditionAfterInput), so that every
//      capture of the rope is counted first. A rope that captured sets areaCompleted: the same side
//      moves again (SetTurn with the current side; for the opponent a new DrawRope starts). A rope
//      that captured nothing passes the turn (SwitchTurn), unless the player has an extra step
//      armed, which is spent instead. When the turn returns to the player a new undo group opens,
//      so one group covers the player's turn and the opponent's reply.
//   4. The opponent's turn runs as AIController's DrawRope routine started on this controller (so
//      stopping this controller's routines cancels it) and ends in the same UpdateRopeStats.
//   5. Level end. After every counted capture IsLevelCompleted() tests the board: when every area is
//      captured the player wins with strictly more points (OnLevelComplete), and loses otherwise, a
//      tie included (OnLevelFailed). Both sequences leave Gameplay at once, so the pending turn
//      decision of the last rope does nothing; they wait on scaled game time (0.5 s and 1.2 s) and
//      end on the HUD's won or lost panel. Continue, retry and reset reload the scene.
//   An advert-multiplier area captured by the player scores nothing until the player chooses on the
//   extra-points panel: GiveExtraPointsAfterVideo() (rewarded advert, the multiplier's value) or
//   GiveNormalPoints() (1).
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/board/AdjacentLines.h"
#include "game/board/DrawTurn.h"
#include "game/board/GameState.h"
#include "game/board/LineIndex.h"
#include "game/board/UndoInfo.h"
#include "game/common/RopeType.h"
#include "physics/Collider.h"
#include "physics/Layers.h"
#include "physics/Ray.h"
#include "routine/Behaviour.h"

namespace rb {
class Camera;
class Material;
class RopeSolver;
class Text;
}  // namespace rb

class AppreciationReq;
class CaptureArea;
class ConnectorTip;
class CustomRopeGeneratorBase;
class FakeLeaderboard;
class LevelDetailScript;
class Multiplier;
class NameGenerator;
class UIManager;

class GameController : public rb::Script<GameController>, public rb::SingleInstance<GameController> {
  public:
    // Every field below is read by the match, its screens, the tools or the scene data, except the
    // one marked as kept for the design.

    // Rules: the match's state, the board it plays, scores, turns, extra steps, undo and the bonus
    // choices.
    GameState _State = GameState::Idle;
    DrawTurn _Turn = DrawTurn::Player;
    LevelDetailScript* _CurrentLevelInfo = nullptr;
    std::vector<CaptureArea*> _Areas;
    std::vector<AdjacentLines*> _AllPairsInLevel;
    float _DistanceBWPoints = 3;
    float _AIDifficultyOnRepitition = 0;
    int userAcquiredArea = 0;
    int enemyAcquiredArea = 0;
    bool areaCompleted = false;
    // Ropes already recorded; a destroyed rope's entry reads empty and never matches a new rope.
    std::vector<rb::Ref<CustomRopeGeneratorBase>> ropesGenerated;
    bool _ExtraTurnActive = false;
    int _ExtraTurnsToTake = 0;
    bool customUndoMoves = false;
    int _UndoMovesLeft = 0;
    int _UndoGroupsCount = 0;
    std::vector<UndoInfo> _UndoGroups;
    int _AreaWinStreak = 0;
    // An advert-multiplier area the player captured, waiting for the extra-points choice.
    rb::Transform* completedArea = nullptr;
    bool areaCapturedByUser = false;
    Multiplier* multiInArea = nullptr;
    // Places on the leaderboard that its rewarded advert gives.
    int _ExtraRankForAd = 500;
    // Set when the level-won sequence ends; the game reads nothing of it, the design keeps it as the
    // record that the finish was reached (tests read it).
    bool _FinishLineReached = false;
    bool tutorialOn = false;
    AdjacentLines* tutorialLine = nullptr;

    // Input: the player drawing a rope, from the press on a pole to the release on its neighbour.
    bool useHand = false;
    bool aiTurn = false;
    ConnectorTip* _StartTip = nullptr;
    rb::Transform* _EndTip = nullptr;
    rb::GameObject* _EndTipTempHolder = nullptr;
    bool ropeCreated = false;
    rb::Ref<rb::GameObject> _RopeObject;
    rb::Ref<CustomRopeGeneratorBase> _RopeGen;
    float _SnapDistance = 0.5f;
    float _HighlightScale = 1.5f;
    rb::Transform* _HighlightedPole = nullptr;
    rb::Vec3 poleDefScale{};
    std::vector<rb::Transform*> neighourPoles;
    rb::LayerMask _PositionLayer;
    rb::LayerMask _ConnectTipLayer;
    rb::Ray _Ray;
    rb::RaycastHit _Hit;
    rb::Transform* _TutorialHand = nullptr;

    // Ropes: how the player's ropes are built and look.
    RopeType _RopeType = RopeType::Rope;
    // The rope simulation every player rope is placed under.
    rb::RopeSolver* _Solver = nullptr;
    std::shared_ptr<rb::Material> _RopeMat;
    float _RopeWidth = 2;
    float _RopeStretchScale = 2;
    rb::Vec3 _CustomChainLinkScale{};
    std::vector<rb::GameObject*> _CustomChainLinkPieces;

    // Feedback: colours, particles, sprays and pens of captures, wins and losses, and streak praise.
    rb::Color _PlayerUIColor{};
    rb::Color _EnemyUIColor{};
    rb::GameObject* _FinisParticles = nullptr;
    // The capture-pulse particle template.
    rb::GameObject* _PoleParticle = nullptr;
    std::string _3DPool;
    std::string _UIPool;
    float _SprayFillTime = 0;
    rb::GameObject* _WinSpray = nullptr;
    rb::GameObject* _WinPen = nullptr;
    rb::GameObject* _LoseSpray = nullptr;
    rb::GameObject* _LosePen = nullptr;
    // Pens still drawing their spray: undo stops their routines, so it takes them off the board.
    std::vector<rb::Ref<rb::GameObject>> pensInFlight;
    std::vector<AppreciationReq*> _AreaStreakFeedback;

    // References: the scene objects the match talks to.
    rb::Camera* _Cam = nullptr;
    UIManager* _UIManager = nullptr;
    NameGenerator* _NameGenerator = nullptr;
    FakeLeaderboard* _FakeLeaderboard = nullptr;
    rb::Text* _TurnIndicatorText = nullptr;

    void Awake() override;

    // Level start and match start.
    void SetLevel();
    // The same level start on a given layout (SetLevel() passes the LevelManager's current one).
    void SetLevel(LevelDetailScript& level);
    void StartGame();

    // The one entry of finished ropes, for both sides: claims rope.start-rope.end in every open area
    // (ClaimLine), then decides the turn.
    void UpdateRopeStats(CustomRopeGeneratorBase& rope, bool claimedByUser);
    // Claims the line between two poles in every open area; each area it borders checks for its
    // capture. A line that already has a rope, or two poles that share no line, claim nothing
    // (logged): false.
    bool ClaimLine(rb::Transform* start, rb::Transform* end, bool claimedByUser);
    void SetTurn(DrawTurn turn);
    void SwitchTurn();

    // Reported by CaptureArea::CheckForCompletion with the area object's transform.
    void AreaCaptured(rb::Transform* area, bool userWon, int areaVal);
    void AreaCapturedWithAD(rb::Transform* area, bool userWon, Multiplier* multi);
    // The two choices of the extra-points panel for a pending advert-multiplier area.
    void GiveExtraPointsAfterVideo();
    void GiveNormalPoints();

    // Board queries.
    void GetAllOpenPairs(const std::vector<CaptureArea*>& areas, std::vector<AdjacentLines*>& pairs) const;
    AdjacentLines* GetLineForPoints(const rb::Transform* tr1, const rb::Transform* tr2) const;
    bool LineAlreadyExists(const rb::Transform* start, const rb::Transform* end) const;
    AdjacentLines* GetRandomFreePair() const;

    // Level end, leaving, repeating and pausing a level.
    bool IsLevelCompleted();
    void GoToNextLevel();
    void Restart();
    void OnLevelReset();
    void OnLevelRetry();
    void OnGamePaused();
    void OnGameResumed();

    // Extra steps: arms one (the HUD has taken it from the stock).
    void ActivateExtraStep();

    // Tutorials: points the tutorial hand at `line`, or at the last open line of an area when
    // `line` is empty (first level only). Throws std::runtime_error when the chosen area has no free
    // line left.
    void TutorialCheck(AdjacentLines* line);
    // Shows which pole the tutorial waits for, after a press on another one.
    void ShowTutorialStartPole();
    // Stops and hides the tutorial hand (an end panel covers the board: its endless loop would keep
    // the picture changing behind the panel, so the game never rests).
    void HideTutorialHand();

    // Player rope drawing. The touch handlers are subscribed to TouchManager while the controller
    // is enabled. A touch-down (not over the HUD, in Gameplay, on the player's turn) finds the start
    // pole by a ray cast from _Cam against the pole and ground layers (or, on the ground, the first
    // pole within _SnapDistance of the hit point) and creates the rope, its free end on
    // _EndTipTempHolder at most 0.25 from the pole. Drags slide the free end over the ground, at
    // most _DistanceBWPoints from the start pole, and enlarge the first listed neighbour within
    // _SnapDistance whose line is free. A release on a neighbour (or, between poles, on the hinted
    // one) over a free line _DistanceBWPoints long (within 0.1) is accepted: it joins the current
    // undo group and counts for the player 0.1 s later; any other release destroys the rope.
    //
    // A press on a pole's collider: the pole may become the start of the player's rope.
    void OnPoleClicked(ConnectorTip& tip);
    // Creates the player's rope (of _RopeType) from _StartTip to the free end holder.
    void CreateRope();
    // neighourPoles = the other pole of every free line of `pole`, in the order of _AllPairsInLevel.
    void SetAllNeighbours(ConnectorTip& pole);

    // Undo: takes back the current undo group, or the previous one when the current group is still
    // empty (at the start of the player's turn), and gives the turn to the player. It stops every
    // routine of the controller first (a pending turn decision, the player's rope completion, the
    // opponent's move in progress), frees the group's lines in every area, reopens the areas it
    // captured (their multiplier displays show again), takes its points off both scores, destroys
    // its ropes and capture marks and opens a fresh group. Each undo lowers _UndoMovesLeft by one and
    // saves it. Nothing happens when there is no move to take back.
    void UndoMove();
    // The opponent's rope `rope` on `connectorPair` has started: both are recorded in the current
    // undo group (the line once).
    void AddEnemyConnector(rb::GameObject* rope, AdjacentLines* connectorPair);
    // Removes the first record of _AllPairsInLevel joining tr1 and tr2, if any.
    void RemovePairsForUndo(const rb::Transform* tr1, const rb::Transform* tr2);

    void OnEnable() override;
    void OnDisable() override;

    // The current undo group (the last one).
    // Whether the line between the poles has a player's rope released on it that has not counted yet.
    bool LineSettling(const rb::Transform* start, const rb::Transform* end);
    // The same for a line already looked up (nullptr: no line, so nothing settling).
    bool LineSettling(const AdjacentLines* line);
    // Starts the tutorial hand's pointing loop along tutorialLine from its first pole.
    void PlayTutorialHand();
    UndoInfo& CurrentUndoGroup() { return _UndoGroups[static_cast<size_t>(_UndoGroupsCount - 1)]; }
    // The areas of each line of _Areas (the opponent's shared-line test asks it too).
    BoardQueries::AreasIndex& AreasByLine() { return areasIndex; }

  private:
    rb::Routine CheckConditionAfterInput();
    rb::Routine OnLevelComplete();
    rb::Routine OnLevelFailed();
    rb::Routine ShowWinSpray(rb::Transform* area);
    rb::Routine ShowLoseSpray(rb::Transform* area);
    rb::Routine ShowSpray(rb::Transform* area, rb::GameObject* sprayTemplate, rb::GameObject* penTemplate);
    void AnimateScoreIncrease(rb::Transform* area, bool userWon, int score);
    void WriteScoreTexts();
    void OpenUndoGroup();
    void HideTurnIndicator();
    void ExtraStepUsed();
    void ConsecutiveAreaClosed();
    void ResetStreak();

    // Touch handlers and the rope-drawing steps.
    void OnInputDown(rb::Vec3 pos);
    rb::Routine InputDownIE(rb::Vec3 pos);
    void OnTouchDrag(rb::Vec3 pos);
    void OnInputUp(rb::Vec3 pos);
    rb::Vec3 TrimRope(rb::Vec3 actualPos);
    void HighlightClosestPole(rb::Vec3 pos);
    void DestroyCurrentRope();
    rb::Routine CompleteRope(rb::Ref<CustomRopeGeneratorBase> rope, rb::Transform* end);
    // Scales a pole to `scale` over the highlight time, replacing any scale animation it has.
    void ScalePole(rb::Transform& pole, rb::Vec3 scale);
    // Casts from _Cam through a screen position into _Ray and _Hit (cleared first).
    bool CastFromScreen(rb::Vec3 pos, int layerMask);
    void MoveHand(rb::Vec3 pos);
    // A pen that has finished its spray, switched off under `layout`, taken from the pens kept for
    // reuse: a copy of `penTemplate`, or nullptr when none is left.
    rb::GameObject* TakeIdlePen(const rb::GameObject& penTemplate, const rb::Transform* layout);

    // Pens that have finished painting their spray, kept for the next capture instead of making
    // a copy of the pen for every capture (each would stay on the board, switched off, for the
    // rest of the level).
    struct IdlePen {
        rb::Ref<const rb::GameObject> penTemplate;
        rb::Ref<rb::GameObject> pen;
    };
    std::vector<IdlePen> idlePens;

    // The line lookups of every move (see LineIndex.h): rebuilt whenever _AllPairsInLevel or
    // _Areas is not what they were built from.
    mutable BoardQueries::PairsIndex pairsIndex;
    BoardQueries::AreasIndex areasIndex;
};
