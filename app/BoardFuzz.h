#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "board/model/BoardData.h"
#include "board/model/Puzzle.h"

// A fuzzer of the board: random drags of every length and speed, flicks, taps and grabs of a
// block on its way out, fed to the real game through its input path, as a finger would, on
// random small levels and on the shipped ones. After every frame a referee checks what no
// play may break: no two resting blocks share a cell, none rests on a wall or off the floor,
// the block count falls only as blocks slide out through gates, and a level the solver calls
// unwinnable (from its start or from any position the blocks come to rest in) is never won.
// The same seed plays the same steps, so a broken invariant replays.

namespace hg {

// One level of the fuzzer's list.
struct FuzzLevel {
    std::string name;  // for the report: the file it came from
    model::Puzzle puzzle;
    bool winnable = true;  // the solver's verdict from its start
};

struct FuzzOptions {
    uint64_t seed = 1;
    std::optional<int64_t> steps;  // stop after this many steps...
    double seconds = 30;           // ...or after this long, whichever comes first
    int stepsPerLevel = 40;        // on one level at most, before the next
    // Called after every frame, before the referee looks, with the number of the step under
    // way: a test plants a broken invariant through it to see the referee catch it.
    std::function<void(int64_t step)> tamper;
    // Told how far the run has got, every few seconds.
    std::function<void(double seconds, int64_t steps, int levels)> progress;
};

struct FuzzReport {
    // The first broken invariant, naming the seed, the step and the level; empty when none.
    std::string broken;
    std::string setupFailure;  // the game could not be started or a level not begun
    int64_t steps = 0;
    int64_t frames = 0;
    int levelsPlayed = 0;
    int wins = 0;
    int unwinnablePlayed = 0;  // turns on levels whose start the solver calls unwinnable
    int doomed = 0;  // turns on winnable levels whose blocks came to rest with no way to the win
    int drags = 0, flicks = 0, taps = 0, grabs = 0, waits = 0;
    double seconds = 0;
};

// A random small board (4 to 7 cells a side, wall ring included) with one to four gates and
// one to four blocks of every shape, rotation and axis, in up to three colours. Not every one
// can be played by the model (MakePuzzle says) nor won (the solver says): the caller decides.
BoardData RandomFuzzBoard(std::mt19937_64& random);

// Plays levels[i] as level firstNumber + i of the game's list (`launch.levels` names its
// folder), in turns drawn from the seed, until the steps or the time run out or an invariant
// breaks.
FuzzReport FuzzBoards(const LaunchOptions& launch, const char* argv0,
                      const std::vector<FuzzLevel>& levels, int firstNumber,
                      const FuzzOptions& options);

}  // namespace hg
