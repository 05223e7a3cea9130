#pragma once
// The real game scene built from the shipped data folder (data/game.json and data/levels/), for the
// tests that play on it: GameScene registers the scene, a test picks a level through the saved level
// number and loads it, then runs frames at the fixed step. The match and board tests (MatchFixture)
// and the opponent's tests (OpponentScene) build on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Core.h"
#include "game/board/AdjacentLines.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelManager.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIManager.h"
#include "services/Services.h"
#include "store/Settings.h"

class GameSceneFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        rb::ResetServicesForTests();
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        rb::Random::InitState(20240611);
        const std::string error = GameScene::Register(engine, DataDir());
        ASSERT_EQ(error, "");
        // No interstitial is due unless a test asks for one.
        rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    }

    static std::string DataDir() { return std::string(ROPEBOX_SOURCE_DIR) + "/data"; }
    static rb::Settings& Saved() { return rb::Settings::Current(); }

    // Loads the game scene on external level `level` (through the saved level number); the level
    // starts in the next frame.
    void LoadLevel(int level) {
        Saved().SetInt(DataStrings::_Level, level);
        engine.LoadScene(GameScene::kName);
    }

    GameController& gc() { return *GameController::Instance(); }
    UIManager& hud() { return *gc()._UIManager; }
    LevelManager& levels() { return *LevelManager::Instance(); }
    LevelDetailScript& layout() { return *gc()._CurrentLevelInfo; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // Runs frames until `seconds` of game time have passed.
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

    // The pole of pole holder "Pole_<n>" (1-based, as in the layout file).
    rb::Transform* Tip(int holder) {
        rb::Transform* poles = layout().transform().Find("Poles");
        return poles->GetChild(holder - 1)->GetChild(0);
    }
    // The board's line joining the poles of two pole holders.
    AdjacentLines& Line(int holderA, int holderB) {
        AdjacentLines* line = gc().GetLineForPoints(Tip(holderA), Tip(holderB));
        EXPECT_NE(line, nullptr) << "poles " << holderA << " and " << holderB << " share no line";
        return *line;
    }

    rb::Engine engine;
};
