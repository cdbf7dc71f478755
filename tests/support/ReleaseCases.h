/*
 * Two tables of positions are built here, each pairing a level drawn in characters with the
 * model::Release expected from it. Each function returns its table by value, so a test can loop
 * over it, turn a row's level into a BoardData with Draw, and compare the outcome. Rows are filled
 * by position, so a struct's field order is part of the table's format. Within a drawing, digits
 * and letters index the gate and block lists, and reordering a list changes what the drawing
 * means.
 */
#pragma once

// Hand-made positions, with what the game's rules make of them: a block released where it
// stands, and a block dragged along a path of cells and let go. The level model's tests check
// the model against them; the board's tests play them through the game and check that the
// game and the model agree.

#include <utility>
#include <vector>

#include "board/model/Rules.h"
#include "support/DrawnLevel.h"

namespace hg::test {

// The gate is a zero-based index into level.gates, one less than the digit in the drawing: a block
// leaving through the gate drawn as '1' expects 0. Rows that expect Rests leave the field out and
// get -1. Keep it last, since the rows rely on that default. The text in what is held as a bare
// pointer, which string literals satisfy because they live as long as the program.
struct ReleaseCase {
    const char* what;
    Drawn level;
    model::Release expected;
    int gate = -1;  // for Leaves and Bounces
};

// Block a, the first in reading order, is the one released.
inline std::vector<ReleaseCase> HandMadeReleases() {
    using N = BlockGroupName;
    using R = ColorBlockRotate;
    using G = ColorGateName;
    using model::Release;
    // A gate's turn must suit its side: Rotate180 in the top row, None in the bottom one, Rotate90
    // in the right column. An unturned I2 covers its anchor and the cell to the right, so in the
    // first row a at column 2 fills columns 2 and 3, just what '1' and '-' span above it. In the T
    // rows the box spans columns 2 to 4 and rows 2 and 3; a block at column 2, row 3 lies in the
    // notch, so the release changes from Leaves to Bounces.
    return {
        {"a pair under a gate of its colour as long as it leaves",
         {{"##1-#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Leaves,
         0},
        {"a pair under a shorter gate stays",
         {{"##1##", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate1, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a pair under a gate of another colour stays",
         {{"##1-#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate2, 4, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"two short gates of its colour side by side act as one",
         {{"##12#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate1, 3, R::Rotate180), GateOf(G::Gate1, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Leaves,
         0},
        {"side by side with a gate of another colour, the seam ray does not count",
         {{"##12#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate1, 3, R::Rotate180), GateOf(G::Gate1, 4, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a pair one row below the wall does not reach the gate",
         {{"##1-#", "#...#", "#.a.#", "#####"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a T pointing down is tested from its box: the notches need gate under them too",
         {{"#######", "#.....#", "#.a...#", "#.....#", "##1--##"},
          {GateOf(G::Gate3, 1, R::None)},
          {BlockOf(N::T4, R::None, 1)}},
         Release::Leaves,
         0},
        {"a block in the T's notch is met by the slide, which springs back",
         {{"#######", "#.....#", "#.a...#", "#.b...#", "##1--##"},
          {GateOf(G::Gate3, 1, R::None)},
          {BlockOf(N::T4, R::None, 1), BlockOf(N::O1, R::None, 2)}},
         Release::Bounces,
         0},
        {"a block two cells ahead of the L's foot, inside its box, is met too",
         {{"#1-###", "#ab..#", "#....#", "#....#", "######"},
          {GateOf(G::Gate2, 1, R::Rotate180)},
          {BlockOf(N::L4, R::None, 1), BlockOf(N::O1, R::None, 2)}},
         Release::Bounces,
         0},
        {"in a corner against two gates of its colour it leaves by the first in the list",
         {{"###1#", "#..a2", "#...#", "#####"},
          {GateOf(G::Gate1, 5, R::Rotate180), GateOf(G::Gate1, 5, R::Rotate90)},
          {BlockOf(N::O1, R::None, 5)}},
         Release::Leaves,
         0},
        {"beside an inner wall and a hole, under a gate of its colour, it leaves",
         {{"##1-###", "#-a.#.#", "#.....#", "#######"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Leaves,
         0},
        {"an inner wall between a block and its gate keeps it in: the rays find no gate",
         {{"##1-#", "#.###", "#.a.#", "#####"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a hole between a block and its gate keeps it in too",
         {{"#####", "#.a.#", "#.--#", "##1-#"},
          {GateOf(G::Gate2, 3, R::None)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a wall in the notch of a V does not hold it back: the slide watches only for blocks",
         {{"##1-###", "#.a#..#", "#.....#", "#######"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::V3, R::None, 3)}},
         Release::Leaves,
         0},
    };
}

// Columns and rows count from zero at the top left and include the ring of wall, so a block drawn
// just inside that corner is at {1, 1}. The path must begin on the cell where a is drawn and go on
// one cell at a time. It is what the drag asks for, not what it gets: releasedAt differs from the
// last cell when something stops the block, and expected is judged at releasedAt.
struct DragCase {
    const char* what;
    Drawn level;
    std::vector<std::pair<int, int>> path;  // (column, row) of the anchor, start first
    std::pair<int, int> releasedAt;         // where the anchor is let go
    model::Release expected;
};

// Block a, the first in reading order, is the one dragged.
inline std::vector<DragCase> HandMadeDrags() {
    using N = BlockGroupName;
    using R = ColorBlockRotate;
    using G = ColorGateName;
    using M = BlockGroupMoveType;
    using model::Release;
    // Blocked paths run on past the obstacle, to show that the block does not jump it. In the
    // first row the pair at anchor column 2 fills columns 2 and 3; one more step would put it on b
    // at column 4, so it stops at {2, 1}. The pair pulled across its axis has a matching gate
    // above the cell it is pulled to, so a broken axis rule would show as Leaves instead of Rests.
    // In the hole row the floor resumes at row 5, yet the pair stays at rows 2 and 3.
    return {
        {"a pair dragged right stops at the block in its way and rests there",
         {{"#######", "#a..b.#", "#.....#", "#######"},
          {},
          {BlockOf(N::I2, R::None, 1), BlockOf(N::O1, R::None, 2, M::None)}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}},
         {2, 1},
         Release::Rests},
        {"a free block dragged up under a gate of its colour leaves",
         {{"##1##", "#...#", "#.a.#", "#####"},
          {GateOf(G::Gate1, 2, R::Rotate180)},
          {BlockOf(N::O1, R::None, 2, M::None)}},
         {{2, 2}, {2, 1}},
         {2, 1},
         Release::Leaves},
        {"a horizontal pair pulled across its axis stays where it was",
         {{"#1-##", "#...#", "#a..#", "#####"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3, M::Horizontal)}},
         {{1, 2}, {1, 1}},
         {1, 2},
         Release::Rests},
        {"a quarter-turned pair drags along the world's other axis, out of the bottom wall",
         {{"#####", "#a..#", "#...#", "#...#", "#1###"},
          {GateOf(G::Gate1, 4, R::None)},
          {BlockOf(N::I2, R::Rotate90, 4, M::Horizontal)}},
         {{1, 1}, {1, 2}},
         {1, 2},
         Release::Leaves},
        {"a pair dragged right stops at an inner wall and rests against it",
         {{"########", "#a...#.#", "#......#", "########"}, {}, {BlockOf(N::I2, R::None, 1)}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
         {3, 1},
         Release::Rests},
        {"a vertical pair dragged down stops at a hole: no block crosses a gap in the floor",
         {{"#####", "#.a.#", "#...#", "#...#", "#.-.#", "#...#", "#...#", "#...#", "#####"},
          {},
          {BlockOf(N::I2, R::Rotate90, 1, M::Horizontal)}},
         {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}},
         {2, 2},
         Release::Rests},
        {"a free block reaches its gate around an inner wall and leaves",
         {{"####1##", "#..#..#", "#a.#..#", "#.....#", "#######"},
          {GateOf(G::Gate1, 2, R::Rotate180)},
          {BlockOf(N::O1, R::None, 2, M::None)}},
         {{1, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {4, 2}, {4, 1}},
         {4, 1},
         Release::Leaves},
        {"an L dragged down to its gate, with a block below its foot, springs back",
         {{"#####", "#a..#", "#...#", "#...#", "#b..#", "#1-##"},
          {GateOf(G::Gate2, 1, R::None)},
          {BlockOf(N::L4, R::Rotate180, 1, M::Vertical), BlockOf(N::O1, R::None, 2)}},
         {{1, 1}, {1, 2}},
         {1, 2},
         Release::Bounces},
    };
}

}  // namespace hg::test
