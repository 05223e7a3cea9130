// The match on the largest shipped board (level 30, 7 x 7 areas, 112 lines): every line recorded
// through GameController::UpdateRopeStats, alone and with the end-of-frame turn decision after each
// rope, and the level start (scene build, layout wake, SetLevel) for reference.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSceneBench.h"
#include "core/Core.h"
#include "game/ai/AIController.h"
#include "game/board/GameController.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/scene/GameScene.h"

namespace {

using bench::kDt;

struct Match {
    rb::Engine engine;
    Match() { bench::RegisterGameScene(engine); }
    // A fresh scene on the level, started; returns one rope builder per line, in board order.
    std::vector<CustomRopeGeneratorBase*> Start() {
        engine.LoadScene(GameScene::kName);
        // Only the recorded lines count: the opponent's own moves never come.
        if (AIController* ai = AIController::Instance()) ai->_DrawDelay = {1e6f, 1e6f};
        engine.Frame(kDt);
        std::vector<CustomRopeGeneratorBase*> ropes;
        for (AdjacentLines* line : GameController::Instance()->_AllPairsInLevel) {
            auto& rope =
                engine.ActiveScene().CreateGameObject("Rope").AddComponent<CustomRopeGeneratorBase>();
            rope.start = line->_Pair[0];
            rope.end = line->_Pair[1];
            ropes.push_back(&rope);
        }
        return ropes;
    }
};

void BM_RecordEveryLine(benchmark::State& state) {
    Match match;
    for (auto _ : state) {
        state.PauseTiming();
        auto ropes = match.Start();
        GameController& gc = *GameController::Instance();
        state.ResumeTiming();
        bool byUser = true;
        for (CustomRopeGeneratorBase* rope : ropes) {
            gc.UpdateRopeStats(*rope, byUser);
            byUser = !byUser;
        }
        benchmark::DoNotOptimize(gc.userAcquiredArea);
        state.counters["lines"] = static_cast<double>(ropes.size());
    }
}
BENCHMARK(BM_RecordEveryLine)->Unit(benchmark::kMicrosecond);

void BM_PlayEveryLineWithTurnDecisions(benchmark::State& state) {
    Match match;
    for (auto _ : state) {
        state.PauseTiming();
        auto ropes = match.Start();
        GameController& gc = *GameController::Instance();
        state.ResumeTiming();
        for (CustomRopeGeneratorBase* rope : ropes) {
            gc.UpdateRopeStats(*rope, gc._Turn == DrawTurn::Player);
            match.engine.Frame(kDt);
        }
        benchmark::DoNotOptimize(gc.enemyAcquiredArea);
    }
}
BENCHMARK(BM_PlayEveryLineWithTurnDecisions)->Unit(benchmark::kMillisecond);

void BM_StartLargestLevel(benchmark::State& state) {
    Match match;
    for (auto _ : state) {
        match.engine.LoadScene(GameScene::kName);
        match.engine.Frame(kDt);
        benchmark::DoNotOptimize(GameController::Instance()->_AllPairsInLevel.size());
    }
}
BENCHMARK(BM_StartLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
