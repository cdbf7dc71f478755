#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/model/BoardData.h"
#include "platform/core/Math.h"

// The arithmetic of the board, kept apart from the scene so it can be read and tested on its
// own: where cells sit, how big the camera must be, which wall piece a cell needs, and how a
// dragged block eases towards the pointer.

namespace hg {

// The centre of cell (column, row) on a width x height map; row 0 is the top row and the
// board is centred on the world origin.
constexpr Vector2 CellCentre(int32_t column, int32_t row, int32_t width, int32_t height) {
    return {static_cast<float>(1 - width) * 0.5f + static_cast<float>(column),
            static_cast<float>(height - 1) * 0.5f - static_cast<float>(row)};
}

// The cell (x column, y row) whose centre lies nearest to `position` on a width x height map:
// CellCentre turned round. It may lie off the map.
inline Vector2Int NearestCell(Vector2 position, int32_t width, int32_t height) {
    return {static_cast<int32_t>(std::lround(position.x + static_cast<float>(width - 1) * 0.5f)),
            static_cast<int32_t>(std::lround(static_cast<float>(height - 1) * 0.5f - position.y))};
}

// The side of a block that faces a gate of a given rotation, as the gate's rays and the exit
// see it: the side point the rays start from, the way they go (and a leaving block goes), and
// the side's own axis, along which the outer rays are spread. None faces down, Rotate90
// right, Rotate180 up, Rotate270 left; any other value faces up.
struct FacingSide {
    GateDirection side = GateDirection::Top;
    Vector2 outward{0, 1};
    Vector2 across{1, 0};
    bool spansWidth = true;  // the side is as long as the block is wide, else as it is high

    // The middle of the side of a width x height box around `centre`.
    Vector2 MiddleOf(Vector2 centre, float width, float height) const;
    float LengthOf(float width, float height) const { return spansWidth ? width : height; }
};
FacingSide SideFacing(ColorBlockRotate rotate);

// The axis a block drags along in the world. The record gives it on the template as drawn, so
// a quarter-turned block drags across it; None stays free.
constexpr BlockGroupMoveType WorldMoveType(BlockGroupMoveType moveType, ColorBlockRotate rotate) {
    const bool quarterTurned =
        rotate == ColorBlockRotate::Rotate90 || rotate == ColorBlockRotate::Rotate270;
    if (!quarterTurned) return moveType;
    switch (moveType) {
        case BlockGroupMoveType::Horizontal:
            return BlockGroupMoveType::Vertical;
        case BlockGroupMoveType::Vertical:
            return BlockGroupMoveType::Horizontal;
        case BlockGroupMoveType::None:
            break;
    }
    return moveType;
}

// How far each of a side's gate rays reaches: across the gap between a snapped block's edge
// and the strip of a gate in the wall beside it (0.02 to 0.2 beyond the wall's edge), never
// as far as a gate one cell away.
inline constexpr float kRayReach = 0.25f;

// The exit slide carries a block this far past its snapped cell, out of sight behind the
// wall; a block that meets another on the way springs back to the cell it was snapped to.
inline constexpr float kSlideLength = 2;

// The outer two of a side's three gate rays start this share of the side's length away from
// its middle, on either side: inside the side's ends, so a gate that only meets a corner does
// not count.
inline constexpr float kSideRayOffsetShare = 0.45f;

// Where a side's three gate rays start, in the order they are cast: its middle, then the
// `across` end, then the other.
std::array<Vector2, 3> SideRayOrigins(const FacingSide& side, Vector2 middle, float length);

// The orthographic size that shows a width x height board: the last sizing rule that holds.
float BoardCameraSize(int32_t width, int32_t height);

// The piece of the outer ring at (column, row) of a row `rowLength` long on a map `height`
// rows high; none for a cell inside the ring, where no wall piece belongs.
std::optional<BrickType> RingWallKind(int32_t column, int32_t row, int32_t rowLength,
                                      int32_t height);

// The piece a layout value builds at (column, row) when walls stand on their own cells: a wall
// (-1) on the outer ring takes the ring's kind and inside it is an Inner piece; an empty cell
// (below -1) inside the ring is a Hole, a gap in the floor as solid to a dragged block as a
// wall. None for floor, a gate, and an empty cell of the ring (under a long gate's opening).
std::optional<BrickType> LayoutPieceKind(int32_t value, int32_t column, int32_t row,
                                         int32_t rowLength, int32_t height);

// A neighbour closes a floor cell's edge when it is on the map and is a wall (-1) or a gate
// (>= 1). Cells beyond the map's edge never count, so a floor cell on the border gets no piece
// on that side.
bool IsWalledCell(const MyArray2D& map, int32_t column, int32_t row);

// One wall piece laid along a floor cell's edges: its kind, where it goes and its turn about z.
struct EdgePiece {
    BrickType type = BrickType::TopLeftCorner;
    Vector2 position{};
    float rotationZ = 0;
};

// The pieces a floor cell at (column, row) with centre `centre` needs, in the order they are
// made: the four corners, then the four sides.
struct EdgePieces {
    std::array<EdgePiece, 8> pieces{};
    int count = 0;

    const EdgePiece* begin() const { return pieces.data(); }
    const EdgePiece* end() const { return pieces.data() + count; }
};
EdgePieces EdgePiecesFor(const MyArray2D& map, int32_t column, int32_t row, Vector2 centre);

// One step of critically damped smoothing from `current` towards `target`, never faster than
// maxSpeed and never past the target. `velocity` is the smoothing state carried from step to
// step. A step of dt = 0 leaves the position where it is.
struct SmoothedStep {
    Vector2 position{};
    Vector2 velocity{};
};
SmoothedStep SmoothTowards(Vector2 current, Vector2 target, Vector2 velocity, float smoothTime,
                           float maxSpeed, float dt);

// The centre of the floor cell (map value 0) nearest to `position`, scanning rows from the top
// and columns from the left; on equal distance the first one found wins. Without any floor
// cell the position comes back unchanged. `centres` is indexed [row][column].
Vector2 NearestFloorCentre(const std::vector<std::vector<Vector2>>& centres, const MyArray2D& map,
                           Vector2 position);

}  // namespace hg
