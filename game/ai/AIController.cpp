#include "game/ai/AIController.h"

#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/LevelManager.h"

void AIController::SetLevel() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->_CurrentLevelInfo) {
        rb::Log::Error("ai", "SetLevel: no current level layout");
        return;
    }
    _CurrentLevelInfo = gc->_CurrentLevelInfo;
    _AIDifficulty = _CurrentLevelInfo->_AIDifficulty;
    // Past the last layout the list is replayed from the start, at the repeat difficulty.
    if (LevelManager* lm = LevelManager::Instance())
        if (lm->_MaxLevel < lm->_ExternalLevel) _AIDifficulty = gc->_AIDifficultyOnRepitition;
    gc->GetAllOpenPairs(_CurrentLevelInfo->_Areas, _PairsInLevel);
    _PairsCopy = _PairsInLevel;
}

void AIController::GetAllFreePairs(std::vector<AdjacentLines*>& pairs) const {
    pairs.clear();
    for (AdjacentLines* line : _PairsInLevel)
        if (!line->RopeDrawn()) pairs.push_back(line);
}

rb::Routine AIController::DrawRope() {
    // The move itself (wait, choice of line, hand and rope) is made by the opponent's turn
    // execution; until then the turn only announces itself.
    rb::Log::Debug("ai", "opponent turn");
    co_return;
}
