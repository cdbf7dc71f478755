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

// The block covering each cell (-1 for none), by cell index.
std::vector<int8_t> Occupancy(const Puzzle& puzzle, const Placement& placement);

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
// The cells from the start to `cell`, both included, along the reach.
std::vector<int> PathTo(const Reach& reach, int cell);

enum class Release { Rests, Leaves, Bounces };
struct ReleaseOutcome {
    Release result = Release::Rests;
    int gate = -1;  // the gate whose side passed, for Leaves and Bounces
};

// What happens when `block`, resting with its anchor at `cell` among the other blocks of
// `occupancy`, is released there.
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

// The three-ray test of a block resting at `cell` against the side a gate of `rotate` faces.
bool RaysReachGates(const Puzzle& puzzle, int block, int cell, ColorBlockRotate rotate);

// The exit direction of a gate of this rotation, as a grid step.
CellOffset ExitStep(ColorBlockRotate rotate);

}  // namespace hg::model
