/*
 * Converts a level record into the grid, gates and blocks that the solver works on, or into one
 * message saying why it cannot. MakePuzzle checks the record and its size, fills the floor and
 * hole grids, then runs PlaceGates, CheckCells and PlaceBlocks in that order. The gate pass marks
 * the ring cells under openings, which the cell pass reads to tell a covered hole from an open
 * one, and the block pass needs the finished floor grid. GateStrip gives each gate the box that
 * exit rays are tested against.
 */
#include "board/model/Puzzle.h"

#include "board/model/BoardGeometry.h"
#include "board/model/LevelFile.h"

namespace hg::model {
namespace {

// Distances are in cells, measured outwards from the floor edge. The near gap keeps a ray that
// starts on that edge in front of the strip, since HitDistance reports no box that begins behind
// the origin.
constexpr float kStripNear = 0.02f;
constexpr float kStripFar = 0.2f;
constexpr float kStripOverhang = 0.02f;

std::string CellName(int column, int row) {
    return "(column " + std::to_string(column) + ", row " + std::to_string(row) + ")";
}

bool OnRing(int column, int row, int width, int height) {
    return column == 0 || row == 0 || column == width - 1 || row == height - 1;
}

bool IsCorner(int column, int row, int width, int height) {
    return (column == 0 || column == width - 1) && (row == 0 || row == height - 1);
}

// Whether the cell lies in the side of the ring that a gate of this rotation belongs to.
bool InGateSide(ColorBlockRotate rotate, int column, int row, int width, int height) {
    // A corner lies in two walls, so it belongs to neither. PlaceGates also relies on this to stop
    // an overlong opening before it runs off the grid.
    if (IsCorner(column, row, width, height)) return false;
    switch (rotate) {
        case ColorBlockRotate::None:
            return row == height - 1;
        case ColorBlockRotate::Rotate90:
            return column == width - 1;
        case ColorBlockRotate::Rotate180:
            return row == 0;
        case ColorBlockRotate::Rotate270:
            return column == 0;
    }
    return false;
}

// Lays out the gates and marks the ring cells their openings cover; an error names the cell.
std::optional<std::string> PlaceGates(const BoardData& level, Puzzle& puzzle,
                                      std::vector<uint8_t>& underOpening) {
    const int width = puzzle.width;
    const int height = puzzle.height;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int32_t value = *level.map.At(column, row);
            // Zero and negative values are floor, walls or holes. Positive ones count from 1, so
            // value 1 picks colorGates[0]; FindLevelFault has already refused numbers past the
            // array.
            if (value < 1) continue;
            const ColorGate& definition = level.colorGates[static_cast<size_t>(value - 1)];
            PuzzleGate gate;
            gate.colorId = definition.colorId;
            gate.rotate = definition.colorBlockRotate;
            gate.column = column;
            gate.row = row;
            gate.length = GateLength(definition.name);
            const bool alongRow =
                gate.rotate == ColorBlockRotate::None || gate.rotate == ColorBlockRotate::Rotate180;
            // The opening grows right or down from its anchor, so the anchor is its first cell in
            // reading order.
            for (int i = 0; i < gate.length; ++i) {
                const int c = alongRow ? column + i : column;
                const int r = alongRow ? row : row + i;
                // This test keeps the index below in range. On a board 6 wide, a bottom gate at
                // column 3 of length 3 covers columns 3, 4 and 5, and is refused at 5, the corner,
                // before any column outside the map is looked at.
                if (!InGateSide(gate.rotate, c, r, width, height)) {
                    return "map " + CellName(column, row) + ": a gate of rotation " +
                           std::string(EnumName(gate.rotate)) + " belongs in the " +
                           WallName(gate.rotate) + " wall and its " + std::to_string(gate.length) +
                           "-cell opening must lie along it";
                }
                const size_t index = static_cast<size_t>(puzzle.CellIndex(c, r));
                if (underOpening[index]) {
                    return "map " + CellName(c, r) + ": two gate openings overlap";
                }
                // The anchor holds the gate number itself, so only the further cells must be
                // negative. Floor or another gate's number there is refused.
                if (i > 0 && *level.map.At(c, r) >= 0) {
                    return "map " + CellName(c, r) +
                           ": a cell under a gate's opening must hold "
                           "a negative value";
                }
                underOpening[index] = 1;
            }
            gate.strip = GateStrip(gate.rotate, column, row, gate.length, width, height);
            // Gates are stored in reading order of their anchors. ExitGateAt returns the first one
            // that matches, so changing this order can change which gate takes a block.
            puzzle.gates.push_back(gate);
        }
    }
    return std::nullopt;
}

