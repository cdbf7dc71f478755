#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "board/solver/Solver.h"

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

// How fast the drags follow one another. A slow player lets go and waits until everything on
// the board has settled (the slide out or the spring-back, the gate's pulse, the exit's burst)
// before the next press; the fastest presses again on the frame after the release, while the
// last block may still be sliding out or springing back.
enum class Pace { Slow, Fast };

// Replays level firstNumber + i of the game's level list (1-based) with levels[i]. `launch.levels`
// must name the folder the list comes from. The results come in the same order; when the game
// cannot start at all every result says so. At either pace the board is compared with the
// solver's after every drag (at full speed by the cells the blocks hold) and once it has
// settled after the last.
std::vector<ReplayResult> ReplaySolutions(const LaunchOptions& launch, const char* argv0,
                                          const std::vector<ReplayLevel>& levels,
                                          int firstNumber = 1, Pace pace = Pace::Slow);

// How `levels check --hints` plays each level: from its start, then from `randomStarts`
// positions, each reached from the start by `randomDrags` drags picked at random (by a source
// seeded with the level's place in the list, so runs repeat).
struct HintPlan {
    int randomStarts = 2;
    int randomDrags = 3;
};

struct HintResult {
    bool passed = false;
    std::string failure;  // why not, naming the run and the drag
    int runs = 0;         // positions played to the win by hints
    int dragsFollowed = 0;
    int deadEnds = 0;   // random positions with no way to the win, where the hint said so
    int undecided = 0;  // random positions passed over: the solver could not settle them
};

// Plays each level through the game by the Hint button alone: a tap on the button, then the
// drag its hand shows, from where the hand presses to where it lets go, until the board is
// clear; each run must be won in exactly as many drags as the solver's breadth-first search
// finds shortest from where it started. Levels are numbered as in ReplaySolutions.
std::vector<HintResult> ReplayHints(const LaunchOptions& launch, const char* argv0,
                                    const std::vector<const model::Puzzle*>& levels,
                                    int firstNumber, const HintPlan& plan);

}  // namespace hg
