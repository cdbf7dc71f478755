#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/LevelFile.h"
#include "support/ShippedLevelStride.h"
#include "tools/levelgen/LevelGenerator.h"

namespace hg::levelgen {
namespace {

// A plan as the shipped one sets the clock: 2 s a drag, 60 % spare at the first level falling
// to 35 % at the last, multiples of 5 s.
Plan ClockPlan(size_t levels) {
    Plan plan;
    plan.levels.resize(levels);
    return plan;
}

// Every clock the rule sets leaves the player at the plan's pace at least the share the plan
// asks for at that level and never more than its most: 30 to 60 % for the shipped plan.
TEST(LevelClock, LeavesTheSpareShareThePlanAsksFor) {
    const Plan plan = ClockPlan(300);
    for (const size_t index : {size_t{0}, size_t{1}, size_t{150}, size_t{299}}) {
        const double asked = plan.spareFirst + (plan.spareLast - plan.spareFirst) *
                                                   static_cast<double>(index) / 299.0;
        for (int drags = 1; drags <= 40; ++drags) {
            SCOPED_TRACE("level " + std::to_string(index + 1) + ", " + std::to_string(drags) +
                         " drags");
            const int limit = TimeLimit(plan, index, drags);
            const double spare = SpareShare(plan, drags, limit);
            EXPECT_GE(spare, asked - 1e-9);
            EXPECT_LE(spare, plan.spareMost + 1e-9);
            EXPECT_GE(spare, 0.3);
        }
    }
    // Multiples of 5 s wherever they keep within the most.
    EXPECT_EQ(TimeLimit(plan, 0, 1), 5);
    EXPECT_EQ(TimeLimit(plan, 299, 11), 35);
}

// A floor under the clock lifts only the clocks below it: a one-drag level keeps 15 s, a long
// one the share the plan asks for.
TEST(LevelClock, NoClockIsShorterThanThePlansLeast) {
    Plan plan = ClockPlan(300);
    plan.leastSeconds = 15;
    EXPECT_EQ(TimeLimit(plan, 0, 1), 15);
    EXPECT_EQ(TimeLimit(plan, 0, 3), 15);
    EXPECT_EQ(TimeLimit(plan, 299, 11), 35);
}

// The shipped levels as the player meets them: a clock that leaves 30 to 60 % at 2 s a drag of
// the shortest solution (more only at the 15 s floor), a block to move out of the way by level 8,
// and in most levels after the fifteenth, where a player who only takes open exits gets stuck. (A
// sanitized build takes the first fifteen and one in ten after them.)
TEST(ShippedLevels, KeepTheirClockAndTheirBlocksToMoveAside) {
    const auto files = ReadLevelIndex(HG_TEST_ASSETS "/levels/index.json");
    ASSERT_TRUE(files.Ok()) << files.error;
    int firstStuck = 0;
    size_t after15 = 0;
    size_t stuckAfter15 = 0;
    for (size_t i = 0; i < files.data->size(); i += i < 15 ? 1 : test::kShippedLevelStride) {
        const std::string file = (*files.data)[i].string();
        SCOPED_TRACE(file);
        const LevelLoadResult level = LoadLevelFile(file);
        ASSERT_TRUE(level.Ok()) << level.error;
        const model::PuzzleBuild puzzle = model::MakePuzzle(*level.data);
        ASSERT_TRUE(puzzle.Ok()) << puzzle.error;
        const solver::Solution shortest = solver::Solve(*puzzle.data);
        ASSERT_TRUE(shortest.solved);
        const double spare = 1 - 2.0 * static_cast<double>(shortest.moves.size()) /
                                     static_cast<double>(level.data->limitTime);
        EXPECT_GE(spare, 0.3 - 1e-9);
        // More than 60 % only where the clock stands at the plan's floor of 15 s.
        if (level.data->limitTime > 15) {
            EXPECT_LE(spare, 0.6 + 1e-9);
        }
        const ExitRounds rounds = PlayExitRounds(*puzzle.data, 2'000'000);
        ASSERT_TRUE(rounds.finished);
        if (rounds.stuck > 0 && firstStuck == 0) firstStuck = static_cast<int>(i) + 1;
        if (i >= 15) {
            ++after15;
            stuckAfter15 += rounds.stuck > 0 ? 1 : 0;
        }
    }
    EXPECT_GE(firstStuck, 1);
    EXPECT_LE(firstStuck, 8);
    ASSERT_GT(after15, 0u);
    EXPECT_GT(2 * stuckAfter15, after15);
}

}  // namespace
}  // namespace hg::levelgen