// Tests the ring after the gates are placed. A ring cell may be plain wall (-1), a gate, or a
// value below -1 under an opening; inside the ring this pass refuses nothing.
std::optional<std::string> CheckCells(const BoardData& level, const Puzzle& puzzle,
                                      const std::vector<uint8_t>& underOpening) {
    for (int row = 0; row < puzzle.height; ++row) {
        for (int column = 0; column < puzzle.width; ++column) {
            const int32_t value = *level.map.At(column, row);
            const bool ring = OnRing(column, row, puzzle.width, puzzle.height);
            const bool covered = underOpening[static_cast<size_t>(puzzle.CellIndex(column, row))];
            if (ring && value == 0) {
                return "map " + CellName(column, row) + ": the wall ring has floor in it";
            }
            if (ring && value < -1 && !covered) {
                return "map " + CellName(column, row) +
                       ": a hole in the wall ring that no gate covers lets blocks off the board";
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> PlaceBlocks(const BoardData& level, Puzzle& puzzle) {
    // Holds the index of the block covering each cell, or -1 for none, so that an overlap shows up
    // as soon as the second block claims the cell.
    std::vector<int> owner(puzzle.floor.size(), -1);
    for (int row = 0; row < puzzle.height; ++row) {
        for (int column = 0; column < puzzle.width; ++column) {
            const int32_t value = *level.objectMap.At(column, row);
            if (value < 1) continue;
            // Tested before the block is added, so 24 blocks pass and the 25th is refused.
            if (static_cast<int>(puzzle.blocks.size()) == kMaxBlocks) {
                return "objectMap: more than " + std::to_string(kMaxBlocks) +
                       " blocks, more than the solver tracks";
            }
            const ColorBlockGroup& definition =
                level.colorBlockGroups[static_cast<size_t>(value - 1)];
            PuzzleBlock block;
            block.name = definition.name;
            block.rotate = definition.colorBlockRotate;
            block.colorId = definition.colorId;
            block.axis = WorldAxis(definition.colorBlockObject.moveType, block.rotate);
            block.shape = PlaceShape(block.name, block.rotate);
            // The anchor's index is the block's whole position; the cells it covers are found
            // again by adding the shape's offsets.
            block.startCell = puzzle.CellIndex(column, row);
            const int id = static_cast<int>(puzzle.blocks.size());
            for (const CellOffset& cell : block.shape.cells) {
                const int c = column + cell.column;
                const int r = row + cell.row;
                // IsFloor is false outside the grid as well, so a shape hanging over the border
                // stops here and the owner lookup below stays in range.
                if (!puzzle.IsFloor(c, r)) {
                    return "objectMap " + CellName(column, row) + ": the " +
                           std::string(EnumName(block.name)) + " block covers " + CellName(c, r) +
                           ", which is not floor";
                }
                int& at = owner[static_cast<size_t>(puzzle.CellIndex(c, r))];
                if (at >= 0) {
                    return "objectMap " + CellName(column, row) + ": the " +
                           std::string(EnumName(block.name)) + " block overlaps another at " +
                           CellName(c, r);
                }
                at = id;
            }
            puzzle.blocks.push_back(std::move(block));
        }
    }
    return std::nullopt;
}

}  // namespace

std::string WallName(ColorBlockRotate rotate) {
    switch (rotate) {
        case ColorBlockRotate::None:
            return "bottom";
        case ColorBlockRotate::Rotate90:
            return "right";
        case ColorBlockRotate::Rotate180:
            return "top";
        case ColorBlockRotate::Rotate270:
            return "left";
    }
    return "unknown";
}

// The length comes from the enumerator's integer value: value 0 is one cell, value 2 is three.
// Reordering the enumeration would therefore resize openings and strips.
int GateLength(ColorGateName name) {
    return static_cast<int>(name) + 1;
}

// WorldMoveType applies the block's rotation first. A block with no axis restriction ends up Free.
MoveAxis WorldAxis(BlockGroupMoveType moveType, ColorBlockRotate rotate) {
    switch (WorldMoveType(moveType, rotate)) {
        case BlockGroupMoveType::Horizontal:
            return MoveAxis::Horizontal;
        case BlockGroupMoveType::Vertical:
            return MoveAxis::Vertical;
        case BlockGroupMoveType::None:
            break;
    }
    return MoveAxis::Free;
}

Box GateStrip(ColorBlockRotate rotate, int column, int row, int length, int width, int height) {
    const Vector2 anchor = CellCentre(column, row, width, height);
    // Half the opening plus the overhang. The strips of two gates side by side thus overlap by
    // 0.04 at their seam, where RayCounts wants both colours to match.
    const float along = static_cast<float>(length) * 0.5f + kStripOverhang;
    Box box;
    switch (rotate) {
        case ColorBlockRotate::None:  // bottom wall: the floor edge is the cell's top edge
        case ColorBlockRotate::Rotate180: {
            // For a bottom gate of length 2 whose anchor centre is (2, -3), the edge is y = -2.5
            // and the strip spans y -2.7 to -2.52. Its middle is x = 2.5 and its half length 1.02,
            // so x runs from 1.48 to 3.52.
            const float edge = rotate == ColorBlockRotate::None ? anchor.y + 0.5f : anchor.y - 0.5f;
            const float sign = rotate == ColorBlockRotate::None ? -1.0f : 1.0f;
            const float middle = anchor.x + static_cast<float>(length - 1) * 0.5f;
            box.minX = middle - along;
            box.maxX = middle + along;
            // With a negative sign the far face has the smaller coordinate, so min and max put the
            // two in order.
            box.minY = std::min(edge + sign * kStripNear, edge + sign * kStripFar);
            box.maxY = std::max(edge + sign * kStripNear, edge + sign * kStripFar);
            break;
        }
        case ColorBlockRotate::Rotate90:  // right wall: the floor edge is the cell's left edge
        case ColorBlockRotate::Rotate270: {
            const float edge =
                rotate == ColorBlockRotate::Rotate90 ? anchor.x - 0.5f : anchor.x + 0.5f;
            const float sign = rotate == ColorBlockRotate::Rotate90 ? 1.0f : -1.0f;
            // Rows count downwards while y grows upwards, so the middle of a vertical opening lies
            // below its anchor and the offset is subtracted.
            const float middle = anchor.y - static_cast<float>(length - 1) * 0.5f;
            box.minY = middle - along;
            box.maxY = middle + along;
            box.minX = std::min(edge + sign * kStripNear, edge + sign * kStripFar);
            box.maxX = std::max(edge + sign * kStripNear, edge + sign * kStripFar);
            break;
        }
    }
    return box;
}

PuzzleBuild MakePuzzle(const BoardData& level) {
    // Has to come first: the passes below dereference map cells and index the gate and block
    // arrays without checks of their own.
    if (auto fault = FindLevelFault(level)) return {std::nullopt, *fault};
    Puzzle puzzle;
    puzzle.width = level.Width();
    puzzle.height = level.Height();
    if (puzzle.width < 3 || puzzle.height < 3) {
        return {std::nullopt, "map: a board needs at least 3 x 3 cells, the wall ring included"};
    }
    // Positions are stored as one byte. A 15 x 17 board has 255 cells and passes, with 254 as its
    // highest index; 16 x 16 is refused.
    if (puzzle.width * puzzle.height > kMaxCells) {
        return {std::nullopt, "map: more than " + std::to_string(kMaxCells) +
                                  " cells, more than the solver tracks"};
    }
    puzzle.floor.assign(static_cast<size_t>(puzzle.width * puzzle.height), 0);
    puzzle.hole.assign(puzzle.floor.size(), 0);
    for (int row = 0; row < puzzle.height; ++row) {
        for (int column = 0; column < puzzle.width; ++column) {
            const int32_t value = *level.map.At(column, row);
            const auto cell = static_cast<size_t>(puzzle.CellIndex(column, row));
            // Only 0 is floor, so walls, holes and gate cells all block movement alike. Values
            // below -1 count as holes just inside the ring, because on the ring they mark the
            // cells under a gate's opening.
            puzzle.floor[cell] = value == 0 ? 1 : 0;
            puzzle.hole[cell] =
                value < -1 && !OnRing(column, row, puzzle.width, puzzle.height) ? 1 : 0;
        }
    }
    std::vector<uint8_t> underOpening(puzzle.floor.size(), 0);
    if (auto error = PlaceGates(level, puzzle, underOpening)) return {std::nullopt, *error};
    if (auto error = CheckCells(level, puzzle, underOpening)) return {std::nullopt, *error};
    if (auto error = PlaceBlocks(level, puzzle)) return {std::nullopt, *error};
    return {std::move(puzzle), {}};
}

}  // namespace hg::model
