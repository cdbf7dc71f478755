// The solver on the hardest shipped level: the search a hint runs on a player's board, which
// must answer within a frame's budget of a few tens of milliseconds on one core.

#include <benchmark/benchmark.h>

#include <string>

#include "board/model/LevelFile.h"
#include "board/model/Puzzle.h"
#include "tools/solver/Solver.h"

namespace hg {
namespace {

model::Puzzle LevelPuzzle(const std::string& name) {
    const LevelLoadResult loaded = LoadLevelFile(std::string(HG_BENCH_ASSETS) + "/levels/" + name);
    if (!loaded.Ok()) return {};
    model::PuzzleBuild built = model::MakePuzzle(*loaded.data);
    return built.Ok() ? *built.data : model::Puzzle{};
}

void BM_SolveHardestShippedLevel(benchmark::State& state) {
    const model::Puzzle puzzle = LevelPuzzle("level099.json");
    if (puzzle.blocks.empty()) {
        state.SkipWithError("level099.json did not load");
        return;
    }
    for (auto _ : state) {
        const solver::Solution solution = solver::Solve(puzzle);
        benchmark::DoNotOptimize(solution.moves.size());
    }
}
BENCHMARK(BM_SolveHardestShippedLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hg
