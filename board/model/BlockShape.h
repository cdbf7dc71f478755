#pragma once

#include <vector>

#include "board/model/BoardData.h"

// The cells a block covers in its placed orientation, as the block templates lay them out:
// the unrotated shape turned clockwise on screen a quarter at a time, its bounding box moved
// back to (0, 0), and the anchor (the cell the level's object map names) the first covered
// cell in reading order.

namespace hg::model {

// A step on the grid: columns grow to the right, rows downward.
struct CellOffset {
    int column = 0;
    int row = 0;

    bool operator==(const CellOffset&) const = default;
};

struct PlacedShape {
    // Relative to the anchor cell, in reading order; the first is always (0, 0).
    std::vector<CellOffset> cells;
    // The bounding box, in cells, and its top-left cell relative to the anchor.
    int width = 0;
    int height = 0;
    CellOffset boxOrigin;
};

PlacedShape PlaceShape(BlockGroupName name, ColorBlockRotate rotate);

}  // namespace hg::model
