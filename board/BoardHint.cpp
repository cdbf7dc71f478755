#include <cmath>

#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/model/BoardGeometry.h"
#include "board/model/Puzzle.h"
#include "board/model/Rules.h"
#include "board/solver/Solver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace hg {
namespace {

using Answer = BoardManager::HintDrag::Answer;

// A block rests on a cell when its anchor is this close to the cell's centre: snapping puts it
// there exactly.
constexpr float kOnCell = 0.01f;

// The blocks still on the board, in the order they were built.
std::vector<Block*> BlocksOnBoard(const Transform* parent) {
    std::vector<Block*> blocks;
    if (!parent) return blocks;
    for (const Transform* child : parent->children()) {
        Block* block = child->gameObject().GetComponent<Block>();
        if (block && !block->HasLeftBoard()) blocks.push_back(block);
    }
    return blocks;
}

BlockGroupMoveType MoveTypeOf(model::MoveAxis axis) {
    switch (axis) {
        case model::MoveAxis::Horizontal:
            return BlockGroupMoveType::Horizontal;
        case model::MoveAxis::Vertical:
            return BlockGroupMoveType::Vertical;
        case model::MoveAxis::Free:
            break;
    }
    return BlockGroupMoveType::None;
}

// The block's own move type is the axis it drags along on the board, as the model's is: two
// blocks of one shape, turn and colour may still drag along different axes.
bool SameKind(const model::PuzzleBlock& modelled, const Block& block) {
    return modelled.name == block.name && modelled.rotate == block.colorBlockRotate &&
           modelled.colorId == block.colorId && MoveTypeOf(modelled.axis) == block.moveType;
}

// The anchor cell the block rests on; -1 when it is not on a cell centre of the grid.
int CellUnder(const model::Puzzle& puzzle, const Block& block) {
    const Vector3 at = block.transform().position();
    const Vector2Int cell = NearestCell(at.xy(), puzzle.width, puzzle.height);
    const int column = cell.x;
    const int row = cell.y;
    if (!puzzle.Inside(column, row)) return -1;
    const Vector2 centre = CellCentre(column, row, puzzle.width, puzzle.height);
    if (std::abs(centre.x - at.x) > kOnCell || std::abs(centre.y - at.y) > kOnCell) return -1;
    return puzzle.CellIndex(column, row);
}

// The board as the model sees it: each block on the board matched, in build order, with the
// level's block of its kind that the board built it from (blocks leave, the rest keep their
// order), and placed on the cell it rests on; the blocks that left are gone. `onBoard` gets,
// by model block, its place among the blocks on the board (-1 for none).
std::optional<model::Placement> ReadPlacement(const model::Puzzle& puzzle,
                                              const std::vector<Block*>& blocks,
                                              std::vector<int>& onBoard) {
    model::Placement placement;
    placement.cells.fill(model::kGone);
    onBoard.assign(puzzle.blocks.size(), -1);
    size_t next = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        while (next < puzzle.blocks.size() && !SameKind(puzzle.blocks[next], *blocks[i])) ++next;
        if (next == puzzle.blocks.size()) return std::nullopt;
        const int cell = CellUnder(puzzle, *blocks[i]);
        if (cell < 0) return std::nullopt;
        placement.cells[next] = static_cast<uint8_t>(cell);
        onBoard[next] = static_cast<int>(i);
        ++next;
    }
    return placement;
}

// The path's cells as the pointer follows them: its ends and the cells where it turns.
std::vector<Vector2> PointerWay(const model::Puzzle& puzzle, const std::vector<int>& cells) {
    std::vector<Vector2> way;
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool end = i == 0 || i + 1 == cells.size();
        if (!end && cells[i + 1] - cells[i] == cells[i] - cells[i - 1]) continue;
        way.push_back(CellCentre(puzzle.ColumnOf(cells[i]), puzzle.RowOf(cells[i]), puzzle.width,
                                 puzzle.height));
    }
    // A block that leaves from where it rests is only tapped: its way starts and ends there.
    if (way.size() == 1) way.push_back(way.front());
    return way;
}

}  // namespace

bool BoardManager::BlocksAtRest() const {
    if (isDragging) return false;
    for (const Block* block : BlocksOnBoard(blocksParent.Get())) {
        if (block->Exit() != BlockExit::OnBoard || block->IsSpringingBack()) return false;
    }
    return true;
}

BoardManager::HintDrag BoardManager::FindHint(int64_t budget) const {
    HintDrag hint;
    if (!levelData) return hint;
    if (!BlocksAtRest()) {
        hint.answer = Answer::NotAtRest;
        return hint;
    }
    const model::PuzzleBuild built = model::MakePuzzle(*levelData);
    if (!built.Ok()) return hint;
    const model::Puzzle& puzzle = *built.data;
    const std::vector<Block*> blocks = BlocksOnBoard(blocksParent.Get());
    std::vector<int> onBoard;
    const std::optional<model::Placement> placement = ReadPlacement(puzzle, blocks, onBoard);
    if (!placement) return hint;
    const solver::Solution solution =
        solver::SolveFrom(puzzle, *placement, {.maxStates = budget, .guided = true});
    hint.statesSearched = solution.statesSearched;
    if (solution.gaveUp) {
        hint.answer = Answer::GaveUp;
    } else if (!solution.solved || solution.moves.empty()) {
        // An empty board has nothing to hint at: the win is already on its way.
        hint.answer = Answer::NoSolution;
    } else {
        const solver::Move& first = solution.moves.front();
        hint.answer = Answer::Drag;
        hint.block = onBoard[static_cast<size_t>(first.block)];
        hint.blockObject = blocks[static_cast<size_t>(hint.block)];
        hint.path = PointerWay(puzzle, first.path);
        hint.drags = static_cast<int>(solution.moves.size());
    }
    return hint;
}

}  // namespace hg
