#include <gtest/gtest.h>

#include <random>

#include "board/model/LevelFile.h"
#include "support/ShippedLevelStride.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/solver/Solver.h"

namespace hg::solver {
namespace {

using model::MakePuzzle;
using model::Release;

TEST(Solver, FindsTheShortestOrderAndSaysWhenThereIsNone) {
    const LevelLoadResult notch = LoadLevelFile(HG_TEST_DATA "/levels/notch/level001.json");
    ASSERT_TRUE(notch.Ok()) << notch.error;
    const Solution solution = Solve(*MakePuzzle(*notch.data).data);
    ASSERT_TRUE(solution.solved);
    ASSERT_EQ(solution.moves.size(), 2u);
    EXPECT_EQ(solution.moves[0].block, 1) << "the block in the notch goes first";
    EXPECT_EQ(solution.moves[1].release, Release::Leaves);

    const LevelLoadResult stuck = LoadLevelFile(HG_TEST_DATA "/levels/tools/unsolvable.json");
    ASSERT_TRUE(stuck.Ok()) << stuck.error;
    const Solution none =
        Solve(*MakePuzzle(*stuck.data).data, {.maxStates = 1000, .exploreAll = true});
    EXPECT_FALSE(none.solved);
    EXPECT_FALSE(none.gaveUp);
    EXPECT_EQ(none.deadEndStates, none.reachableStates);
}

// The guided search the hint runs answers with as few drags as breadth first, from every
// shipped level's start and from positions a few random drags away, and says the same of a
// board with no way out.
TEST(Solver, TheGuidedSearchIsAsShortAsBreadthFirstFromAnyPlacement) {
    const auto files = ReadLevelIndex(HG_TEST_ASSETS "/levels/index.json");
    ASSERT_TRUE(files.Ok()) << files.error;
    for (size_t i = 0; i < files.data->size(); i += test::kShippedLevelStride) {
        const std::filesystem::path& file = (*files.data)[i];
        SCOPED_TRACE(file.string());
        // A walk of each level's own, the same in every build whichever levels it takes.
        std::mt19937 random(7 + static_cast<unsigned>(i));
        const LevelLoadResult level = LoadLevelFile(file.string());
        ASSERT_TRUE(level.Ok()) << level.error;
        const model::Puzzle puzzle = *MakePuzzle(*level.data).data;
        model::Placement placement = model::StartPlacement(puzzle);
        for (int drag = 0; drag < 3; ++drag) {
            const Solution wide = SolveFrom(puzzle, placement);
            const Solution guided = SolveFrom(puzzle, placement, {.guided = true});
            ASSERT_FALSE(wide.gaveUp);
            EXPECT_EQ(guided.solved, wide.solved);
            EXPECT_EQ(guided.moves.size(), wide.moves.size());
            EXPECT_LE(guided.statesSearched, wide.statesSearched);
            // Played out in the model, the guided solution clears the board.
            model::Placement played = placement;
            for (const Move& move : guided.moves) {
                played = model::ApplyDrag(puzzle, played, {move.block, move.path}).placement;
            }
            EXPECT_EQ(model::IsCleared(puzzle, played), guided.solved);
            // On to a random resting neighbour that keeps the board solvable within reach.
            const std::vector<model::Placement> next =
                levelgen::RestingNeighbours(puzzle, placement);
            if (next.empty()) break;
            placement = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(random)];
        }
    }
}

}  // namespace
}  // namespace hg::solver
