#include "board/solver/Solver.h"

#include <algorithm>
#include <array>
#include <optional>

#include "board/solver/PlacementKeys.h"

// Two facts of the rules carry every shortcut below.
//
// Fewer blocks never hurt: a solution for a placement, with the drags of some blocks left out,
// clears the same placement without those blocks. A block is only ever in the way (of a drag's
// path or of an exit slide), so each remaining drag goes at least as far; a release that sent a
// block back may now let it out, and its later drags are left out too. By induction over the
// drags, the smaller board always holds a subset of the blocks of the full one, each where it
// stands there, and is cleared no later.
//
// Every drag can be taken back: a block that rests after a drag can be dragged back the same
// way, and released there it rests again, or leaves, which is a subset of the placement before.
//
// So every placement reached from a clearable one is clearable, and one reached from an
// unclearable one is not (else the start were): the dead ends are none or all.

namespace hg::solver {

using namespace model;
namespace {

// One bit per cell of the board.
using Bits = std::array<uint64_t, (kMaxCells + 63) / 64>;

void Set(Bits& bits, int cell) {
    bits[static_cast<size_t>(cell) / 64] |= uint64_t{1} << (static_cast<size_t>(cell) % 64);
}
void Or(Bits& into, const Bits& more) {
    for (size_t i = 0; i < into.size(); ++i) into[i] |= more[i];
}
Bits Without(Bits bits, const Bits& less) {
    for (size_t i = 0; i < bits.size(); ++i) bits[i] &= ~less[i];
    return bits;
}
bool Meets(const Bits& a, const Bits& b) {
    uint64_t any = 0;
    for (size_t i = 0; i < a.size(); ++i) any |= a[i] & b[i];
    return any != 0;
}

struct Anchor {
    bool standable = false;
    int16_t exitGate = -1;
    Bits covers{};
    Bits sweeps{};
};

// A drag of a search: a block of the placement it was made on, and the cell it was let go at.
struct Step {
    Placement before;  // canonical
    uint8_t block = 0;
    uint8_t cell = 0;
};
using Chain = std::vector<Step>;

int BlocksLeft(const Placement& placement, size_t blocks) {
    int left = 0;
    for (size_t block = 0; block < blocks; ++block) left += placement.cells[block] != kGone ? 1 : 0;
    return left;
}

// The placements a search has reached, by their keys, each with the drag it was first reached
// by. The index is open-addressed and kept at most half full; a slot holds the node's number
// plus one (0 for none) under the high half of the key's hash, so a lookup reads a key only
// when that half matches.
class Nodes final {
  public:
    explicit Nodes(size_t words) : words_(words) {}

    size_t Size() const { return parents_.size(); }
    void Clear() {
        keys_.clear();
        parents_.clear();
        steps_.clear();
        slots_.clear();
    }

    uint64_t HashOf(const PlacementKey& key) const {
        uint64_t hash = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < words_; ++i) {
            hash ^= key[i];
            hash *= 0xBF58476D1CE4E5B9ull;
            hash ^= hash >> 31;
        }
        return hash;
    }

    // Room for `count` nodes; the slots of hashes about to be looked up can be prefetched then.
    void Reserve(size_t count) {
        if (count * 2 <= slots_.size()) return;
        size_t size = std::max<size_t>(1024, slots_.size());
        while (count * 2 > size) size *= 2;
        slots_.assign(size, 0);
        for (size_t node = 0; node < Size(); ++node) {
            const uint64_t hash = HashOf(KeyAt(node));
            size_t slot = static_cast<size_t>(hash) & (size - 1);
            while (slots_[slot] != 0) slot = (slot + 1) & (size - 1);
            slots_[slot] = (hash & kTagBits) | (static_cast<uint64_t>(node) + 1);
        }
    }
    void Prefetch(uint64_t hash) const {
        __builtin_prefetch(&slots_[static_cast<size_t>(hash) & (slots_.size() - 1)]);
    }

