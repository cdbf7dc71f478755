#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Launch.h"

// The designer's level commands: `levels check`, `levels solve`, `levels hint`,
// `levels render` and `levels fuzz`.

namespace hg {

// Validates each level file (the format's limits, then what the solver can model), solves
// it, and replays the solution through the real game headless, twice: at a slow player's pace
// and at the fastest a player can (Pace in LevelReplay.h). One line per level, then a
// summary. Without files it checks every level of the shipped index. Exit 0 when every level
// passed, 1 when any failed, 2 when the list itself cannot be read. `maxStates` is the
// solver's budget for each level (a default that every shipped level fits many times over).
// With `hints` each solved level is also played by the Hint button alone (ReplayHints), from
// its start and from random positions, and must be won in the fewest drags from each.
int RunLevelsCheck(const LaunchOptions& launch, const std::vector<std::string>& files,
                   std::optional<int64_t> maxStates, bool hints, const char* argv0,
                   std::ostream& out, std::ostream& err);

// How far `levels solve` searches.
struct SolveLimits {
    std::optional<int64_t> maxStates;  // the budget; none for the defaults
    bool measure = false;              // the difficulty measures too, which walk every placement
};

// Prints a shortest solution in drags, and with `measure` the level's difficulty measures.
// Long searches report their progress on `err`. Exit 0 when solved, 1 when there is no
// solution, 2 when the file cannot be read as a level, 3 when the search reached its budget
// first (it neither found a solution nor proved there is none).
int RunLevelsSolve(const std::string& file, const SolveLimits& limits, std::ostream& out,
                   std::ostream& err);

// Prints the hint the game shows at the level's start: the first drag of a shortest solution,
// found by the game's own search within the game's budget (or `maxStates`). Exit codes as for
// RunLevelsSolve.
int RunLevelsHint(const std::string& file, std::optional<int64_t> maxStates, std::ostream& out,
                  std::ostream& err);

// Draws the level's board as a PNG picture: floor, walls, gates and blocks in their colours.
int RunLevelsRender(const LaunchOptions& launch, const std::string& file,
                    const std::filesystem::path& picture, const char* argv0, std::ostream& out,
                    std::ostream& err);

// How `levels fuzz` plays.
struct FuzzRun {
    uint64_t seed = 1;
    double seconds = 30;
    std::optional<int64_t> steps;
};

// Fuzzes the board (FuzzBoards in BoardFuzz.h) over random small levels drawn from the seed,
// each decided by the solver, and the level files given (default: the shipped list), with
// progress on `err` and a report on `out`. A broken invariant is reported with its seed, step
// and level, the level's file kept for a replay; exit 0 when none broke, 1 when one did, 2
// when the levels or the game could not be set up.
int RunLevelsFuzz(const LaunchOptions& launch, const std::vector<std::string>& files,
                  const FuzzRun& run, const char* argv0, std::ostream& out, std::ostream& err);

}  // namespace hg
