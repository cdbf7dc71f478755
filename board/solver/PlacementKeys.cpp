/*
 * Packs a board position into a few 64-bit words as a mixed-radix number, and unpacks it again.
 * The constructor builds the tables: groups of interchangeable blocks, the cells each group can
 * reach, and a word, place and radix for each block. The other methods only read them.
 * Canonicalize has to run before KeyOf, which does no sorting itself; PlacementOf then gives back
 * that sorted form, so which of two like blocks stood where is lost.
 */
#include "board/solver/PlacementKeys.h"

#include <algorithm>
#include <limits>

namespace hg::solver {

using namespace model;
namespace {

bool Interchangeable(const PuzzleBlock& a, const PuzzleBlock& b) {
    return a.name == b.name && a.rotate == b.rotate && a.axis == b.axis && a.colorId == b.colorId;
}

// The anchor cells the block can reach from `start` on the board without other blocks.
std::vector<int> CellsAlone(const Puzzle& puzzle, int block, int start) {
    const std::vector<int8_t> empty(puzzle.floor.size(), -1);
    Reach reach;
    WalkReach(
        puzzle, block, start,
        [&](int cell) {
            return Fits(puzzle, empty, block, puzzle.ColumnOf(cell), puzzle.RowOf(cell));
        },
        reach);
    return reach.cells;
}

}  // namespace

PlacementKeys::PlacementKeys(const Puzzle& puzzle, const Placement& from) {
    const size_t blocks = puzzle.blocks.size();
    kindOf_.assign(blocks, 0);
    for (size_t block = 0; block < blocks; ++block) {
        size_t kind = 0;
        // Comparing with the first member is enough, as interchangeability is plain equality of
        // four fields.
        while (kind < kinds_.size() &&
               !Interchangeable(puzzle.blocks[static_cast<size_t>(kinds_[kind].front())],
                                puzzle.blocks[block])) {
            ++kind;
        }
        if (kind == kinds_.size()) kinds_.emplace_back();
        kinds_[kind].push_back(static_cast<int>(block));
        kindOf_[block] = kind;
    }
    digitOf_.assign(kinds_.size(), {});
    cellOf_.assign(kinds_.size(), {});
    for (size_t kind = 0; kind < kinds_.size(); ++kind) {
        std::vector<int> cells;
        for (const int block : kinds_[kind]) {
            const uint8_t at = from.cells[static_cast<size_t>(block)];
            if (at == kGone) continue;
            const std::vector<int> reached = CellsAlone(puzzle, block, at);
            // Members pool their cells because sorting may hand one block's cell to another of its
            // kind.
            cells.insert(cells.end(), reached.begin(), reached.end());
        }
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        for (size_t i = 0; i < cells.size(); ++i) {
            cellOf_[kind].push_back(static_cast<uint8_t>(cells[i]));
            // Digit 0 is kept for gone: cells 12, 13 and 20 get digits 1, 2 and 3. A cell outside
            // the list also reads as 0, so keys hold only for placements reachable from `from`.
            digitOf_[kind][static_cast<size_t>(cells[i])] = static_cast<uint8_t>(i + 1);
        }
        if (kinds_[kind].size() > 1) shared_.push_back(kind);
    }
    // Digits fill a word while the largest key it can hold stays below 2^64.
    digits_.assign(blocks, {});
    uint64_t room = std::numeric_limits<uint64_t>::max();
    uint64_t place = 1;
    words_ = 1;
    for (size_t block = 0; block < blocks; ++block) {
        const uint64_t radix = cellOf_[kindOf_[block]].size() + 1;
        // Dividing tests place * radix without overflowing. With radix 256, a seventh digit at
        // place 2^48 fits, but the next place, 2^56, exceeds room / 256 and opens a new word.
        if (room / radix < place) {
            ++words_;
            place = 1;
        }
        digits_[block] = {words_ - 1, place, radix};
        place *= radix;
    }
}

void PlacementKeys::Canonicalize(Placement& placement) const {
    for (const size_t kind : shared_) {
        const std::vector<int>& members = kinds_[kind];
        // A kind has a handful of blocks at most: an insertion sort of their cells in place.
        for (size_t i = 1; i < members.size(); ++i) {
            // kGone is the highest value, so blocks that left sort behind those still on the
            // board.
            const uint8_t cell = placement.cells[static_cast<size_t>(members[i])];
            size_t j = i;
            for (; j > 0 && placement.cells[static_cast<size_t>(members[j - 1])] > cell; --j) {
                placement.cells[static_cast<size_t>(members[j])] =
                    placement.cells[static_cast<size_t>(members[j - 1])];
            }
            placement.cells[static_cast<size_t>(members[j])] = cell;
        }
    }
}

PlacementKey PlacementKeys::KeyOf(const Placement& canonical) const {
    PlacementKey key{};
    for (size_t block = 0; block < digits_.size(); ++block) {
        const Digit& digit = digits_[block];
        const uint8_t at = canonical.cells[block];
        const uint64_t value = at == kGone ? 0 : digitOf_[kindOf_[block]][at];
        key[digit.word] += value * digit.place;
    }
    return key;
}

Placement PlacementKeys::PlacementOf(const PlacementKey& key) const {
    Placement placement;
    placement.cells.fill(kGone);
    for (size_t block = 0; block < digits_.size(); ++block) {
        const Digit& digit = digits_[block];
        // Division drops the lower digits and the remainder the higher ones: with radices 4 and 3,
        // digits 2 and 1 make 2 + 1 * 4 = 6, and 6 / 4 % 3 gives back 1.
        const uint64_t value = key[digit.word] / digit.place % digit.radix;
        if (value != 0) placement.cells[block] = cellOf_[kindOf_[block]][value - 1];
    }
    return placement;
}

}  // namespace hg::solver