    // The node of the key, added when new (`added` says so). Reserve room first.
    int32_t Add(const PlacementKey& key, uint64_t hash, int32_t parent, uint8_t block, uint8_t cell,
                bool& added) {
        const size_t mask = slots_.size() - 1;
        const uint64_t tag = hash & kTagBits;
        for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
            const uint64_t held = slots_[slot];
            if (held == 0) {
                const auto node = static_cast<int32_t>(Size());
                slots_[slot] = tag | (static_cast<uint64_t>(node) + 1);
                keys_.insert(keys_.end(), key.begin(), key.begin() + static_cast<long>(words_));
                parents_.push_back(parent);
                steps_.push_back(static_cast<uint16_t>(block << 8 | cell));
                added = true;
                return node;
            }
            if ((held & kTagBits) != tag) continue;
            const auto at = static_cast<int32_t>((held & ~kTagBits) - 1);
            if (SameKey(static_cast<size_t>(at), key)) {
                added = false;
                return at;
            }
        }
    }

    PlacementKey KeyAt(size_t node) const {
        PlacementKey key{};
        std::copy_n(keys_.begin() + static_cast<long>(node * words_), words_, key.begin());
        return key;
    }
    int32_t ParentOf(size_t node) const { return parents_[node]; }
    // A shorter way to a node the guided search reached before.
    void Reparent(size_t node, int32_t parent, uint8_t block, uint8_t cell) {
        parents_[node] = parent;
        steps_[node] = static_cast<uint16_t>(block << 8 | cell);
    }
    uint8_t BlockOf(size_t node) const { return static_cast<uint8_t>(steps_[node] >> 8); }
    uint8_t CellOf(size_t node) const { return static_cast<uint8_t>(steps_[node] & 0xFF); }

  private:
    bool SameKey(size_t node, const PlacementKey& key) const {
        uint64_t differ = 0;
        for (size_t i = 0; i < words_; ++i) differ |= keys_[node * words_ + i] ^ key[i];
        return differ == 0;
    }

    static constexpr uint64_t kTagBits = 0xFFFF'FFFF'0000'0000ull;

    size_t words_;
    std::vector<uint64_t> keys_;  // `words_` a node
    std::vector<int32_t> parents_;
    std::vector<uint16_t> steps_;  // the block and the cell of the drag that reached the node
    std::vector<uint64_t> slots_;
};

class Search final {
  public:
    Search(const Puzzle& puzzle, const Placement& from, const SolveOptions& options)
        : puzzle_(puzzle),
          options_(options),
          from_(from),
          keys_(puzzle, from),
          nodes_(keys_.Words()) {
        WorkOutAnchors();
    }

    Solution Run() {
        if (options_.exploreAll) return RunExploreAll();
        Solution solution;
        Chain best;
        const Verdict verdict = Decide(best);
        solution.statesSearched = expanded_;
        if (verdict == Verdict::Unknown) {
            solution.gaveUp = true;
            return solution;
        }
        if (verdict == Verdict::Stuck) return solution;
        solution.clearable = true;
        const bool complete = options_.guided ? ShortenGuided(best) : ShortenBreadthFirst(best);
        solution.solved = complete;
        solution.gaveUp = !complete;
        solution.statesSearched = expanded_;
        solution.moves = RealMoves(best);
        return solution;
    }

  private:
    enum class Verdict { Clearable, Stuck, Unknown };
    static constexpr uint8_t kUnweighed = 0xFF;
    enum class Wanted { All, FirstExit };

    struct Successor {
        Placement placement;  // canonical
        uint8_t block = 0;
        uint8_t cell = 0;
        bool leaves = false;
        uint64_t hash = 0;
        PlacementKey key{};
    };

