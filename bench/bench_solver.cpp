// The solver on the hardest shipped level: the search a hint runs on a player's board, which
// must answer within a frame's budget of a few tens of milliseconds on one core.

#include <benchmark/benchmark.h>

#include <string>

#include "board/BoardManager.h"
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

// The three levels whose breadth-first solve searches the most placements.
const char* const kHardestLevels[] = {"level099.json", "level107.json", "level102.json"};

// What a press of the Hint button searches at a level's start: the level read into the model
// and the guided search within the game's budget (the board's reading of its blocks is a few
// transforms more).
void BM_HintAtStart(benchmark::State& state) {
    const std::string name = kHardestLevels[state.range(0)];
    const LevelLoadResult loaded = LoadLevelFile(std::string(HG_BENCH_ASSETS) + "/levels/" + name);
    if (!loaded.Ok()) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    state.SetLabel(name);
    for (auto _ : state) {
        const model::PuzzleBuild built = model::MakePuzzle(*loaded.data);
        const solver::Solution solution =
            solver::SolveFrom(*built.data, model::StartPlacement(*built.data),
                              {.maxStates = BoardManager::kHintBudget, .guided = true});
        benchmark::DoNotOptimize(solution.moves.size());
    }
}
BENCHMARK(BM_HintAtStart)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The most a press can cost: a search that expands the whole budget without an answer, as on
// a board with a vast reach and no way out. Breadth first from the hardest start expands as
// many placements before it finds its solution.
void BM_HintBudgetRunsOut(benchmark::State& state) {
    const model::Puzzle puzzle = LevelPuzzle("level099.json");
    if (puzzle.blocks.empty()) {
        state.SkipWithError("level099.json did not load");
        return;
    }
    for (auto _ : state) {
        const solver::Solution solution =
            solver::Solve(puzzle, {.maxStates = BoardManager::kHintBudget});
        benchmark::DoNotOptimize(solution.gaveUp);
    }
}
BENCHMARK(BM_HintBudgetRunsOut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hg
