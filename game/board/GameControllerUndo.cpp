// Undo on GameController: the undo groups, the opponent's rope records and taking an exchange back.
#include <string>

#include "game/ai/AIController.h"
#include "game/board/CaptureArea.h"
#include "game/board/GameController.h"
#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/UIManager.h"
#include "store/Settings.h"
#include "ui/Text.h"

namespace {

bool HasNoRopes(const UndoInfo& group) {
    return group._EnemyRopeConnectors.empty() && group._EnemyRopesCreated.empty() &&
           group._PlayerRopeConnectors.empty() && group._PlayerRopesCreated.empty();
}

void DestroyAll(const std::vector<rb::Ref<rb::GameObject>>& objects) {
    for (const rb::Ref<rb::GameObject>& o : objects)
        if (rb::GameObject* go = o.get()) rb::Destroy(go);
}

}  // namespace

void GameController::AddEnemyConnector(rb::GameObject* rope, AdjacentLines* connectorPair) {
    if (_UndoGroupsCount <= 0) OpenUndoGroup();
    UndoInfo& group = CurrentUndoGroup();
    if (connectorPair) {
        bool known = false;
        for (const AdjacentLines* l : group._EnemyRopeConnectors) known = known || l == connectorPair;
        if (!known) group._EnemyRopeConnectors.push_back(connectorPair);
    }
    group._EnemyRopesCreated.emplace_back(rope);
}

void GameController::RemovePairsForUndo(const rb::Transform* tr1, const rb::Transform* tr2) {
    for (auto it = _AllPairsInLevel.begin(); it != _AllPairsInLevel.end(); ++it)
        if ((*it)->Contains(tr1, tr2)) {
            _AllPairsInLevel.erase(it);
            return;
        }
}

void GameController::UndoMove() {
    // A decided level keeps its result.
    if (_State != GameState::Gameplay || _UndoGroupsCount <= 0 || _UndoGroups.empty()) return;
    // The group to take back: the current one, or the previous one while the current one holds no
    // move yet. With nothing to take back nothing changes (and the opponent's turn goes on).
    size_t target = _UndoGroups.size() - 1;
    const bool dropEmptyCurrent = HasNoRopes(_UndoGroups[target]);
    if (dropEmptyCurrent) {
        if (target == 0) return;
        target -= 1;
    }

    _AreaWinStreak = 0;
    // Pending turn decisions, the player's touch-down and rope completion, running sprays and the
    // opponent's DrawRope all run on this controller.
    StopAllCoroutines();
    // A pen whose spray routine was just stopped would stay on the board for good.
    for (auto& pen : pensInFlight)
        if (rb::GameObject* p = pen.get()) p->SetActive(false);
    pensInFlight.clear();
    areaCompleted = false;

    if (dropEmptyCurrent) {
        _UndoGroups.pop_back();
        _UndoGroupsCount -= 1;
    }
    UndoInfo group = std::move(_UndoGroups[target]);

    if (AIController* ai = AIController::Instance()) {
        if (_Turn == DrawTurn::Enemy) ai->StopCreatingRope();
        ai->ResetAI();
    }

    // Free the group's lines in every area. A line whose rope had not been counted yet (the
    // opponent's rope still on its way, or the player's rope still settling) claimed nothing, so it
    // takes nothing off the areas' claim counts.
    const auto freeLine = [this](AdjacentLines* line) {
        if (!line) return;
        if (line->RopeDrawn())
            for (CaptureArea* area : _Areas)
                if (area) area->ResetLineInArea(*line);
        line->ResetAdjacentLine();
    };
    for (AdjacentLines* line : group._PlayerRopeConnectors) freeLine(line);
    for (AdjacentLines* line : group._EnemyRopeConnectors) freeLine(line);

    // An advert-multiplier area reopened before its points were chosen: the choice is void.
    if (completedArea) {
        CaptureArea* pending = completedArea->gameObject().GetComponent<CaptureArea>();
        if (!pending || !pending->Completed()) {
            if (pending) pending->ResetArea();
            completedArea = nullptr;
            multiInArea = nullptr;
            if (_UIManager && _UIManager->_ExtraPointsADPanel)
                _UIManager->_ExtraPointsADPanel->SetActive(false);
        }
    }

    DestroyAll(group._Signs);

    userAcquiredArea -= group.playerScoresAdded;
    enemyAcquiredArea -= group.enemyScoresAdded;
    WriteScoreTexts();
    // The coins those points paid go back with them.
    if (CoinRewards* coins = CoinRewards::Instance()) coins->OnCaptureUndone(group.playerScoresAdded);

    for (CaptureArea* area : group._AreaCompleted)
        if (area) area->ResetArea();

    DestroyAll(group._PlayerRopesCreated);
    DestroyAll(group._EnemyRopesCreated);

    _UndoGroups.erase(_UndoGroups.begin() + static_cast<std::ptrdiff_t>(target));
    _UndoMovesLeft = AddSaturated(_UndoMovesLeft, -1);
    _UndoGroupsCount -= 1;
    rb::Settings::Current().SetInt(DataStrings::_UndoMovesLeft, _UndoMovesLeft);

    OpenUndoGroup();
    SetTurn(DrawTurn::Player);
}