    // Whether the board can be cleared, with one way to clear it into `chain`. An exit never
    // hurts (fewer blocks never do), so the search takes the first one it finds and forgets
    // every placement before it: placements with one block fewer are all new. Between exits it
    // goes breadth first, so the way to each exit is short. When no exit can be reached from
    // the placement the last exit left, the board cannot be cleared: that placement can be
    // cleared exactly when the start can (every drag can be taken back).
    Verdict Decide(Chain& chain) {
        Placement current = from_;
        keys_.Canonicalize(current);
        if (SomeBlockNeverLeaves(current)) return Verdict::Stuck;
        while (!IsCleared(puzzle_, current)) {
            StartAt(current);
            bool left = false;
            for (size_t next = 0; next < nodes_.Size(); ++next) {
                if (expanded_ >= options_.maxStates) return Verdict::Unknown;
                const Placement placement = PlacementAt(next);
                Expand(placement, Wanted::FirstExit);
                if (successors_.size() == 1 && successors_.front().leaves) {
                    AppendChainTo(static_cast<int32_t>(next), chain);
                    const Successor& exit = successors_.front();
                    chain.push_back({placement, exit.block, exit.cell});
                    current = exit.placement;
                    left = true;
                    break;
                }
                AddAll(static_cast<int32_t>(next));
            }
            if (!left) return Verdict::Stuck;
        }
        return Verdict::Clearable;
    }

    // A block that cannot leave even with the board to itself never will.
    bool SomeBlockNeverLeaves(const Placement& placement) {
        for (size_t block = 0; block < puzzle_.blocks.size(); ++block) {
            if (placement.cells[block] == kGone) continue;
            WalkReach(
                puzzle_, static_cast<int>(block), placement.cells[block],
                [&](int cell) { return AnchorOf(block, cell).standable; }, reach_);
            const bool exits = std::any_of(reach_.cells.begin(), reach_.cells.end(), [&](int cell) {
                return AnchorOf(block, cell).exitGate >= 0;
            });
            if (!exits) return true;
        }
        return false;
    }

    // Breadth first for a solution shorter than `best`, which it replaces; false when the
    // budget ran out first. Each pass looks for a solution of fewer than `limit` drags, from
    // the fewest the blocks on the board could need up to `best`'s length: the first pass that
    // finds one has found a shortest, and when none does, `best` is one. Within a pass a
    // placement with `left` blocks `drags` drags from the start is worth expanding only when
    // drags + left + pinned pairs < limit, as each block needs a drag of its own to leave and
    // each pinned pair one more (PinnedPairs); and when none of
    // its blocks can leave at once, it needs one drag more before any does, so its successors
    // are worth adding only when drags + left + 1 < limit. Taking the first exit at once keeps
    // the count exact: fewer blocks never hurt, so a solution that leaves that block for later
    // is no shorter. A pass is cheap next to the one after it, which may go one drag further
    // out of the way.
    bool ShortenBreadthFirst(Chain& best) {
        Placement root = from_;
        keys_.Canonicalize(root);
        const int fewest = BlocksLeft(root, puzzle_.blocks.size());
        for (int limit = fewest + 1; limit <= static_cast<int>(best.size()); ++limit) {
            const std::optional<bool> found = BreadthFirstPass(root, limit, best);
            if (!found) return false;
            if (*found) return true;
        }
        return true;
    }

    // Whether a solution of fewer than `limit` drags was found (into `best`); none when the
    // budget ran out first.
    std::optional<bool> BreadthFirstPass(const Placement& root, int limit, Chain& best) {
        StartAt(root);
        size_t layerEnd = 1;
        int drags = 0;
        for (size_t next = 0; next < nodes_.Size(); ++next) {
            if (next == layerEnd) {
                ++drags;
                layerEnd = nodes_.Size();
            }
            const Placement placement = PlacementAt(next);
            const int left = BlocksLeft(placement, puzzle_.blocks.size());
            if (drags + left + PinnedPairs(placement) >= limit) continue;  // see PinnedPairs
            if (expanded_ >= options_.maxStates) return std::nullopt;
            Expand(placement, Wanted::FirstExit);
            const bool leaves = successors_.size() == 1 && successors_.front().leaves;
            if (!leaves && drags + left + 1 >= limit) continue;
            KeySuccessors();
            for (const Successor& successor : successors_) {
                bool added = false;
                const int32_t reached =
                    nodes_.Add(successor.key, successor.hash, static_cast<int32_t>(next),
                               successor.block, successor.cell, added);
                if (added && IsCleared(puzzle_, successor.placement)) {
                    best.clear();
                    AppendChainTo(reached, best);
                    return true;
                }
            }
        }
        return false;
    }

