#pragma once
// Plays the opponent on the real game scene built from the shipped data folder (data/game.json and
// data/levels/): a test picks a level through the saved level number and loads the scene. The
// player's lines are handed in the way the player's rope completion hands them in, as a rope builder
// with `start` and `end` on the two poles, through GameController::UpdateRopeStats; the opponent
// plays its own turns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../scene/GameSceneFixture.h"
#include "core/Core.h"
#include "game/ai/AIController.h"
#include "game/board/CaptureArea.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelManager.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIManager.h"
#include "services/Services.h"
#include "store/Settings.h"

class OpponentScene : public GameSceneFixture {
  protected:
    // Loads the scene on external level `level` and runs the first frame, in which the match starts.
    void StartLevel(int level) {
        LoadLevel(level);
        engine.Frame(kDt);
    }

    AIController& ai() { return *AIController::Instance(); }

    // The player's finished rope on `line`, handed to the match.
    void PlayerRope(const AdjacentLines& line) {
        rb::GameObject& go = engine.ActiveScene().CreateGameObject("PlayerRope");
        auto& rope = go.AddComponent<CustomRopeGeneratorBase>();
        rope.start = line._Pair[0];
        rope.end = line._Pair[1];
        gc().UpdateRopeStats(rope, true);
    }
    // A rope on `line` in every area that has it, without the turn flow.
    void Claim(const AdjacentLines& line, bool byUser) {
        for (CaptureArea* area : layout()._Areas) {
            if (byUser)
                area->ClaimPairByUser(line._Pair[0], line._Pair[1]);
            else
                area->ClaimPairByEnemy(line._Pair[0], line._Pair[1]);
        }
    }
    int EnemyLines() {
        int n = 0;
        for (AdjacentLines* line : gc()._AllPairsInLevel) n += line->claimedByEnemy ? 1 : 0;
        return n;
    }
    std::vector<rb::GameObject*> OpponentRopes() {
        std::vector<rb::GameObject*> ropes;
        for (CustomRopeGeneratorBase* r : engine.ActiveScene().FindObjectsOfType<CustomRopeGeneratorBase>())
            if (r->gameObject().name == "AI_Rope") ropes.push_back(&r->gameObject());
        return ropes;
    }
};
