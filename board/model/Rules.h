#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/model/Puzzle.h"

// The board's rules on the grid. A drag carries a block along its axis (both axes for a free
// block) through floor cells that no other block covers; walls, gates and blocks stop it. On
// release it rests on a cell centre, and it leaves when its three side rays all reach gates of
// its colour, tried against the sides the same-coloured gates face in the board's gate order:
// the first side that passes decides the direction. Its 2-unit exit slide is watched for other
// blocks, and one met anywhere on the way (a notch of the shape included) sends it back.

namespace hg::model {

inline constexpr uint8_t kGone = 0xFF;

// Where every block's anchor is, by block index; kGone once it has left the board.
struct Placement {
    std::array<uint8_t, kMaxBlocks> cells{};

    bool operator==(const Placement&) const = default;
};

Placement StartPlacement(const Puzzle& puzzle);
bool IsCleared(const Puzzle& puzzle, const Placement& placement);

// The block covering each cell (-1 for none), by cell index. The second form fills `into`,
// keeping its storage, for searches that ask for it over and over.
std::vector<int8_t> Occupancy(const Puzzle& puzzle, const Placement& placement);
void Occupancy(const Puzzle& puzzle, const Placement& placement, std::vector<int8_t>& into);

// Whether `block` fits with its anchor at (column, row): every cell on floor and free of the
// other blocks.
bool Fits(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block, int column,
          int row);

// Every anchor cell the block can be dragged to in one drag, its own included, with the cell
// each was reached from (-1 for the start), so a path can be read back.
struct Reach {
    std::vector<int> cells;     // in the order found; the start first
    std::vector<int> cameFrom;  // by cell index; -1 for the start and for cells not reached
};
Reach Reachable(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block);
void Reachable(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block, Reach& into);

// The walk of a drag, for Reachable and for searches that keep the board in their own form:
// from the anchor cell `start`, breadth first along the block's axis (both axes for a free
// block), through every cell at which `fits(cell)` lets the block stand. Breadth first, so a
// free block's path to any cell is a shortest one.
template <class FitsAt>
void WalkReach(const Puzzle& puzzle, int block, int start, const FitsAt& fits, Reach& into) {
    const MoveAxis axis = puzzle.blocks[static_cast<size_t>(block)].axis;
    std::array<CellOffset, 4> steps{};
    size_t stepCount = 0;
    if (axis != MoveAxis::Vertical) {
        steps[stepCount++] = {-1, 0};
        steps[stepCount++] = {1, 0};
    }
    if (axis != MoveAxis::Horizontal) {
        steps[stepCount++] = {0, -1};
        steps[stepCount++] = {0, 1};
    }
    // -1 for the start and for cells not reached; a cell is seen once it is in `cells`. A walk
    // over the same board only undoes the cells the last one reached.
    if (into.cameFrom.size() == puzzle.floor.size()) {
        for (const int cell : into.cells) into.cameFrom[static_cast<size_t>(cell)] = -1;
    } else {
        into.cameFrom.assign(puzzle.floor.size(), -1);
    }
    into.cells.clear();
    if (start < 0) return;
    into.cells.push_back(start);
    for (size_t next = 0; next < into.cells.size(); ++next) {
        const int from = into.cells[next];
        const int fromColumn = puzzle.ColumnOf(from);
        const int fromRow = puzzle.RowOf(from);
        for (size_t s = 0; s < stepCount; ++s) {
            const int column = fromColumn + steps[s].column;
            const int row = fromRow + steps[s].row;
            if (!puzzle.Inside(column, row)) continue;
            const int cell = puzzle.CellIndex(column, row);
            if (cell == start || into.cameFrom[static_cast<size_t>(cell)] >= 0 || !fits(cell)) {
                continue;
            }
            into.cameFrom[static_cast<size_t>(cell)] = from;
            into.cells.push_back(cell);
        }
    }
}
// The cells from the start to `cell`, both included, along the reach.
std::vector<int> PathTo(const Reach& reach, int cell);

enum class Release { Rests, Leaves, Bounces };
struct ReleaseOutcome {
    Release result = Release::Rests;
    int gate = -1;  // the gate whose side passed, for Leaves and Bounces
};

// What happens when `block`, resting with its anchor at `cell` among the other blocks of
// `occupancy`, is released there: it leaves through its exit gate (ExitGateAt) unless the slide
// meets another block (SlideMeetsBlock), and then it springs back.
ReleaseOutcome ReleaseAt(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block,
                         int cell);

// A move as the player makes it: the block, and the anchor cells the pointer carries it
// through, each one step from the last along the block's axis (any of the four ways for a
// free block); it is let go at the last of them. The block stops for good at the first cell
// it cannot enter (a wall, a gate or another block in the way, or a step across its axis),
// and is let go there: that is where a pointer that went on would leave it.
struct Drag {
    int block = 0;
    std::vector<int> cells;
};

struct DragOutcome {
    Placement placement;     // after the release: the block gone, or resting where it snapped
    int releasedAt = -1;     // the anchor cell it was let go at; -1 for a block not on the board
    ReleaseOutcome release;  // what the release did there
};

DragOutcome ApplyDrag(const Puzzle& puzzle, const Placement& placement, const Drag& drag);

// The first gate, in the board's order, of the block's colour whose side passes the three-ray
// test with the block's anchor at `cell`; -1 for none. Other blocks play no part in it, so a
// search can work it out once for each block and cell.
int ExitGateAt(const Puzzle& puzzle, int block, int cell);

// The cells the exit slide of `block` from `cell`, through a gate of `rotate`, sweeps past
// its own: another block on any of them is met, and the block springs back.
std::vector<int> SlideCells(const Puzzle& puzzle, int block, int cell, ColorBlockRotate rotate);
// Whether that slide meets another block of `occupancy` on its way.
bool SlideMeetsBlock(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block,
                     int cell, ColorBlockRotate rotate);

// The three-ray test of a block resting at `cell` against the side a gate of `rotate` faces.
bool RaysReachGates(const Puzzle& puzzle, int block, int cell, ColorBlockRotate rotate);

// The exit direction of a gate of this rotation, as a grid step.
CellOffset ExitStep(ColorBlockRotate rotate);

}  // namespace hg::model