    // A* over the placements with the blocks left and their pinned pairs as the bound, which
    // never overestimates and grows by at most one a drag (a drag frees at most its own block's
    // pair, and a block that leaves was in none); placements whose bound reaches `best`'s
    // length are not opened. The pairs are counted when a placement first comes up, which may
    // put it back in a later bucket. The open placements are kept in buckets by their bound
    // (never below the bucket being opened, as the bound never drops along a drag); within
    // one, the last added comes
    // first, so a drag that lets a block out (the bound stays) is followed at once. A placement
    // reached again by fewer drags takes the shorter way and is opened again; its earlier entry
    // is stale and skipped. The first cleared placement found is reached in as few drags as
    // any: it is found from the lowest open bucket, and a clearing drag lets a block out, so it
    // lands in that same bucket.
    bool ShortenGuided(Chain& best) {
        const auto limit = best.size();
        Placement root = from_;
        keys_.Canonicalize(root);
        StartAt(root);
        std::vector<int32_t> drags(1, 0);
        std::vector<std::vector<int32_t>> open;
        std::vector<uint8_t> left(1, static_cast<uint8_t>(BlocksLeft(root, puzzle_.blocks.size())));
        // The pinned pairs of a placement, worked out when it first comes up; kUnweighed before.
        std::vector<uint8_t> pinned(1, kUnweighed);
        const auto bound = [&](int32_t node) {
            const auto at = static_cast<size_t>(node);
            return static_cast<size_t>(drags[at]) + left[at] +
                   (pinned[at] == kUnweighed ? 0 : pinned[at]);
        };
        // The bucket each node was last put in: an entry in any other is stale.
        std::vector<uint16_t> bucketOf(1, 0);
        // A node goes in no bucket below the one open: the bound of an unweighed node may lie
        // below its parent's, and never does once weighed.
        const auto push = [&](int32_t node, size_t opened) {
            const size_t f = std::max(bound(node), opened);
            if (f >= limit) return;
            if (open.size() <= f) open.resize(f + 1);
            open[f].push_back(node);
            bucketOf[static_cast<size_t>(node)] = static_cast<uint16_t>(f);
        };
        push(0, 0);
        for (size_t f = 0; f < open.size(); ++f) {
            while (!open[f].empty()) {
                const int32_t index = open[f].back();
                open[f].pop_back();
                if (bucketOf[static_cast<size_t>(index)] != f) continue;
                const Placement placement = PlacementAt(static_cast<size_t>(index));
                if (pinned[static_cast<size_t>(index)] == kUnweighed) {
                    pinned[static_cast<size_t>(index)] =
                        static_cast<uint8_t>(PinnedPairs(placement));
                    if (bound(index) > f) {
                        push(index, f);
                        continue;
                    }
                }
                if (expanded_ >= options_.maxStates) return false;
                const int32_t reachedIn = drags[static_cast<size_t>(index)] + 1;
                Expand(placement, Wanted::FirstExit);
                KeySuccessors();
                for (const Successor& successor : successors_) {
                    const int blocksLeft = BlocksLeft(successor.placement, puzzle_.blocks.size());
                    if (static_cast<size_t>(reachedIn + blocksLeft) >= limit) continue;
                    bool added = false;
                    const int32_t reached = nodes_.Add(successor.key, successor.hash, index,
                                                       successor.block, successor.cell, added);
                    if (added) {
                        drags.push_back(reachedIn);
                        left.push_back(static_cast<uint8_t>(blocksLeft));
                        pinned.push_back(kUnweighed);
                        bucketOf.push_back(0);
                    } else if (drags[static_cast<size_t>(reached)] > reachedIn) {
                        nodes_.Reparent(static_cast<size_t>(reached), index, successor.block,
                                        successor.cell);
                        drags[static_cast<size_t>(reached)] = reachedIn;
                    } else {
                        continue;
                    }
                    if (IsCleared(puzzle_, successor.placement)) {
                        best.clear();
                        AppendChainTo(reached, best);
                        return true;
                    }
                    push(reached, f);
                }
            }
        }
        return true;
    }

