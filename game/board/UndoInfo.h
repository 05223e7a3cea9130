#pragma once
// UndoInfo: one undo group, everything one exchange of the match changed (the player's move or
// moves of one turn and the opponent's whole reply): the points each side scored, the areas
// captured, the capture marks and both sides' ropes with their lines. The match opens a group at
// level start and each time the turn returns to the player; undo takes the last non-empty group
// back. Lines and areas are the level's own records; ropes and marks may be destroyed before the
// group, so they are held by handles.
#include <vector>

#include "core/Core.h"

class AdjacentLines;
class CaptureArea;

class UndoInfo {
  public:
    int playerScoresAdded = 0;
    int enemyScoresAdded = 0;
    std::vector<CaptureArea*> _AreaCompleted;
    std::vector<rb::Ref<rb::GameObject>> _Signs;
    std::vector<rb::Ref<rb::GameObject>> _PlayerRopesCreated;
    std::vector<AdjacentLines*> _PlayerRopeConnectors;
    std::vector<rb::Ref<rb::GameObject>> _EnemyRopesCreated;
    std::vector<AdjacentLines*> _EnemyRopeConnectors;
};
