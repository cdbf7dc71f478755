#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

class Plane;

// The floor cells of a board by grid index (column, row): one flat slot per cell of the map,
// where a tree of cells would allocate a node for each of the thousands a large board has.
class PlaneGrid final {
  public:
    // Empties the grid and gives it room for a map of that size.
    void Reset(int32_t columns, int32_t rows) {
        columns_ = std::max(columns, 0);
        cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(std::max(rows, 0)), {});
    }
    // A cell outside the grid's room is not kept: Reset is given the map's whole size.
    void Set(Vector2Int cell, Ref<Plane> plane) {
        if (const size_t at = IndexOf(cell); at < cells_.size()) cells_[at] = plane;
    }
    // The plane of that cell; none for a cell without floor or outside the grid.
    Ref<Plane> at(Vector2Int cell) const {
        const size_t at = IndexOf(cell);
        return at < cells_.size() ? cells_[at] : Ref<Plane>{};
    }
    // How many cells hold a plane (destroyed ones included until the grid is cleared).
    size_t size() const {
        return static_cast<size_t>(std::count_if(
            cells_.begin(), cells_.end(), [](const Ref<Plane>& p) { return p.Id().index != 0; }));
    }
    bool empty() const { return size() == 0; }
    void clear() {
        cells_.clear();
        columns_ = 0;
    }

  private:
    size_t IndexOf(Vector2Int cell) const {
        if (cell.x < 0 || cell.y < 0 || cell.x >= columns_) return cells_.size();
        return static_cast<size_t>(cell.y) * static_cast<size_t>(columns_) +
               static_cast<size_t>(cell.x);
    }

    int32_t columns_ = 0;
    std::vector<Ref<Plane>> cells_;
};

}  // namespace hg
