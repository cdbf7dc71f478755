#pragma once

#include <cstdint>
#include <map>

#include "board/model/Puzzle.h"
#include "tools/levelart/PngFile.h"

// A level's board drawn from above: floor, the wall ring and the walls inside it, holes as dark
// pits, each gate as a bar of its colour on the wall's floor-facing edge, and each block's cells
// in its colour with a mark of its drag axis on its anchor cell (a line along the axis; a cross
// for a free block).

namespace hg::levelart {

inline constexpr int kCellPixels = 32;

Picture DrawLevel(const model::Puzzle& puzzle, const std::map<int32_t, Rgb>& colours);

}  // namespace hg::levelart
