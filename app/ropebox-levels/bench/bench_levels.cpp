// The exact solver on the boards it must answer quickly: the 3 x 3 square board (24 lines, the
// largest it takes), the 2 x 3 board, and a triangle of side 3. Reports the positions searched and
// the table's size; the process's peak memory is in the "peak_rss_mb" counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "game/levels/LevelData.h"
#include "levels/Board.h"
#include "levels/Generate.h"
#include "levels/Solver.h"

namespace {

levels::Board Make(const std::vector<std::string>& args) {
    levels::GenerateParse g = levels::ParseGenerateArgs(args);
    const std::string text = levels::LevelText(levels::LevelDocument(g.design));
    LevelParseResult parsed = ParseLevelData("bench.json", text);
    levels::Board b;
    levels::BoardFromLevel("bench.json", parsed.data, b);
    return b;
}

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void Run(benchmark::State& state, const levels::Board& b) {
    levels::SolveResult r;
    for (auto _ : state) {
        r = levels::Solve(b);
        benchmark::DoNotOptimize(r.margin);
    }
    state.counters["margin"] = r.margin;
    state.counters["positions"] = static_cast<double>(r.nodes);
    state.counters["table_mb"] = static_cast<double>(r.tableBytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_Solve3x3(benchmark::State& state) {
    static const levels::Board b = Make({"rectangle", "--columns", "3", "--rows", "3"});
    Run(state, b);
}
BENCHMARK(BM_Solve3x3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Solve2x3(benchmark::State& state) {
    static const levels::Board b = Make({"rectangle", "--columns", "3", "--rows", "2"});
    Run(state, b);
}
BENCHMARK(BM_Solve2x3)->Unit(benchmark::kMillisecond);

void BM_SolveTriangle3(benchmark::State& state) {
    static const levels::Board b = Make({"triangle", "--side", "3"});
    Run(state, b);
}
BENCHMARK(BM_SolveTriangle3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
