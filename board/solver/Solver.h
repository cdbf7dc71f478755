#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/model/Rules.h"

// Shortest solutions in drags, found breadth first over the placements of the blocks, and the
// measures a designer reads a level's difficulty from. A search first decides whether the board
// can be cleared at all, which takes far fewer placements; the solution that decision finds
// bounds the search for the shortest one.

namespace hg::solver {

struct Move {
    int block = 0;
    int from = 0;  // anchor cells
    int to = 0;
    std::vector<int> path;  // anchor cells from `from` to `to`; corners of a free block's way
    model::Release release = model::Release::Rests;
    int gate = -1;  // for Leaves and Bounces
};

struct SolveOptions {
    // The search gives up after expanding this many placements (its budget), the decision's and
    // the shortest search's together.
    int64_t maxStates = 2'000'000;
    // Go on after the first solution, over every reachable placement, for the reachable count
    // and the branching, with none of the shortcuts (no decision, no bound, every drag of every
    // block); then the budget also bounds the placements reached.
    bool exploreAll = false;
    // Take the placements in order of a lower bound on the drags a solution through them
    // needs (drags so far plus blocks left, each block leaving on a drag of its own, plus the
    // pairs of blocks pinning each other) rather than breadth first in passes of a growing
    // bound. The solution is as short, the search far smaller, but it may be
    // another shortest solution and it counts other placements: the hint asks for it, the
    // level measures keep breadth first. Ignored with exploreAll.
    bool guided = false;
    // Told the placements expanded so far, every `progressEvery` of them, on long searches.
    std::function<void(int64_t expanded)> progress;
    int64_t progressEvery = 100'000;
};

struct Solution {
    bool solved = false;  // `moves` clears the board in the fewest drags
    bool gaveUp = false;  // the state limit was reached first
    // The board can be cleared. Also known when the search gave up after the decision, which
    // then leaves its own solution in `moves`: one that clears the board, not proved shortest.
    bool clearable = false;
    std::vector<Move> moves;
    // Placements expanded until the shortest solution was known (or the board was found stuck),
    // the decision's included. Placements that differ only in which of two interchangeable
    // blocks (the same shape, turn, axis and colour) stands where count once, here and below.
    int64_t statesSearched = 0;
    // With exploreAll (and not gaveUp):
    int64_t reachableStates = 0;
    // Reachable placements from which the board cannot be cleared: none when it can be cleared
    // from the start, all when not (every drag can be taken back; Solver.cpp shows why).
    int64_t deadEndStates = 0;
    double branching = 0;  // distinct next placements per expanded placement, on average
};

Solution Solve(const model::Puzzle& puzzle, const SolveOptions& options = {});
// From another placement of the puzzle's blocks than its start (kGone for a block that left).
Solution SolveFrom(const model::Puzzle& puzzle, const model::Placement& from,
                   const SolveOptions& options = {});

}  // namespace hg::solver
