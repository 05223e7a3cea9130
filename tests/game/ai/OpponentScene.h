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

class OpponentScene : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        rb::ResetServicesForTests();
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        rb::Random::InitState(20240611);
        const std::string error = GameScene::Register(engine, std::string(ROPEBOX_SOURCE_DIR) + "/data");
        ASSERT_EQ(error, "");
        rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    }

    // Loads the scene on external level `level` and runs the first frame, in which the match starts.
    void StartLevel(int level) {
        rb::Settings::Current().SetInt(DataStrings::_Level, level);
        engine.LoadScene(GameScene::kName);
        engine.Frame(kDt);
    }

    GameController& gc() { return *GameController::Instance(); }
    AIController& ai() { return *AIController::Instance(); }
    UIManager& hud() { return *gc()._UIManager; }
    LevelDetailScript& layout() { return *gc()._CurrentLevelInfo; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    void RunSeconds(float seconds) {
        const float end = rb::Time::time() + seconds;
        while (rb::Time::time() < end - 1e-4f) engine.Frame(kDt);
    }
    // Runs frames until `done` holds (true) or `seconds` of game time have passed (false).
    template <class F>
    bool RunUntil(F done, float seconds) {
        const float end = rb::Time::time() + seconds;
        while (!done()) {
            if (rb::Time::time() > end) return false;
            engine.Frame(kDt);
        }
        return true;
    }

    // The pole of holder "Pole_<n>" (1-based, as in the layout file).
    rb::Transform* Tip(int holder) {
        rb::Transform* poles = layout().transform().Find("Poles");
        return poles->GetChild(holder - 1)->GetChild(0);
    }
    AdjacentLines& Line(int a, int b) {
        AdjacentLines* line = gc().GetLineForPoints(Tip(a), Tip(b));
        EXPECT_NE(line, nullptr) << "poles " << a << " and " << b << " share no line";
        return *line;
    }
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

    rb::Engine engine;
};
