#include "board/model/Rules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "board/model/BoardGeometry.h"

namespace hg::model {
namespace {

// Two strips whose near faces lie this close are met by the same ray at once.
constexpr float kSameDistance = 1e-4f;

struct Ray {
    Vector2 origin;
    Vector2 direction;
};

// How far along an axis-aligned ray the box starts; none when the ray misses it within its
// length or starts inside it (a ray cast does not report a shape around its origin).
std::optional<float> HitDistance(const Ray& ray, const Box& box) {
    const Vector2 o = ray.origin;
    if (ray.direction.x == 0) {
        if (o.x <= box.minX || o.x >= box.maxX) return std::nullopt;
        const float d = ray.direction.y > 0 ? box.minY - o.y : o.y - box.maxY;
        if (d < 0 || d > kRayReach) return std::nullopt;
        return d;
    }
    if (o.y <= box.minY || o.y >= box.maxY) return std::nullopt;
    const float d = ray.direction.x > 0 ? box.minX - o.x : o.x - box.maxX;
    if (d < 0 || d > kRayReach) return std::nullopt;
    return d;
}

// A ray counts when the nearest gate strip it meets carries the block's colour. Where two
// strips are met at the same distance (the seam of two gates side by side) it counts only when
// both do: which of them the physics reports is not ours to know.
bool RayCounts(const Puzzle& puzzle, const Ray& ray, int32_t colorId) {
    std::optional<float> nearest;
    bool allMatch = true;
    for (const PuzzleGate& gate : puzzle.gates) {
        const std::optional<float> d = HitDistance(ray, gate.strip);
        if (!d) continue;
        if (!nearest || *d < *nearest - kSameDistance) {
            nearest = d;
            allMatch = gate.colorId == colorId;
        } else if (std::abs(*d - *nearest) <= kSameDistance) {
            allMatch = allMatch && gate.colorId == colorId;
        }
    }
    return nearest && allMatch;
}

}  // namespace

Placement StartPlacement(const Puzzle& puzzle) {
    Placement placement;
    placement.cells.fill(kGone);
    for (size_t i = 0; i < puzzle.blocks.size(); ++i) {
        placement.cells[i] = static_cast<uint8_t>(puzzle.blocks[i].startCell);
    }
    return placement;
}

bool IsCleared(const Puzzle& puzzle, const Placement& placement) {
    for (size_t i = 0; i < puzzle.blocks.size(); ++i) {
        if (placement.cells[i] != kGone) return false;
    }
    return true;
}

void Occupancy(const Puzzle& puzzle, const Placement& placement, std::vector<int8_t>& into) {
    into.assign(puzzle.floor.size(), -1);
    for (size_t i = 0; i < puzzle.blocks.size(); ++i) {
        const uint8_t at = placement.cells[i];
        if (at == kGone) continue;
        const int column = puzzle.ColumnOf(at);
        const int row = puzzle.RowOf(at);
        for (const CellOffset& cell : puzzle.blocks[i].shape.cells) {
            into[static_cast<size_t>(puzzle.CellIndex(column + cell.column, row + cell.row))] =
                static_cast<int8_t>(i);
        }
    }
}

std::vector<int8_t> Occupancy(const Puzzle& puzzle, const Placement& placement) {
    std::vector<int8_t> occupancy;
    Occupancy(puzzle, placement, occupancy);
    return occupancy;
}

bool Fits(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block, int column,
          int row) {
    for (const CellOffset& cell : puzzle.blocks[static_cast<size_t>(block)].shape.cells) {
        const int c = column + cell.column;
        const int r = row + cell.row;
        if (!puzzle.IsFloor(c, r)) return false;
        const int8_t owner = occupancy[static_cast<size_t>(puzzle.CellIndex(c, r))];
        if (owner >= 0 && owner != block) return false;
    }
    return true;
}

void Reachable(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block, Reach& into) {
    int start = -1;
    for (size_t i = 0; i < occupancy.size(); ++i) {
        // The anchor is the block's first cell in reading order, so its lowest index.
        if (occupancy[i] == block) {
            start = static_cast<int>(i);
            break;
        }
    }
    WalkReach(
        puzzle, block, start,
        [&](int cell) {
            return Fits(puzzle, occupancy, block, puzzle.ColumnOf(cell), puzzle.RowOf(cell));
        },
        into);
}

Reach Reachable(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block) {
    Reach reach;
    Reachable(puzzle, occupancy, block, reach);
    return reach;
}

std::vector<int> PathTo(const Reach& reach, int cell) {
    std::vector<int> path{cell};
    while (reach.cameFrom[static_cast<size_t>(path.back())] >= 0) {
        path.push_back(reach.cameFrom[static_cast<size_t>(path.back())]);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

CellOffset ExitStep(ColorBlockRotate rotate) {
    // Rows count downwards, the world's y upwards.
    const Vector2 outward = SideFacing(rotate).outward;
    return {static_cast<int>(outward.x), -static_cast<int>(outward.y)};
}

bool RaysReachGates(const Puzzle& puzzle, int block, int cell, ColorBlockRotate rotate) {
    const PuzzleBlock& piece = puzzle.blocks[static_cast<size_t>(block)];
    const PlacedShape& shape = piece.shape;
    const Vector2 anchor =
        CellCentre(puzzle.ColumnOf(cell), puzzle.RowOf(cell), puzzle.width, puzzle.height);
    // The block's "Center" sits in the middle of its bounding box, and the side points on the
    // box's edges: a notched shape is tested from its box, not from its cells.
    const Vector2 centre{anchor.x + static_cast<float>(shape.boxOrigin.column) +
                             static_cast<float>(shape.width - 1) * 0.5f,
                         anchor.y - static_cast<float>(shape.boxOrigin.row) -
                             static_cast<float>(shape.height - 1) * 0.5f};
    const FacingSide facing = SideFacing(rotate);
    const auto width = static_cast<float>(shape.width);
    const auto height = static_cast<float>(shape.height);
    const Vector2 middle = facing.MiddleOf(centre, width, height);
    for (const Vector2 from : SideRayOrigins(facing, middle, facing.LengthOf(width, height))) {
        if (!RayCounts(puzzle, {from, facing.outward}, piece.colorId)) return false;
    }
    return true;
}

int ExitGateAt(const Puzzle& puzzle, int block, int cell) {
    const int32_t colorId = puzzle.blocks[static_cast<size_t>(block)].colorId;
    for (size_t g = 0; g < puzzle.gates.size(); ++g) {
        const PuzzleGate& gate = puzzle.gates[g];
        if (gate.colorId == colorId && RaysReachGates(puzzle, block, cell, gate.rotate)) {
            return static_cast<int>(g);
        }
    }
    return -1;
}

std::vector<int> SlideCells(const Puzzle& puzzle, int block, int cell, ColorBlockRotate rotate) {
    // The slide's overlap checks come 0.1 s apart, at about 0.6 and 1.9 units of its 2, so a
    // block up to the slide's length ahead of any of the sliding block's cells is met.
    const CellOffset step = ExitStep(rotate);
    const int column = puzzle.ColumnOf(cell);
    const int row = puzzle.RowOf(cell);
    std::vector<int> swept;
    for (const CellOffset& part : puzzle.blocks[static_cast<size_t>(block)].shape.cells) {
        for (int distance = 1; distance <= static_cast<int>(kSlideLength); ++distance) {
            const int c = column + part.column + step.column * distance;
            const int r = row + part.row + step.row * distance;
            if (puzzle.Inside(c, r)) swept.push_back(puzzle.CellIndex(c, r));
        }
    }
    return swept;
}

bool SlideMeetsBlock(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block,
                     int cell, ColorBlockRotate rotate) {
    for (const int swept : SlideCells(puzzle, block, cell, rotate)) {
        const int8_t owner = occupancy[static_cast<size_t>(swept)];
        if (owner >= 0 && owner != block) return true;
    }
    return false;
}

ReleaseOutcome ReleaseAt(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block,
                         int cell) {
    const int gate = ExitGateAt(puzzle, block, cell);
    if (gate < 0) return {};
    const ColorBlockRotate rotate = puzzle.gates[static_cast<size_t>(gate)].rotate;
    if (SlideMeetsBlock(puzzle, occupancy, block, cell, rotate)) return {Release::Bounces, gate};
    return {Release::Leaves, gate};
}

namespace {

bool IsOneStepAlong(const Puzzle& puzzle, MoveAxis axis, int from, int to) {
    const int columns = std::abs(puzzle.ColumnOf(to) - puzzle.ColumnOf(from));
    const int rows = std::abs(puzzle.RowOf(to) - puzzle.RowOf(from));
    if (columns + rows != 1) return false;
    if (axis == MoveAxis::Horizontal) return rows == 0;
    if (axis == MoveAxis::Vertical) return columns == 0;
    return true;
}

}  // namespace

DragOutcome ApplyDrag(const Puzzle& puzzle, const Placement& placement, const Drag& drag) {
    DragOutcome outcome{placement, -1, {}};
    if (drag.block < 0 || static_cast<size_t>(drag.block) >= puzzle.blocks.size()) return outcome;
    const auto block = static_cast<size_t>(drag.block);
    if (placement.cells[block] == kGone) return outcome;
    const std::vector<int8_t> occupancy = Occupancy(puzzle, placement);
    const MoveAxis axis = puzzle.blocks[block].axis;
    int at = placement.cells[block];
    for (const int cell : drag.cells) {
        if (cell == at) continue;
        if (cell < 0 || cell >= puzzle.width * puzzle.height) break;
        if (!IsOneStepAlong(puzzle, axis, at, cell)) break;
        if (!Fits(puzzle, occupancy, drag.block, puzzle.ColumnOf(cell), puzzle.RowOf(cell))) break;
        at = cell;
    }
    outcome.releasedAt = at;
    outcome.release = ReleaseAt(puzzle, occupancy, drag.block, at);
    outcome.placement.cells[block] =
        outcome.release.result == Release::Leaves ? kGone : static_cast<uint8_t>(at);
    return outcome;
}

}  // namespace hg::model
