/*
 * Puts solver moves into words by joining three pieces: a cell as column and row, a block with its
 * shape and colour, and the whole drag with its ending.
 */
#include "board/solver/MoveText.h"

namespace hg::solver {

using namespace model;

std::string CellText(const Puzzle& puzzle, int cell) {
    std::string text = "(";
    text += std::to_string(puzzle.ColumnOf(cell));
    text += ", ";
    text += std::to_string(puzzle.RowOf(cell));
    text += ")";
    return text;
}

std::string DescribeBlock(const Puzzle& puzzle, int block, int cell) {
    const PuzzleBlock& piece = puzzle.blocks[static_cast<size_t>(block)];
    return std::string(EnumName(piece.name)) + " colour " + std::to_string(piece.colorId) + " at " +
           CellText(puzzle, cell);
}

std::string DescribeMove(const Puzzle& puzzle, const Move& move) {
    std::string text = DescribeBlock(puzzle, move.block, move.from);
    text += move.from == move.to ? " tap" : " to " + CellText(puzzle, move.to);
    // A block that rests has no gate, so this return must come before the gate list is indexed;
    // the two endings below both name a gate's wall.
    if (move.release == Release::Rests) return text + ", stays";
    const std::string wall = WallName(puzzle.gates[static_cast<size_t>(move.gate)].rotate);
    if (move.release == Release::Bounces) {
        return text + ", springs back from the " + wall + " wall";
    }
    return text + ", leaves through the " + wall + " wall";
}

}  // namespace hg::solver
