// The leaderboard: the advert jump of 500 places (506 invented names and the list set up, jumped
// to its end and started on its scroll), one frame of that scroll, and the names file read.
#include <benchmark/benchmark.h>

#include <string>

#include "GameSceneBench.h"
#include "game/board/GameController.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/NameList.h"
#include "game/ui/UIManager.h"
#include "ui/RecyclingScrollView.h"

namespace {

struct WonLevel {
    rb::Engine engine;
    FakeLeaderboard* board = nullptr;
    WonLevel() {
        bench::RegisterGameScene(engine, 2);
        engine.LoadScene(GameScene::kName);
        engine.Frame(bench::kDt);
        GameController& gc = *GameController::Instance();
        gc._UIManager->OnLevelCompleted();
        board = gc._FakeLeaderboard;
        board->FillScrollView();
    }
};

void BM_AdvertJumpOf500Places(benchmark::State& state) {
    WonLevel level;
    for (auto _ : state) {
        rb::Settings::Current().SetInt(DataStrings::_Rank, 1000);
        level.board->GiveExtraRank(500);
        benchmark::DoNotOptimize(level.board->names.data());
    }
    state.counters["rowObjects"] = static_cast<double>(level.board->scrollView->rowObjects().size());
}
BENCHMARK(BM_AdvertJumpOf500Places)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileTheListScrolls(benchmark::State& state) {
    WonLevel level;
    rb::Settings::Current().SetInt(DataStrings::_Rank, 1000);
    level.board->GiveExtraRank(500);
    for (auto _ : state) {
        // Keep the list moving: start the scroll again whenever it has ended.
        if (!level.board->scrollView->isScrolling()) {
            level.board->scrollView->JumpToRow(505);
            level.board->scrollView->ScrollToRow(0, 3);
        }
        level.engine.Frame(bench::kDt);
    }
}
BENCHMARK(BM_FrameWhileTheListScrolls)->Unit(benchmark::kMicrosecond);

void BM_ReadTheNamesFile(benchmark::State& state) {
    const std::filesystem::path file = NameList::FileIn(std::string(ROPEBOX_SOURCE_DIR) + "/data");
    for (auto _ : state) {
        NameListResult r = NameList::Load(file);
        benchmark::DoNotOptimize(r.list.boys.data());
    }
}
BENCHMARK(BM_ReadTheNamesFile)->Unit(benchmark::kMicrosecond);

}  // namespace
