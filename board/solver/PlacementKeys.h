#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/model/Rules.h"

// The searches' compact form of a placement: each block's cell as a digit among the few cells
// its kind can ever stand on (plus one digit for gone), the digits packed into as few machine
// words as they fit. Blocks of one kind (the same shape, turn, axis and colour) are
// interchangeable: which of them stands where makes no difference to any drag, so a placement
// is first brought to its canonical form, each kind's cells in ascending order, and placements
// that differ only by such a swap share one key.

namespace hg::solver {

// 24 blocks of up to 256 digits each fill at most four words (seven such digits to a word).
inline constexpr size_t kMaxKeyWords = 4;
using PlacementKey = std::array<uint64_t, kMaxKeyWords>;  // the unused words stay 0

class PlacementKeys final {
  public:
    // The cells each block can reach are worked out from `from` with the board otherwise empty:
    // other blocks only ever take cells away.
    PlacementKeys(const model::Puzzle& puzzle, const model::Placement& from);

    size_t Words() const { return words_; }
    void Canonicalize(model::Placement& placement) const;
    PlacementKey KeyOf(const model::Placement& canonical) const;
    model::Placement PlacementOf(const PlacementKey& key) const;
    // The blocks interchangeable with `block`, itself included, in index order.
    const std::vector<int>& KindOf(int block) const {
        return kinds_[kindOf_[static_cast<size_t>(block)]];
    }

  private:
    struct Digit {
        size_t word = 0;
        uint64_t place = 1;
        uint64_t radix = 1;
    };

    std::vector<std::vector<int>> kinds_;            // the blocks of each kind
    std::vector<size_t> kindOf_;                     // by block
    std::vector<std::array<uint8_t, 256>> digitOf_;  // by kind: a cell's digit; 0 for gone
    std::vector<std::vector<uint8_t>> cellOf_;       // by kind: the cell of digit d at d - 1
    std::vector<Digit> digits_;                      // by block
    std::vector<size_t> shared_;                     // the kinds of more than one block
    size_t words_ = 1;
};

}  // namespace hg::solver
