#pragma once
// Plays matches on the real game scene built from the shipped data folder: GameScene registers the
// scene from data/game.json and data/levels/, each test picks a level through the saved level
// number and loads the scene. Ropes are handed to the match the way both sides' rope completion
// hands them in: a rope builder with `start` and `end` set to the two poles, through
// GameController::UpdateRopeStats. The opponent's own moves are not made here; the tests play both
// sides.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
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
#include "ui/Text.h"

class MatchFixture : public GameSceneFixture {
  protected:
    // Loads the game scene on external level `level` and runs the first frame, in which the level
    // starts.
    void StartLevel(int level) {
        LoadLevel(level);
        // These tests play the opponent's side by hand: its own moves never come.
        if (AIController* ai = AIController::Instance()) ai->_DrawDelay = {1e6f, 1e6f};
        engine.Frame(kDt);
    }

    // Hands in a finished rope between two poles for one side, as rope completion does.
    CustomRopeGeneratorBase& Rope(rb::Transform* a, rb::Transform* b) {
        rb::GameObject& go = engine.ActiveScene().CreateGameObject("TestRope");
        auto& rope = go.AddComponent<CustomRopeGeneratorBase>();
        rope.start = a;
        rope.end = b;
        return rope;
    }
    void Record(rb::Transform* a, rb::Transform* b, bool byUser) { gc().UpdateRopeStats(Rope(a, b), byUser); }
    void Record(const AdjacentLines& line, bool byUser) { Record(line._Pair[0], line._Pair[1], byUser); }

    // The side whose turn it is draws `line`; the turn decision runs at the end of the frame.
    void Play(const AdjacentLines& line) {
        Record(line, gc()._Turn == DrawTurn::Player);
        engine.Frame(kDt);
    }

    CaptureArea& Area(int index) { return *layout()._Areas[static_cast<size_t>(index)]; }

    // Each line drawn by the side whose turn it is, one frame each.
    void PlayLines(std::initializer_list<std::pair<int, int>> lines) {
        for (auto [a, b] : lines) Play(Line(a, b));
    }
    // Level 1 won 3 to 1; the last capture (the opponent's) is made by the last line.
    void PlayLevelOneToAWin() {
        PlayLines({{1, 2}, {1, 4}, {2, 3}, {3, 6}, {4, 7}, {7, 8}, {5, 6}, {5, 8}, {2, 5}, {4, 5}, {8, 9}});
        Record(Line(6, 9), false);
    }
    // Level 1 tied 2 to 2; the last capture (the player's) is made by the last line.
    void PlayLevelOneToATie() {
        PlayLines({{1, 2}, {1, 4}, {2, 5}, {4, 5}, {2, 3}, {3, 6}, {7, 8}, {5, 6}, {4, 7}, {5, 8}, {8, 9}});
        Record(Line(6, 9), true);
    }

    // The score pop flying now (the first active copy under the HUD), or null.
    rb::GameObject* FlyingScorePop() {
        for (rb::Transform* child : hud().transform().Children())
            if (child->gameObject().name == "ScoreAnim" && child->gameObject().activeSelf())
                return &child->gameObject();
        return nullptr;
    }

    std::string UserScoreText() { return hud()._UserScoreText->text(); }
    std::string EnemyScoreText() { return hud()._EnemyScoreText->text(); }
    std::string TurnText() { return gc()._TurnIndicatorText->text(); }
    int CompletedAreas() {
        int n = 0;
        for (CaptureArea* a : layout()._Areas) n += a->Completed() ? 1 : 0;
        return n;
    }
    std::vector<std::string> AnalyticsLines() { return rb::Analytics::Lines(); }
    static bool Active(const rb::GameObject* go) { return go && go->activeSelf(); }
};