    // Every reachable placement, breadth first and with no shortcut, for the measures. The dead
    // ends need no walk of their own: they are none or all (see the top of this file).
    Solution RunExploreAll() {
        Solution solution;
        Placement root = from_;
        keys_.Canonicalize(root);
        StartAt(root);
        int32_t goal = IsCleared(puzzle_, root) ? 0 : -1;
        int64_t edges = 0;
        int64_t branchPoints = 0;
        std::vector<int32_t> distinct;
        size_t next = 0;
        for (; next < nodes_.Size(); ++next) {
            if (OverBudget(next)) {
                solution.gaveUp = true;
                break;
            }
            const Placement placement = PlacementAt(next);
            if (IsCleared(puzzle_, placement)) continue;
            ++branchPoints;
            Expand(placement, Wanted::All);
            KeySuccessors();
            distinct.clear();
            for (const Successor& successor : successors_) {
                bool added = false;
                const int32_t reached =
                    nodes_.Add(successor.key, successor.hash, static_cast<int32_t>(next),
                               successor.block, successor.cell, added);
                distinct.push_back(reached);
                if (goal < 0 && IsCleared(puzzle_, successor.placement)) {
                    goal = reached;
                    solution.statesSearched = static_cast<int64_t>(next) + 1;
                }
            }
            std::sort(distinct.begin(), distinct.end());
            edges += std::unique(distinct.begin(), distinct.end()) - distinct.begin();
        }
        if (goal >= 0) {
            solution.solved = true;
            solution.clearable = true;
            Chain chain;
            AppendChainTo(goal, chain);
            solution.moves = RealMoves(chain);
        } else {
            solution.statesSearched = static_cast<int64_t>(next);
        }
        if (solution.gaveUp) return solution;
        solution.reachableStates = static_cast<int64_t>(nodes_.Size());
        solution.deadEndStates = solution.solved ? 0 : solution.reachableStates;
        solution.branching =
            branchPoints > 0 ? static_cast<double>(edges) / static_cast<double>(branchPoints) : 0;
        return solution;
    }

    // The walk for the measures keeps every placement it reaches, so there the budget counts
    // those too, which bounds its memory.
    bool OverBudget(size_t expanded) const {
        return static_cast<int64_t>(nodes_.Size()) > options_.maxStates ||
               static_cast<int64_t>(expanded) >= options_.maxStates;
    }

    void StartAt(const Placement& canonical) {
        nodes_.Clear();
        nodes_.Reserve(1);
        const PlacementKey key = keys_.KeyOf(canonical);
        bool added = false;
        nodes_.Add(key, nodes_.HashOf(key), -1, 0, 0, added);
    }

    Placement PlacementAt(size_t node) const { return keys_.PlacementOf(nodes_.KeyAt(node)); }

    // Keys and hashes for the successors, with room for all of them in the index and their
    // slots asked for before any is looked up: the slots lie far apart in memory.
    void KeySuccessors() {
        nodes_.Reserve(nodes_.Size() + successors_.size());
        for (Successor& successor : successors_) {
            successor.key = keys_.KeyOf(successor.placement);
            successor.hash = nodes_.HashOf(successor.key);
            nodes_.Prefetch(successor.hash);
        }
    }

    void AddAll(int32_t from) {
        KeySuccessors();
        for (const Successor& successor : successors_) {
            bool added = false;
            nodes_.Add(successor.key, successor.hash, from, successor.block, successor.cell, added);
        }
    }

