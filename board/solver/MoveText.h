#pragma once

#include <string>

#include "board/solver/Solver.h"

// Moves in words, as the level notes write them: a block named by its shape, colour and the
// cell (column, row) of its anchor when the move starts, counting the wall ring; "to (c, r)"
// the cell its anchor is dragged to; "tap" a press and release where it lies.

namespace hg::solver {

std::string DescribeBlock(const model::Puzzle& puzzle, int block, int cell);
std::string DescribeMove(const model::Puzzle& puzzle, const Move& move);
// "(c, r)"
std::string CellText(const model::Puzzle& puzzle, int cell);

}  // namespace hg::solver
