/*
 * Computes the board's geometry from plain values, keeping no state between calls. One group of
 * functions gives the side of a block that faces a gate and the starts of its rays; another
 * chooses wall pieces, either on the walls' own cells or along the edges of a floor cell. The rest
 * sizes the camera, eases a dragged block towards its target and finds the floor cell to snap to.
 * Map reads go through MyArray2D::At, so neighbours beyond the border and rows of unequal length
 * need no separate bounds checks.
 */
#include "board/model/BoardGeometry.h"

#include <algorithm>
#include <limits>

namespace hg {

FacingSide SideFacing(ColorBlockRotate rotate) {
    switch (rotate) {
        case ColorBlockRotate::None:
            return {GateDirection::Bottom, {0, -1}, {1, 0}, true};
        case ColorBlockRotate::Rotate90:
            return {GateDirection::Right, {1, 0}, {0, 1}, false};
        case ColorBlockRotate::Rotate270:
            return {GateDirection::Left, {-1, 0}, {0, 1}, false};
        // Leaves the switch to share the upward result with values the enumeration does not have.
        case ColorBlockRotate::Rotate180:
            break;
    }
    return {GateDirection::Top, {0, 1}, {1, 0}, true};
}

// The depth is the dimension the side does not span: a 2 x 1 box facing right has its middle 1 to
// the right of the centre.
Vector2 FacingSide::MiddleOf(Vector2 centre, float width, float height) const {
    const float halfDepth = (spansWidth ? height : width) * 0.5f;
    return centre + outward * halfDepth;
}

// On a side of length 2 the outer rays start 0.9 from the middle, 0.1 inside each end.
std::array<Vector2, 3> SideRayOrigins(const FacingSide& side, Vector2 middle, float length) {
    const Vector2 k = side.across * (length * kSideRayOffsetShare);
    return {middle, middle - k, middle + k};
}

float BoardCameraSize(int32_t width, int32_t height) {
    // Each rule that holds overrides the ones before it, so wider boards win over taller ones.
    float size = 7;
    // The order of these tests matters: a 9 x 12 board passes through 8, 8.5 and 9 before the
    // width rule settles it at 10.
    if (width > 7) size = 8;
    if (height > 9) size = 8.5f;
    if (height > 11) size = 9;
    if (width > 8) size = 10;
    if (width > 10) size = 11;
    return size;
}

std::optional<BrickType> RingWallKind(int32_t column, int32_t row, int32_t rowLength,
                                      int32_t height) {
    using Type = BrickType;
    const bool top = row == 0;
    const bool bottom = row == height - 1;
    const bool left = column == 0;
    const bool right = column == rowLength - 1;
    // Corners go first because a corner cell also satisfies two side tests. On a one-row map top
    // and bottom both hold, and the top kinds win.
    if (left && top) return Type::TopLeftCorner;
    if (top && right) return Type::TopRightCorner;
    if (left && bottom) return Type::BottomLeftCorner;
    if (right && bottom) return Type::BottomRightCorner;
    if (top) return Type::TopSide;
    if (right) return Type::RightSide;
    if (bottom) return Type::BottomSide;
    if (left) return Type::LeftSide;
    return std::nullopt;
}

std::optional<BrickType> LayoutPieceKind(int32_t value, int32_t column, int32_t row,
                                         int32_t rowLength, int32_t height) {
    if (value >= 0) return std::nullopt;
    const std::optional<BrickType> ring = RingWallKind(column, row, rowLength, height);
    // From here the value is negative: -1 always yields a piece, while anything lower yields one
    // only inside the ring.
    if (value == -1) return ring ? *ring : BrickType::Inner;
    if (ring) return std::nullopt;
    return BrickType::Hole;
}

bool IsWalledCell(const MyArray2D& map, int32_t column, int32_t row) {
    const std::optional<int32_t> value = map.At(column, row);
    return value && (*value == -1 || *value >= 1);
}

// A corner needs both adjoining neighbours walled and comes in addition to their two side pieces.
// A floor cell closed on all four sides therefore gets eight pieces, exactly what the array holds.
EdgePieces EdgePiecesFor(const MyArray2D& map, int32_t column, int32_t row, Vector2 centre) {
    using Type = BrickType;
    const bool up = IsWalledCell(map, column, row - 1);
    const bool down = IsWalledCell(map, column, row + 1);
    const bool left = IsWalledCell(map, column - 1, row);
    const bool right = IsWalledCell(map, column + 1, row);
    const float x = centre.x;
    const float y = centre.y;

    EdgePieces out;
    auto add = [&](bool when, Type type, Vector2 position, float rotationZ) {
        if (when) out.pieces[static_cast<size_t>(out.count++)] = {type, position, rotationZ};
    };
    // The lower corners sit 0.55 below the centre: the bottom wall art is drawn that much
    // lower than the top. Top and bottom sides stand a whole cell away, the left and right
    // ones half a cell: that is how the side art is cut.
    add(up && left, Type::TopLeftCorner, {x - 0.5f, y + 0.5f}, 0);
    add(up && right, Type::TopRightCorner, {x + 0.5f, y + 0.5f}, -90);
    add(down && left, Type::BottomLeftCorner, {x - 0.5f, y - 0.55f}, -270);
    add(down && right, Type::BottomRightCorner, {x + 0.5f, y - 0.55f}, 180);
    add(up, Type::TopSide, {x, y + 1}, 180);
    add(down, Type::BottomSide, {x, y - 1}, 0);
    add(left, Type::LeftSide, {x - 0.5f, y}, 90);
    add(right, Type::RightSide, {x + 0.5f, y}, -90);
    return out;
}

SmoothedStep SmoothTowards(Vector2 current, Vector2 target, Vector2 velocity, float smoothTime,
                           float maxSpeed, float dt) {
    // The lower bound keeps the division below finite when smoothTime is zero or negative.
    const float st = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / st;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector2 d = current - target;
    const float maxChange = std::max(0.0f, maxSpeed * st);
    const float length = d.Magnitude();
    // Limits speed by shortening the distance left to cover: with maxSpeed 10 and smoothTime 0.1
    // the spring sees at most 1 unit. The length test avoids dividing by zero when already at the
    // target.
    if (length > maxChange && length > 0) d = d * (maxChange / length);

    const Vector2 g = (velocity + omega * d) * dt;
    SmoothedStep step;
    step.velocity = (velocity - omega * g) * e;
    // `current - d` is the target after the speed limit, and the spring's remaining offset is
    // added to it.
    step.position = (current - d) + (d + g) * e;

    // The overshoot test uses the target the caller asked for, not the speed-limited one.
    if (Vector2::Dot(target - current, step.position - target) > 0) {
        // A positive dot product means the step went beyond the target. Clearing the velocity as
        // well keeps the next step from carrying the block past it.
        step.position = target;
        step.velocity = {};
    }
    return step;
}

Vector2 NearestFloorCentre(const std::vector<std::vector<Vector2>>& centres, const MyArray2D& map,
                           Vector2 position) {
    Vector2 best = position;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t row = 0; row < centres.size(); ++row) {
        for (size_t column = 0; column < centres[row].size(); ++column) {
            // At gives none outside the map, which also differs from 0, so centres without a
            // matching map cell are skipped along with walls, gates and holes.
            if (map.At(static_cast<int32_t>(column), static_cast<int32_t>(row)) != 0) continue;
            const float distance = Vector2::Distance(centres[row][column], position);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = centres[row][column];
            }
        }
    }
    return best;
}

}  // namespace hg