    // The drags from the search's first placement to `node`, appended to `chain`.
    void AppendChainTo(int32_t node, Chain& chain) const {
        std::vector<int32_t> way;
        for (int32_t at = node; nodes_.ParentOf(static_cast<size_t>(at)) >= 0;
             at = nodes_.ParentOf(static_cast<size_t>(at))) {
            way.push_back(at);
        }
        for (auto it = way.rbegin(); it != way.rend(); ++it) {
            const auto at = static_cast<size_t>(*it);
            chain.push_back({PlacementAt(static_cast<size_t>(nodes_.ParentOf(at))),
                             nodes_.BlockOf(at), nodes_.CellOf(at)});
        }
    }

    // The chain's drags as moves of the puzzle's own blocks: a canonical placement may have
    // swapped interchangeable blocks, so each drag goes to the block of its kind that stands
    // where the canonical one does.
    std::vector<Move> RealMoves(const Chain& chain) const {
        Placement real = from_;
        std::vector<Move> moves;
        for (const Step& step : chain) {
            const uint8_t at = step.before.cells[step.block];
            int block = step.block;
            for (const int member : keys_.KindOf(step.block)) {
                if (real.cells[static_cast<size_t>(member)] == at) block = member;
            }
            const std::vector<int8_t> occupancy = Occupancy(puzzle_, real);
            Move move;
            move.block = block;
            move.from = at;
            move.to = step.cell;
            move.path = PathTo(Reachable(puzzle_, occupancy, block), move.to);
            const ReleaseOutcome outcome = ReleaseAt(puzzle_, occupancy, block, move.to);
            move.release = outcome.result;
            move.gate = outcome.gate;
            real.cells[static_cast<size_t>(block)] =
                outcome.result == Release::Leaves ? kGone : step.cell;
            moves.push_back(std::move(move));
        }
        return moves;
    }

    // Everything about a block at an anchor cell that other blocks play no part in, worked out
    // once per search from the model's rules: whether it may stand there on the floor, the
    // cells it covers, its exit gate there (-1 for none) and the cells its exit slide sweeps.
    // A placement is then tested with a few word operations instead of cell by cell.
    void WorkOutAnchors() {
        const size_t cells = puzzle_.floor.size();
        anchors_.assign(puzzle_.blocks.size() * cells, {});
        const std::vector<int8_t> empty(cells, -1);
        for (size_t block = 0; block < puzzle_.blocks.size(); ++block) {
            const int b = static_cast<int>(block);
            for (size_t cell = 0; cell < cells; ++cell) {
                const int c = static_cast<int>(cell);
                if (!Fits(puzzle_, empty, b, puzzle_.ColumnOf(c), puzzle_.RowOf(c))) continue;
                Anchor& anchor = anchors_[block * cells + cell];
                anchor.standable = true;
                for (const CellOffset& part : puzzle_.blocks[block].shape.cells) {
                    Set(anchor.covers, puzzle_.CellIndex(puzzle_.ColumnOf(c) + part.column,
                                                         puzzle_.RowOf(c) + part.row));
                }
                anchor.exitGate = static_cast<int16_t>(ExitGateAt(puzzle_, b, c));
                if (anchor.exitGate < 0) continue;
                const ColorBlockRotate rotate =
                    puzzle_.gates[static_cast<size_t>(anchor.exitGate)].rotate;
                for (const int swept : SlideCells(puzzle_, b, c, rotate)) Set(anchor.sweeps, swept);
            }
        }
    }

