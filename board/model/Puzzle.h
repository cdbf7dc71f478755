#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/model/BlockShape.h"
#include "board/model/BoardData.h"
#include "platform/core/Loaded.h"

// A level as the solver plays it: the floor grid, the blocks with the cells they cover and
// the axis they may be dragged along, and the gates with the collider strips that a block's
// rays look for. Inside the wall ring a cell is floor, a wall (-1) or a hole (below -1); walls
// and holes alike are solid pieces no block enters or rests on, and only the picture of a
// board tells them apart. Built from a level record, refusing what the solver cannot model
// faithfully (a hole in the wall ring, a gate in a wall its rotation does not name).

namespace hg::model {

// Blocks the solver tracks at most; a position is one byte, so a board has at most 255 cells.
inline constexpr int kMaxBlocks = 24;
inline constexpr int kMaxCells = 255;

// The world axis a block is dragged along, after the quarter-turned blocks swap theirs.
enum class MoveAxis { Horizontal, Vertical, Free };

struct PuzzleBlock {
    BlockGroupName name = BlockGroupName::O1;
    ColorBlockRotate rotate = ColorBlockRotate::None;
    int32_t colorId = 0;
    MoveAxis axis = MoveAxis::Free;
    PlacedShape shape;
    int startCell = 0;  // the anchor's cell index at the start
};

// An axis-aligned box in world units.
struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct PuzzleGate {
    int32_t colorId = 0;
    ColorBlockRotate rotate = ColorBlockRotate::None;
    int column = 0;  // the anchor: the first cell of the opening in reading order
    int row = 0;
    int length = 1;
    Box strip;  // the "Gate" collider along the wall's floor-facing edge
};

struct Puzzle {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> floor;       // 1 for a floor cell, by cell index
    std::vector<PuzzleBlock> blocks;  // in the order the board creates them
    std::vector<PuzzleGate> gates;    // in the order absorption tries them
    // 1 for a hole inside the ring, by cell index. Only the board's picture reads it, so a
    // puzzle put together by hand (a level generator's draft) may leave it empty.
    std::vector<uint8_t> hole;

    int CellIndex(int column, int row) const { return row * width + column; }
    int ColumnOf(int cell) const { return cell % width; }
    int RowOf(int cell) const { return cell / width; }
    bool Inside(int column, int row) const {
        return column >= 0 && row >= 0 && column < width && row < height;
    }
    bool IsFloor(int column, int row) const {
        return Inside(column, row) && floor[static_cast<size_t>(CellIndex(column, row))] != 0;
    }
    bool IsHole(int column, int row) const {
        if (!Inside(column, row)) return false;
        const auto cell = static_cast<size_t>(CellIndex(column, row));
        return cell < hole.size() && hole[cell] != 0;
    }
};

// The error is "PATH: PROBLEM" when the record cannot be played by the solver.
using PuzzleBuild = Loaded<Puzzle>;

PuzzleBuild MakePuzzle(const BoardData& level);

// The gate's collider strip, as the gate templates place it: along the wall edge that faces
// the floor, 0.02 to 0.2 beyond it, over the opening and 0.02 past both of its ends.
Box GateStrip(ColorBlockRotate rotate, int column, int row, int length, int width, int height);

int GateLength(ColorGateName name);
// "top", "bottom", "left" or "right": the wall a gate of this rotation sits in.
std::string WallName(ColorBlockRotate rotate);
// The world axis of a block's drag: the record's axis, swapped for a quarter-turned block.
MoveAxis WorldAxis(BlockGroupMoveType moveType, ColorBlockRotate rotate);

}  // namespace hg::model
