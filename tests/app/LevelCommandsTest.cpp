#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HuegatesProgram.h"
#include "app/LevelReplay.h"
#include "board/model/LevelFile.h"
#include "board/solver/Solver.h"

namespace hg {
namespace {

const std::string kData = HG_TEST_DATA "/levels/";

TEST(LevelsSolve, PrintsTheMovesOfAThreeBlockLevel) {
    const ProgramRun run = Huegates("levels solve '" + kData + "tools/three_blocks.json'");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("solved in 3 drags"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1. I2 colour 1 at (4, 2) to (4, 1), leaves through the top wall"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("3. I3 colour 2 at (1, 2) to (3, 2), leaves through the right wall"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("measures:"), std::string::npos) << "measures only on request";

    const ProgramRun measured =
        Huegates("levels solve --measure '" + kData + "tools/three_blocks.json'");
    EXPECT_EQ(measured.code, 0) << measured.out;
    EXPECT_NE(measured.out.find("measures: drags 3, states searched"), std::string::npos)
        << measured.out;
    EXPECT_NE(measured.out.find("dead ends"), std::string::npos) << measured.out;
}

// Four free blocks on an open 8 x 8 floor: a shortest solution at once, but more placements
// than anyone would count.
TEST(LevelsSolve, StaysWithinItsBudgetAndSaysWhenItGaveUp) {
    const std::string open = "'" + kData + "tools/open_floor.json'";
    const ProgramRun solved = Huegates("levels solve " + open);
    EXPECT_EQ(solved.code, 0) << solved.out;
    EXPECT_NE(solved.out.find("solved in 4 drags"), std::string::npos) << solved.out;

    const ProgramRun measured = Huegates("levels solve --measure --max-states 20000 " + open);
    EXPECT_EQ(measured.code, 0) << measured.out;
    EXPECT_NE(measured.out.find("more than 20000 reachable placements"), std::string::npos)
        << measured.out;

    const ProgramRun stopped =
        Huegates("levels solve --max-states 2 '" + kData + "tools/three_blocks.json'");
    EXPECT_EQ(stopped.code, 3) << "gave up, which is neither solved (0) nor unsolvable (1)";
    EXPECT_NE(stopped.out.find("gave up: the search reached its budget of 2 placements"),
              std::string::npos)
        << stopped.out;

    const ProgramRun none = Huegates("levels solve '" + kData + "tools/unsolvable.json'");
    EXPECT_EQ(none.code, 1) << none.out;
    EXPECT_NE(none.out.find("no solution"), std::string::npos) << none.out;

    EXPECT_EQ(Huegates("levels check --measure " + open).code, 2) << "--measure is for solve";
    EXPECT_EQ(Huegates("levels solve --max-states 0 " + open).code, 2);
}

TEST(LevelsCheck, ReplaysEachSolutionAndReportsTheUnsolvable) {
    const ProgramRun good = Huegates("levels check '" + kData + "tools/three_blocks.json' '" +
                                     kData + "notch/level001.json'");
    EXPECT_EQ(good.code, 0) << good.out;
    EXPECT_NE(good.out.find("notch/level001.json: ok: 2 drags"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("checked 2 levels: 2 passed, 0 failed"), std::string::npos) << good.out;

    const ProgramRun bad = Huegates("levels check '" + kData + "tools/unsolvable.json' '" + kData +
                                    "tools/three_blocks.json'");
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_NE(bad.out.find("unsolvable.json: FAILED: no solution"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("1 passed, 1 failed"), std::string::npos) << bad.out;
}

// Inner walls and holes: the solver finds its way round them, and the game, replaying that and
// playing the Hint button's drags from random positions, is stopped by them where the model says.
TEST(LevelsCheck, PlaysABoardWithInnerWallsAndHoles) {
    const ProgramRun run = Huegates("levels check --hints '" + kData + "inner/level001.json'");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("inner/level001.json: ok: 4 drags"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("; won by hints"), std::string::npos) << run.out;
}

// Levels no player could finish are bad input, worded as the game words them when it refuses
// them. A level without blocks was "solved in 0 drags".
TEST(LevelsCheck, RefusesLevelsNoPlayerCouldFinishAsBadInput) {
    const struct {
        std::string file;
        std::string fault;
    } cases[] = {
        {HG_TEST_DATA "/game/no_blocks/level001.json",
         "objectMap: the level has no blocks, so it can never be won"},
        {HG_TEST_DATA "/game/ring_hole/level001.json",
         "map (column 4, row 2): a hole in the wall ring that no gate covers lets blocks off the "
         "board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string message = c.file + ": " + c.fault + "\n";
        const ProgramRun solve = Huegates("levels solve '" + c.file + "'");
        EXPECT_EQ(solve.code, 2) << solve.out;
        EXPECT_EQ(solve.out, "huegates: " + message);
        const ProgramRun check = Huegates("levels check '" + c.file + "'");
        EXPECT_EQ(check.code, 1) << check.out;
        EXPECT_NE(check.out.find(c.file + ": FAILED: " + message), std::string::npos) << check.out;
    }
}

TEST(LevelsHint, PrintsTheStartsHintAndSaysWhenThereIsNone) {
    const ProgramRun hint = Huegates("levels hint '" + kData + "tools/three_blocks.json'");
    EXPECT_EQ(hint.code, 0) << hint.out;
    EXPECT_NE(hint.out.find("hint: I2 colour 1 at (4, 2) to (4, 1), leaves through the top wall "
                            "(the first of 3 drags;"),
              std::string::npos)
        << hint.out;
    const ProgramRun none = Huegates("levels hint '" + kData + "tools/unsolvable.json'");
    EXPECT_EQ(none.code, 1) << none.out;
    EXPECT_NE(none.out.find("no hint: no chain of drags clears the board"), std::string::npos)
        << none.out;
    const ProgramRun stopped =
        Huegates("levels hint --max-states 1 '" + kData + "tools/open_floor.json'");
    EXPECT_EQ(stopped.code, 3) << stopped.out;
    EXPECT_EQ(Huegates("levels solve --hints '" + kData + "tools/three_blocks.json'").code, 2)
        << "--hints is for check";
}

// Played by hints alone: from the start and from random positions, each won in the fewest
// drags, and a level with no solution is not played.
TEST(LevelsCheck, WithHintsPlaysEachLevelByTheHintButton) {
    const ProgramRun run = Huegates("levels check --hints '" + kData +
                                    "tools/three_blocks.json' '" + kData + "notch/level001.json'");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("three_blocks.json: ok: 3 drags"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("; won by hints 6 times in"), std::string::npos) << run.out;
}

// The notch level played through the game with hand-made move lists: the T first springs back
// from the block in its notch, as the solver says, and a list that claims otherwise fails at
// the drag where the game disagrees.
class NotchReplay : public testing::Test {
  protected:
    void SetUp() override {
        const LevelLoadResult loaded = LoadLevelFile(kData + "notch/level001.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        puzzle = *model::MakePuzzle(*loaded.data).data;
    }

    ReplayResult Replay(const std::vector<solver::Move>& moves) {
        solver::Solution solution;
        solution.solved = true;
        solution.moves = moves;
        LaunchOptions launch;
        launch.assets = HG_TEST_ASSETS;
        launch.levels = kData + "notch";
        return ReplaySolutions(launch, "tools_tests", {{&puzzle, &solution}}).front();
    }

    solver::Move Tap(int block, model::Release release) const {
        const int cell = puzzle.blocks[static_cast<size_t>(block)].startCell;
        return {block, cell, cell, {cell}, release, 0};
    }

    model::Puzzle puzzle;
};

TEST_F(NotchReplay, TheSpringBackIsTheGamesToo) {
    const int notch = puzzle.blocks[1].startCell;
    const int left = notch - 1;
    const ReplayResult won = Replay({Tap(0, model::Release::Bounces),
                                     {1, notch, left, {notch, left}, model::Release::Leaves, 1},
                                     Tap(0, model::Release::Leaves)});
    EXPECT_TRUE(won.won) << won.failure;
    EXPECT_GT(won.timeLeft, 0);

    const ReplayResult wrong = Replay({Tap(0, model::Release::Leaves)});
    EXPECT_FALSE(wrong.won);
    EXPECT_NE(wrong.failure.find("drag 1 of 1 (T4 colour 1 at (2, 2) tap"), std::string::npos)
        << wrong.failure;
    EXPECT_NE(wrong.failure.find("the board holds 2 blocks, the solver expects 1"),
              std::string::npos)
        << wrong.failure;
}

// Levels whose solutions the game once lost when each drag came the frame after the last
// release: a block dragged into the cells behind a block sliding out, or past its side, sent
// it back; a block led past a slide was pushed off its axis; a block let go on the cells a
// slide had just left went back where it came from. Each is won at both paces now.
TEST(FastReplay, EachDragTheFrameAfterTheLastReleaseWinsAsTheSolverSays) {
    const std::vector<std::string> names{"behind_a_slide", "beside_a_slide",
                                         "into_the_cells_a_slide_leaves", "pushed_by_a_slide"};
    std::vector<model::Puzzle> puzzles;
    std::vector<solver::Solution> solutions;
    for (const std::string& name : names) {
        const LevelLoadResult loaded = LoadLevelFile(kData + "fast/" + name + ".json");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        puzzles.push_back(*model::MakePuzzle(*loaded.data).data);
        solutions.push_back(solver::Solve(puzzles.back()));
        ASSERT_TRUE(solutions.back().solved) << name;
    }
    std::vector<ReplayLevel> levels;
    for (size_t i = 0; i < names.size(); ++i) levels.push_back({&puzzles[i], &solutions[i]});
    LaunchOptions launch;
    launch.assets = HG_TEST_ASSETS;
    launch.levels = kData + "fast";
    for (const Pace pace : {Pace::Slow, Pace::Fast}) {
        const std::vector<ReplayResult> results =
            ReplaySolutions(launch, "app_tests", levels, 1, pace);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(results[i].won) << names[i] << (pace == Pace::Fast ? " fast" : " slow")
                                        << ": " << results[i].failure;
        }
    }
}

}  // namespace
}  // namespace hg
