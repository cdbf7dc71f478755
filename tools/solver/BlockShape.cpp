/*
 * Turns a block name and rotation into the cells the block covers, measured from its anchor.
 * PlaceShape takes the unrotated cells from a table, turns them a quarter at a time, then shifts
 * them so that the first becomes the origin. Both the table's cells and each turned list pass
 * through Normalised, so the anchor is read from a sorted list.
 */
#include "tools/solver/BlockShape.h"

#include <algorithm>

namespace hg::solver {
namespace {

using Cells = std::vector<CellOffset>;

// The shapes unrotated, (column, row) from the bounding box's top left.
Cells UnrotatedCells(BlockGroupName name) {
    switch (name) {
        case BlockGroupName::O1:
            return {{0, 0}};
        case BlockGroupName::I2:
            return {{0, 0}, {1, 0}};
        case BlockGroupName::I3:
            return {{0, 0}, {1, 0}, {2, 0}};
        case BlockGroupName::V3:
            return {{0, 0}, {0, 1}, {1, 1}};
        case BlockGroupName::O4:
            return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        case BlockGroupName::L4:
            return {{0, 0}, {0, 1}, {0, 2}, {1, 2}};
        case BlockGroupName::X5:
            return {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
        case BlockGroupName::T4:
            return {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
        case BlockGroupName::L4_Flip:
            return {{1, 0}, {1, 1}, {1, 2}, {0, 2}};
    }
    return {{0, 0}};
}

// Needs at least one cell, because it reads the front. The sort is what lets PlaceShape take
// front() as the anchor. L4 turned once arrives as (0, 0), (-1, 0), (-2, 0), (-2, 1) and comes out
// as (0, 0), (1, 0), (2, 0), (0, 1).
Cells Normalised(Cells cells) {
    int minColumn = cells.front().column;
    int minRow = cells.front().row;
    for (const CellOffset& cell : cells) {
        minColumn = std::min(minColumn, cell.column);
        minRow = std::min(minRow, cell.row);
    }
    for (CellOffset& cell : cells) cell = {cell.column - minColumn, cell.row - minRow};
    std::sort(cells.begin(), cells.end(), [](CellOffset a, CellOffset b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

// A quarter turn clockwise on screen: with rows growing downward, (c, r) goes to (-r, c).
Cells TurnedClockwise(const Cells& cells) {
    Cells turned;
    for (const CellOffset& cell : cells) turned.push_back({-cell.row, cell.column});
    return Normalised(turned);
}

}  // namespace

PlacedShape PlaceShape(BlockGroupName name, ColorBlockRotate rotate) {
    Cells cells = Normalised(UnrotatedCells(name));
    for (int turn = 0; turn < static_cast<int>(rotate); ++turn) cells = TurnedClockwise(cells);

    PlacedShape shape;
    // X5 has no cell in its box's top-left corner: the anchor is (1, 0), so cell (0, 1) becomes
    // (-1, 1) and boxOrigin (-1, 0).
    const CellOffset anchor = cells.front();
    for (const CellOffset& cell : cells) {
        shape.width = std::max(shape.width, cell.column + 1);
        shape.height = std::max(shape.height, cell.row + 1);
        shape.cells.push_back({cell.column - anchor.column, cell.row - anchor.row});
    }
    shape.boxOrigin = {-anchor.column, -anchor.row};
    return shape;
}

}  // namespace hg::solver
