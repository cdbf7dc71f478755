#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "tools/solver/Solver.h"

// Plays solver solutions through the real game, headless: the "Game" scene with its board,
// physics, clock and win check, driven by presses, pointer moves and releases through the
// scenario input path, as a finger would. A solution the game does not reproduce names the
// drag where the board stopped agreeing with the solver.

namespace hg {

struct ReplayLevel {
    const model::Puzzle* puzzle = nullptr;
    const solver::Solution* solution = nullptr;
};

struct ReplayResult {
    bool won = false;
    std::string failure;  // why not, naming the drag
    float limit = 0;      // the level's clock
    float timeLeft = 0;   // on the clock when the board emptied
    int64_t frames = 0;
};

// Replays level n of the game's level list (1-based, in the order of `levels`) with levels[n-1].
// `launch.levels` must name the folder the list comes from. The results come in the same order;
// when the game cannot start at all every result says so.
std::vector<ReplayResult> ReplaySolutions(const LaunchOptions& launch, const char* argv0,
                                          const std::vector<ReplayLevel>& levels);

}  // namespace hg
