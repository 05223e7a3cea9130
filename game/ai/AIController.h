#pragma once
// AIController: the opponent. At level start SetLevel() takes the layout's difficulty and every line
// of the board. Each time the turn becomes the opponent's, the match controller starts DrawRope() on
// itself, so that stopping the controller's routines (undo) also cancels a pending opponent move.
//
// One move: a random wait within _DrawDelay; the choice of a line (ChooseLine); the hand, placed
// just behind the line's first pole, pulls a new rope to the second pole in _RopeDrawTime seconds;
// 0.1 s after it arrives the rope is fixed to the pole and reported like the player's, through
// GameController::UpdateRopeStats(rope, false). A capture gives the opponent another move.
//
// The choice. Areas are sorted by how many sides they still miss. A roll between 1 and 100, drawn on
// every move, makes the move careful when it is below _AIDifficulty, and every move after a capture
// in the same run is careful whatever the roll. Careful: close an area that is one side short;
// otherwise, in an area with four, three or two sides open (in that order), prefer a line that does
// not leave a neighbour worse off than the area itself (the shared-line test). Plain: fill the
// areas with the most sides open first, never looking for a capture. Anything that goes wrong while
// choosing falls back to a random free line, with a debug log line. On the first level, right after
// the player's first tutorial line, the opponent plays the layout's scripted reply instead.
// Random draws, in order: the wait, the roll, then the area index (or the random line's index); a
// seeded run makes the same moves every time.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Core.h"
#include "game/board/AdjacentLines.h"
#include "game/board/LineIndex.h"
#include "game/common/RangeTypes.h"
#include "routine/Behaviour.h"

namespace rb {
class Material;
class RopeSolver;
}  // namespace rb

class CaptureArea;
class CustomRopeGeneratorBase;
class LevelDetailScript;

class AIController : public rb::Script<AIController>, public rb::SingleInstance<AIController> {
  public:
    // Below this roll (1 to 100) a move is careful; set by SetLevel.
    float _AIDifficulty = 10;
    // Lines the opponent has completed since the turn last went to the player.
    int consecutiveTurns = 0;
    // Areas missing exactly one, two, three and four sides, in layout order; rebuilt at every choice.
    std::vector<CaptureArea*> oneSideRemaining;
    std::vector<CaptureArea*> twoSideRemaining;
    std::vector<CaptureArea*> threeSideRemaining;
    std::vector<CaptureArea*> fourSideRemaining;
    // Every line of the level, each once (the first area's record of a shared line).
    std::vector<AdjacentLines*> _PairsInLevel;
    // Working copy of _PairsInLevel from which drawn lines are pruned; empty: no move is possible.
    std::vector<AdjacentLines*> _PairsCopy;

    // Span of the random wait before each move, in seconds.
    MinMaxFloat _DrawDelay;
    // Every opponent rope is placed under it (the match controller's solver when not set).
    rb::RopeSolver* _Solver = nullptr;
    // The rope of the move in progress (and, after the report, of the last move).
    rb::Ref<rb::GameObject> _RopeObject;
    rb::Ref<CustomRopeGeneratorBase> _RopeGen;
    // Seconds the hand takes from the first pole to the second.
    float _RopeDrawTime = 0.5f;
    std::shared_ptr<rb::Material> _RopeMat;
    // Link pieces of the opponent's chains on Chain levels.
    std::vector<rb::GameObject*> _CustomChainLinkPieces;
    // The hand that pulls the opponent's rope. A scene that gives none gets a bare one ("AIHand") at
    // the first move, so that the rope's free end has something to follow.
    rb::GameObject* _AIHand = nullptr;

    void Awake() override { RegisterInstance(this); }

    // Per level: the difficulty (the repeat difficulty once the layouts are being replayed) and the
    // lines of the board.
    void SetLevel();
    // Every line of the level that has no rope yet, in level order.
    void GetAllFreePairs(std::vector<AdjacentLines*>& pairs) const;

    // The opponent's turn; the match controller starts it on itself.
    rb::Routine DrawRope();
    // The decision step of DrawRope: prunes drawn lines from _PairsCopy and chooses the line of this
    // move (also left in RandomPair()), or returns nullptr when no line is left.
    AdjacentLines* ChooseLine();
    AdjacentLines* RandomPair() const { return randomPair; }

    // Builds a rope of the match's rope type from `start` to `end` into _RopeObject and _RopeGen.
    void CreateRope(rb::Transform* start, rb::Transform* end);
    // Undo: every line counts as possible again; the hand is hidden.
    void ResetAI();
    // Undo during the opponent's turn: stops a pending rope completion and destroys the rope.
    void StopCreatingRope();

  private:
    void GetAllAreas();
    AdjacentLines* GetLineAfterCheckingSharedAreas(CaptureArea& area);
    // The careful and plain choices of one move (may throw when the board contradicts itself).
    AdjacentLines* CarefulChoice();
    AdjacentLines* PlainChoice();
    // On the first level, right after the player's first tutorial line, the layout's scripted
    // reply is due; it falls back to a random free line when that line is drawn or missing.
    bool ScriptedOpeningDue() const;
    AdjacentLines* ScriptedOpening();
    // A uniformly drawn free line of the level (nullptr when there is none).
    AdjacentLines* RandomFreeLine();
    rb::GameObject& Hand();
    rb::Routine CompleteRope(rb::Ref<CustomRopeGeneratorBase> rope, rb::Transform* end);

    AdjacentLines* randomPair = nullptr;
    std::vector<AdjacentLines*> newPairs;
    LevelDetailScript* _CurrentLevelInfo = nullptr;
    // Counts the moves taken back (undo): a hand that arrives for a move taken back counts nothing.
    uint64_t moveSerial = 0;
    // The areas of each line of the layout, for the shared-line test (see LineIndex.h), when the
    // match controller plays other areas.
    BoardQueries::AreasIndex ownAreasIndex;
};