    // For a block at an anchor cell, every way it could leave in one drag on a board of its
    // own: the cells another block must keep clear of for it, those the block covers on its
    // way (along its axis, the way is the one line to the exit cell; a free block's, which may
    // wind, is left out), where it is let go and those its exit slide sweeps. Worked out the
    // first time a search asks: most pairs of block and cell never come up.
    const std::vector<Bits>& WaysOut(size_t block, int cell) {
        const size_t at = block * puzzle_.floor.size() + static_cast<size_t>(cell);
        if (waysOut_.empty()) {
            waysOut_.assign(anchors_.size(), {});
            waysKnown_.assign(anchors_.size(), 0);
        }
        if (waysKnown_[at]) return waysOut_[at];
        waysKnown_[at] = 1;
        const bool free = puzzle_.blocks[block].axis == MoveAxis::Free;
        WalkReach(
            puzzle_, static_cast<int>(block), cell,
            [&](int on) { return AnchorOf(block, on).standable; }, waysReach_);
        for (const int exit : waysReach_.cells) {
            const Anchor& anchor = AnchorOf(block, exit);
            if (anchor.exitGate < 0) continue;
            Bits way = anchor.sweeps;
            Or(way, anchor.covers);
            for (int on = exit; !free && on >= 0;
                 on = waysReach_.cameFrom[static_cast<size_t>(on)]) {
                Or(way, AnchorOf(block, on).covers);
            }
            waysOut_[at].push_back(way);
        }
        // A way that holds all the cells of another is blocked whenever that one is: only the
        // smallest ways say anything.
        std::vector<Bits>& ways = waysOut_[at];
        const auto within = [](const Bits& small, const Bits& big) {
            return Without(small, big) == Bits{};
        };
        std::vector<Bits> smallest;
        for (size_t i = 0; i < ways.size(); ++i) {
            bool needed = true;
            for (size_t j = 0; j < ways.size() && needed; ++j) {
                if (j == i || !within(ways[j], ways[i])) continue;
                needed = ways[j] == ways[i] && j > i;
            }
            if (needed) smallest.push_back(ways[i]);
        }
        ways = std::move(smallest);
        return ways;
    }

    // Drags that no exit can stand for, at the least: two blocks that each stand in every way
    // out of the other cannot leave until one of them moves aside, and such pairs that share
    // no block each need a drag of their own.
    int PinnedPairs(const Placement& placement) {
        const size_t blocks = puzzle_.blocks.size();
        // Which block covers each cell, so that a way's cells name the blocks on it.
        std::array<int8_t, kMaxCells + 1> owner;
        Bits all{};
        for (size_t block = 0; block < blocks; ++block) {
            if (placement.cells[block] == kGone) continue;
            for (const CellOffset& part : puzzle_.blocks[block].shape.cells) {
                const int cell =
                    puzzle_.CellIndex(puzzle_.ColumnOf(placement.cells[block]) + part.column,
                                      puzzle_.RowOf(placement.cells[block]) + part.row);
                owner[static_cast<size_t>(cell)] = static_cast<int8_t>(block);
            }
            Or(all, AnchorOf(block, placement.cells[block]).covers);
        }
        std::array<uint32_t, kMaxBlocks> pinnedBy{};
        for (size_t block = 0; block < blocks; ++block) {
            if (placement.cells[block] == kGone) continue;
            const Bits others = Without(all, AnchorOf(block, placement.cells[block]).covers);
            uint32_t pinning = ~uint32_t{0};
            for (const Bits& way : WaysOut(block, placement.cells[block])) {
                uint32_t meets = 0;
                for (size_t word = 0; word < way.size(); ++word) {
                    for (uint64_t hit = way[word] & others[word]; hit != 0; hit &= hit - 1) {
                        const size_t cell = word * 64 + static_cast<size_t>(__builtin_ctzll(hit));
                        meets |= uint32_t{1} << owner[cell];
                    }
                }
                pinning &= meets;
                if (pinning == 0) break;
            }
            pinnedBy[block] = pinning;
        }
        // Pairs of blocks pinning each other, as bits of the block each is paired with.
        std::array<uint32_t, kMaxBlocks> mutual{};
        uint32_t inPairs = 0;
        for (size_t a = 0; a < blocks; ++a) {
            for (size_t b = a + 1; b < blocks; ++b) {
                if ((pinnedBy[a] >> b & 1) == 0 || (pinnedBy[b] >> a & 1) == 0) continue;
                if (placement.cells[a] == kGone || placement.cells[b] == kGone) continue;
                mutual[a] |= uint32_t{1} << b;
                mutual[b] |= uint32_t{1} << a;
                inPairs |= uint32_t{1} << a | uint32_t{1} << b;
            }
        }
        return MostDisjointPairs(mutual, inPairs);
    }

