// The opponent's decision (AIController::ChooseLine: pruning the drawn lines, sorting the areas by
// their open sides, the careful or plain rules with the shared-line test) on the largest shipped
// board, level 30 (7 x 7 areas, 112 lines): on the empty board, with a third of the lines drawn and
// no area one side short (areas two or three sides short, where the shared-line test runs), and late
// in the game (captures waiting). Target: under 50 us per decision.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameSceneBench.h"
#include "core/Core.h"
#include "game/ai/AIController.h"
#include "game/board/CaptureArea.h"
#include "game/board/GameController.h"
#include "game/scene/GameScene.h"

namespace {

using bench::kDt;

struct Board {
    rb::Engine engine;
    GameController* gc = nullptr;
    AIController* ai = nullptr;

    Board() {
        bench::RegisterGameScene(engine);
        engine.LoadScene(GameScene::kName);
        engine.Frame(kDt);
        gc = GameController::Instance();
        ai = AIController::Instance();
        if (!gc || !ai || gc->_AllPairsInLevel.size() < 100)
            throw std::runtime_error("level 30 did not load");
    }

    // Draws up to `count` lines chosen by the seeded random source, straight on the areas (no
    // turns); unless `leaveShort`, never a line that leaves an area one side short.
    void DrawLines(int count, bool leaveShort) {
        rb::Random::InitState(99);
        int drawn = 0;
        for (int tries = 0; drawn < count && tries < 100000; ++tries) {
            std::vector<AdjacentLines*>& all = gc->_AllPairsInLevel;
            AdjacentLines* line =
                all[static_cast<size_t>(rb::Random::Range(0, static_cast<int>(all.size())))];
            if (line->RopeDrawn()) continue;
            bool closes = false;
            for (CaptureArea* area : gc->_Areas) {
                int open = 0;
                bool has = false;
                for (const AdjacentLines& l : area->_AdjacentLines) {
                    open += l.RopeDrawn() ? 0 : 1;
                    has = has || l.IsSame(*line);
                }
                closes = closes || (has && open <= (leaveShort ? 1 : 2));
            }
            if (closes) continue;
            for (CaptureArea* area : gc->_Areas) area->ClaimPairByUser(line->_Pair[0], line->_Pair[1]);
            ++drawn;
        }
    }
};

void Decide(benchmark::State& state, int drawn, bool leaveShort, float difficulty) {
    Board board;
    board.DrawLines(drawn, leaveShort);
    board.ai->_AIDifficulty = difficulty;
    rb::Random::InitState(5);
    int moves = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.ai->ChooseLine());
        ++moves;
    }
    state.counters["lines"] = static_cast<double>(board.ai->_PairsInLevel.size());
    state.counters["free"] = static_cast<double>(board.ai->_PairsCopy.size());
    state.counters["oneSide"] = static_cast<double>(board.ai->oneSideRemaining.size());
    state.counters["twoSide"] = static_cast<double>(board.ai->twoSideRemaining.size());
    state.counters["fourSide"] = static_cast<double>(board.ai->fourSideRemaining.size());
}

void BM_DecideCarefulEmptyBoard(benchmark::State& s) {
    Decide(s, 0, false, 100);
}
void BM_DecidePlainEmptyBoard(benchmark::State& s) {
    Decide(s, 0, false, 1);
}
// No area one side short: the careful rules run the shared-line test.
void BM_DecideCarefulThirdDrawn(benchmark::State& s) {
    Decide(s, 37, false, 100);
}
void BM_DecidePlainThirdDrawn(benchmark::State& s) {
    Decide(s, 37, false, 1);
}
void BM_DecideCarefulLateGame(benchmark::State& s) {
    Decide(s, 80, true, 100);
}
BENCHMARK(BM_DecideCarefulEmptyBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecidePlainEmptyBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideCarefulThirdDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecidePlainThirdDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideCarefulLateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
