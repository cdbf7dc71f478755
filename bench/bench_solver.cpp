// The solver on the hardest shipped level: the search a hint runs on a player's board, which
// must answer within a frame's budget of a few tens of milliseconds on one core.

#include <benchmark/benchmark.h>

#include <string>

#include "board/BoardManager.h"
#include "board/model/LevelFile.h"
#include "board/model/Puzzle.h"
#include "board/solver/Solver.h"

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

// Boards of 9 x 9 floor cells and 11 blocks as the generator draws them: one that cannot be
// cleared and one whose shortest solution takes a drag besides the exits. A search over every
// placement within the drags so far gave up on both after 2,000,000 placements. The third is
// clearable in 15 drags, four of them out of the way: the guided search expands some 28,000
// placements for it.
const char* const kBigBoards[] = {"stuck_11_blocks.json", "deep_11_blocks.json",
                                  "wide_11_blocks.json"};

// Runs `search` on the big board the benchmark's argument names.
template <class Search>
void OnBigBoard(benchmark::State& state, const Search& search) {
    const std::string name = kBigBoards[state.range(0)];
    state.SetLabel(name);
    const LevelLoadResult loaded =
        LoadLevelFile(std::string(HG_BENCH_ASSETS) + "/../tests/data/levels/tools/" + name);
    const model::PuzzleBuild built =
        loaded.Ok() ? model::MakePuzzle(*loaded.data) : model::PuzzleBuild::Failure(loaded.error);
    if (!built.Ok()) {
        state.SkipWithError(built.error.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(search(*built.data).moves.size());
}

// What `levels solve` and the generator run: the verdict and, when clearable, the shortest
// solution breadth first.
void BM_SolveBigBoard(benchmark::State& state) {
    OnBigBoard(state, [](const model::Puzzle& puzzle) { return solver::Solve(puzzle); });
}
BENCHMARK(BM_SolveBigBoard)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A press of the Hint button on such a board. On the third the press expands its whole budget
// and finds no hint: the most a press can cost.
void BM_HintBigBoard(benchmark::State& state) {
    OnBigBoard(state, [](const model::Puzzle& puzzle) {
        return solver::SolveFrom(puzzle, model::StartPlacement(puzzle),
                                 {.maxStates = BoardManager::kHintBudget, .guided = true});
    });
}
BENCHMARK(BM_HintBigBoard)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Every reachable placement, as `levels solve --measure` walks them, on the hardest shipped
// level.
void BM_MeasureHardestShippedLevel(benchmark::State& state) {
    const model::Puzzle puzzle = LevelPuzzle("level099.json");
    if (puzzle.blocks.empty()) {
        state.SkipWithError("level099.json did not load");
        return;
    }
    for (auto _ : state) {
        const solver::Solution solution =
            solver::Solve(puzzle, {.maxStates = 300'000, .exploreAll = true});
        benchmark::DoNotOptimize(solution.deadEndStates);
    }
}
BENCHMARK(BM_MeasureHardestShippedLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hg