    // The largest set of pairs that share no block. The largest, not any maximal one: then a
    // drag, which changes its own block's pairs alone, changes the count by at most one, and
    // the guided search's bound never drops by more than a drag. A board has few such pairs.
    static int MostDisjointPairs(const std::array<uint32_t, kMaxBlocks>& mutual, uint32_t blocks) {
        if (blocks == 0) return 0;
        const int first = __builtin_ctz(blocks);
        const uint32_t rest = blocks & ~(uint32_t{1} << first);
        int most = MostDisjointPairs(mutual, rest);
        for (uint32_t partners = mutual[static_cast<size_t>(first)] & rest; partners != 0;
             partners &= partners - 1) {
            const int partner = __builtin_ctz(partners);
            most = std::max(most, 1 + MostDisjointPairs(mutual, rest & ~(uint32_t{1} << partner)));
        }
        return most;
    }

    const Anchor& AnchorOf(size_t block, int cell) const {
        return anchors_[block * puzzle_.floor.size() + static_cast<size_t>(cell)];
    }

    // The placements one drag away, canonical, by block and then in reach order, into
    // `successors_`. With FirstExit, the first block that can leave ends the search of this
    // placement and is followed alone: fewer blocks never hurt.
    void Expand(const Placement& placement, Wanted wanted) {
        ++expanded_;
        ReportProgress();
        successors_.clear();
        Bits all{};
        for (size_t block = 0; block < puzzle_.blocks.size(); ++block) {
            if (placement.cells[block] != kGone)
                Or(all, AnchorOf(block, placement.cells[block]).covers);
        }
        for (size_t block = 0; block < puzzle_.blocks.size(); ++block) {
            if (placement.cells[block] == kGone) continue;
            const Bits others = Without(all, AnchorOf(block, placement.cells[block]).covers);
            const auto fits = [&](int cell) {
                const Anchor& anchor = AnchorOf(block, cell);
                return anchor.standable && !Meets(anchor.covers, others);
            };
            WalkReach(puzzle_, static_cast<int>(block), placement.cells[block], fits, reach_);
            for (int cell : reach_.cells) {
                const Anchor& anchor = AnchorOf(block, cell);
                const bool leaves = anchor.exitGate >= 0 && !Meets(anchor.sweeps, others);
                if (!leaves && cell == placement.cells[block]) continue;
                Successor next{placement, static_cast<uint8_t>(block), static_cast<uint8_t>(cell),
                               leaves};
                next.placement.cells[block] = leaves ? kGone : static_cast<uint8_t>(cell);
                keys_.Canonicalize(next.placement);
                if (leaves && wanted == Wanted::FirstExit) {
                    successors_.assign(1, next);
                    return;
                }
                successors_.push_back(next);
            }
        }
    }

    void ReportProgress() const {
        if (!options_.progress || options_.progressEvery <= 0) return;
        if (expanded_ % options_.progressEvery == 0) options_.progress(expanded_);
    }

    const Puzzle& puzzle_;
    SolveOptions options_;
    Placement from_;
    PlacementKeys keys_;
    Nodes nodes_;
    std::vector<Anchor> anchors_;             // by block, then anchor cell
    std::vector<std::vector<Bits>> waysOut_;  // by block, then anchor cell; see WaysOut
    std::vector<uint8_t> waysKnown_;
    Reach waysReach_;
    int64_t expanded_ = 0;  // placements expanded, over every part of the search
    // Scratch of one expansion, kept so that a search does not allocate per placement.
    Reach reach_;
    std::vector<Successor> successors_;
};

}  // namespace

Solution Solve(const Puzzle& puzzle, const SolveOptions& options) {
    return Search(puzzle, StartPlacement(puzzle), options).Run();
}

Solution SolveFrom(const Puzzle& puzzle, const Placement& from, const SolveOptions& options) {
    return Search(puzzle, from, options).Run();
}

}  // namespace hg::solver
