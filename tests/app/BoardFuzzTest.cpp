// The board fuzzer against boards broken on purpose: each broken invariant, planted between two
// frames by the test hook, is caught and reported with its seed, step and level; the same runs
// without the plant break nothing, so the catch is the plant's.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BoardFuzz.h"
#include "app/HeadlessPlay.h"
#include "app/HuegatesProgram.h"
#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/model/BoardGeometry.h"
#include "board/model/LevelFile.h"
#include "game/GameManager.h"
#include "platform/core/Transform.h"

namespace hg {
namespace {

const std::string kMonkey = HG_TEST_DATA "/monkey/";

// Monkey level `number` (one block against its gate; five blocks in two colours).
FuzzLevel MonkeyLevel(int number, bool winnable = true) {
    const std::string file = kMonkey + "level00" + std::to_string(number) + ".json";
    const LevelLoadResult loaded = LoadLevelFile(file);
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return {file, *model::MakePuzzle(*loaded.data).data, winnable};
}

FuzzReport Fuzz(const FuzzLevel& level, int number, std::function<void(int64_t)> tamper) {
    LaunchOptions launch;
    launch.assets = HG_TEST_ASSETS;
    launch.levels = kMonkey;
    FuzzOptions options;
    options.seed = 5;
    options.steps = 200;
    options.seconds = 60;
    options.tamper = std::move(tamper);
    return FuzzBoards(launch, "app_tests", {level}, number, options);
}

// Does `plant` once, at the first frame of step 2 or later on which it takes.
std::function<void(int64_t)> Once(std::function<bool()> plant) {
    auto planted = std::make_shared<bool>(false);
    return [planted, plant](int64_t step) {
        if (!*planted && step >= 2) *planted = plant();
    };
}

// Two blocks resting on the board, or none.
std::vector<Block*> TwoResting() {
    std::vector<Block*> resting;
    for (Block* block : BlocksOfBoard()) {
        if (block->Exit() == BlockExit::OnBoard && !block->IsSpringingBack() &&
            !CurrentBoard()->isDragging) {
            resting.push_back(block);
        }
    }
    if (resting.size() > 2) resting.resize(2);
    return resting.size() == 2 ? resting : std::vector<Block*>{};
}

struct Plant {
    std::string name;
    int level;
    bool winnable;
    std::function<bool()> plant;  // null: nothing planted, nothing may break
    std::string caught;           // part of the report
};

TEST(BoardFuzz, CatchesEveryPlantedBrokenInvariantAndBreaksNothingUnplanted) {
    const std::vector<Plant> plants{
        {"no plant", 3, true, nullptr, ""},
        // A tap that reached the in-game replay starts the level again on a new board: its old
        // blocks going with the old board is no fault.
        {"the level started again", 3, true,
         [] {
             GameManager::Instance()->LoadGame();
             return true;
         },
         ""},
        // The fuzzer clears the one-block level soon enough: said to be unwinnable, it is won.
        {"a block moved onto another", 3, true,
         [] {
             const std::vector<Block*> two = TwoResting();
             if (two.empty()) return false;
             two[1]->transform().SetPosition(two[0]->transform().position());
             return true;
         },
         "both rest on"},
        {"a block moved onto the wall", 3, true,
         [] {
             const std::vector<Block*> two = TwoResting();
             if (two.empty()) return false;
             const Vector2 corner = CellCentre(0, 0, 7, 5);
             two[0]->transform().SetPosition({corner.x, corner.y, 0});
             return true;
         },
         "rests on the wall at (0, 0)"},
        {"a block taken off without an exit", 3, true,
         [] {
             const std::vector<Block*> two = TwoResting();
             if (two.empty()) return false;
             two[0]->LeaveBoard();
             return true;
         },
         "left the board without sliding out through a gate"},
        {"a block counted twice", 3, true,
         [] {
             ++CurrentBoard()->currentBlockCount;
             return true;
         },
         "the board counts"},
        {"a winnable level said to be unwinnable", 1, false, nullptr,
         "the level was won, but the solver calls it unwinnable"},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.name);
        const FuzzReport report = Fuzz(MonkeyLevel(plant.level, plant.winnable), plant.level,
                                       plant.plant ? Once(plant.plant) : nullptr);
        ASSERT_EQ(report.setupFailure, "");
        if (plant.caught.empty()) {
            EXPECT_EQ(report.broken, "");
            EXPECT_EQ(report.steps, 200);
            continue;
        }
        EXPECT_NE(report.broken.find(plant.caught), std::string::npos) << report.broken;
        EXPECT_NE(report.broken.find("seed 5, step "), std::string::npos) << report.broken;
        EXPECT_NE(report.broken.find("level00" + std::to_string(plant.level) + ".json"),
                  std::string::npos)
            << report.broken;
    }
}

// `huegates levels fuzz` with these arguments.
ProgramRun FuzzCommand(const std::string& arguments) {
    return Huegates("levels fuzz " + arguments);
}

// The command: a short run on a level file and the random levels reports what it played, and
// the same seed plays the same steps.
TEST(BoardFuzz, TheCommandReportsItsRunAndRepeatsWithItsSeed) {
    const std::string arguments = "--seed 3 --steps 150 '" + kMonkey + "level003.json'";
    const ProgramRun first = FuzzCommand(arguments);
    EXPECT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find("fuzzed 150 steps ("), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("40 generated"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("no invariant broken"), std::string::npos) << first.out;
    const size_t from = first.out.find("fuzzed");
    const std::string counts = first.out.substr(from, first.out.find(" (", from + 40) - from);
    const ProgramRun again = FuzzCommand(arguments);
    EXPECT_NE(again.out.find(counts), std::string::npos)
        << "the same steps, frames, turns and wins:\n"
        << first.out << again.out;
    EXPECT_EQ(FuzzCommand("--seconds 0").code, 2);
    EXPECT_EQ(FuzzCommand("--steps many").code, 2);
    const ProgramRun missing = FuzzCommand("--steps 5 /nonexistent/level.json");
    EXPECT_EQ(missing.code, 2) << missing.out;
    EXPECT_NE(missing.out.find("/nonexistent/level.json"), std::string::npos) << missing.out;
}

// Seed 1 on this level once took a block from its spring-back, let it slide out and spring back
// again while the first spring-back still ran, and the first one's end left it resting between
// cells (at step 132).
TEST(BoardFuzz, ABlockTakenFromItsSpringBackComesToRestOnACell) {
    const ProgramRun run =
        FuzzCommand("--seed 1 --steps 200 '" HG_TEST_DATA "/levels/fast/spring_back_taken.json'");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("no invariant broken"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace hg
