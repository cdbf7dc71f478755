/*
 * Turns a shape name and a rotation into the cells a block covers around its anchor. PlaceShape
 * takes the unrotated cells from a constant table indexed by enum value, turns them a quarter at a
 * time, then shifts them so that the first cell becomes the origin. Each step passes through
 * Normalised, whose sorted order makes the first cell the anchor.
 */
#include "board/model/BlockShape.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace hg::model {
namespace {

using Cells = std::vector<CellOffset>;

template <int N>
struct ShapeRow {
    BlockGroupName name;
    int count;
    std::array<CellOffset, static_cast<size_t>(N)> cells;
};

#include "board/model/ShapeTable.inc"

// Rows are found by index, not by searching for the name, so a missing or misplaced row must stop
// the build.
constexpr bool TableFollowsTheEnumeration() {
    if (std::size(kShapeTable) != EnumNames<BlockGroupName>::names.size()) return false;
    for (size_t i = 0; i < std::size(kShapeTable); ++i) {
        if (kShapeTable[i].name != static_cast<BlockGroupName>(i)) return false;
    }
    return true;
}
static_assert(TableFollowsTheEnumeration(),
              "board/model/shapes.json lists every shape once, in the enumeration's order");

// The shape unrotated, (column, row) from the bounding box's top left. A value the
// enumeration does not have covers one cell, like O1.
Cells UnrotatedCells(BlockGroupName name) {
    if (!IsKnownEnumValue(name)) return {{0, 0}};
    const auto& row = kShapeTable[static_cast<size_t>(name)];
    // Only the first `count` entries belong to the shape; the array has the same length N whatever
    // the count.
    return Cells(row.cells.begin(), row.cells.begin() + row.count);
}

// Needs at least one cell, since front() on an empty vector is undefined.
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
    // Turning makes columns negative and breaks the order: (0,0), (1,0), (0,1) becomes (0,0),
    // (0,1), (-1,0), then normalised (0,0), (1,0), (1,1).
    return Normalised(turned);
}

}  // namespace

PlacedShape PlaceShape(BlockGroupName name, ColorBlockRotate rotate) {
    Cells cells = Normalised(UnrotatedCells(name));
    for (int turn = 0; turn < static_cast<int>(rotate); ++turn) cells = TurnedClockwise(cells);

    PlacedShape shape;
    // The box's corner may be uncovered: for (1,0), (0,1), (1,1) the anchor is (1,0), so boxOrigin
    // is (-1,0).
    const CellOffset anchor = cells.front();
    for (const CellOffset& cell : cells) {
        shape.width = std::max(shape.width, cell.column + 1);
        shape.height = std::max(shape.height, cell.row + 1);
        shape.cells.push_back({cell.column - anchor.column, cell.row - anchor.row});
    }
    shape.boxOrigin = {-anchor.column, -anchor.row};
    return shape;
}

}  // namespace hg::model
