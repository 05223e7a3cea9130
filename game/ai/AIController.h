#pragma once
// AIController: the opponent. At level start SetLevel() takes the layout's difficulty and every line
// of the board; each time the turn becomes the opponent's, the match controller starts DrawRope()
// on itself, so that stopping the controller's routines also cancels a pending opponent move. The
// move ends, like the player's, in GameController::UpdateRopeStats(rope, false).
#include <vector>

#include "core/Core.h"
#include "game/board/AdjacentLines.h"
#include "game/common/RangeTypes.h"
#include "routine/Behaviour.h"

class CaptureArea;
class LevelDetailScript;

class AIController : public rb::Script<AIController>, public rb::SingleInstance<AIController> {
  public:
    float _AIDifficulty = 10;
    // Lines completed by the opponent since the turn last went to the player.
    int consecutiveTurns = 0;
    std::vector<CaptureArea*> oneSideRemaining;
    std::vector<CaptureArea*> twoSideRemaining;
    std::vector<CaptureArea*> threeSideRemaining;
    std::vector<CaptureArea*> fourSideRemaining;
    std::vector<AdjacentLines*> _PairsInLevel;
    std::vector<AdjacentLines*> _PairsCopy;
    MinMaxFloat _DrawDelay;
    float _RopeDrawTime = 0.5f;

    void Awake() override { RegisterInstance(this); }

    // Per level: the difficulty (the repeat difficulty once the layouts are being replayed) and the
    // lines of the board.
    void SetLevel();
    // Every line of the level that has no rope yet, in level order.
    void GetAllFreePairs(std::vector<AdjacentLines*>& pairs) const;
    // The opponent's turn; runs on the match controller.
    rb::Routine DrawRope();

  private:
    LevelDetailScript* _CurrentLevelInfo = nullptr;
};
