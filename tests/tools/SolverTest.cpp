#include <gtest/gtest.h>

#include "board/model/LevelFile.h"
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

}  // namespace
}  // namespace hg::solver
