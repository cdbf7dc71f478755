#include "tools/solver/Solver.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace hg::solver {

using namespace model;
namespace {

// A placement's hash: its bytes read as whole words and mixed, for the open-addressed index.
uint64_t HashOf(const Placement& placement) {
    constexpr size_t kWords = (sizeof(placement.cells) + 7) / 8;
    std::array<uint64_t, kWords> words{};
    std::memcpy(words.data(), placement.cells.data(), sizeof(placement.cells));
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (uint64_t word : words) {
        hash ^= word;
        hash *= 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    return hash;
}

// Placements compared as whole words: the search compares them far too often for a byte-wise
// compare.
bool Same(const Placement& a, const Placement& b) {
    constexpr size_t kWords = (sizeof(a.cells) + 7) / 8;
    std::array<uint64_t, kWords> x{};
    std::array<uint64_t, kWords> y{};
    std::memcpy(x.data(), a.cells.data(), sizeof(a.cells));
    std::memcpy(y.data(), b.cells.data(), sizeof(b.cells));
    uint64_t differ = 0;
    for (size_t i = 0; i < kWords; ++i) differ |= x[i] ^ y[i];
    return differ == 0;
}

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

struct Node {
    Placement placement;
    int32_t parent = -1;
    uint8_t block = 0;
    uint8_t to = 0;
};

// Every placement reached, in breadth-first order, with the edges between them.
class Search final {
  public:
    Search(const Puzzle& puzzle, const Placement& from, const SolveOptions& options)
        : puzzle_(puzzle), options_(options), from_(from) {
        WorkOutAnchors();
    }

    Solution Run() {
        return options_.guided && !options_.exploreAll ? RunGuided() : RunBreadthFirst();
    }

  private:
    Solution RunBreadthFirst() {
        Solution solution;
        Add(from_, -1, 0, 0);
        int32_t goal = IsCleared(puzzle_, nodes_[0].placement) ? 0 : -1;
        size_t next = 0;
        for (; next < nodes_.size(); ++next) {
            if (goal >= 0 && !options_.exploreAll) break;
            if (OverBudget(next)) {
                solution.gaveUp = true;
                break;
            }
            ReportProgress(static_cast<int64_t>(next));
            const int32_t found = Expand(static_cast<int32_t>(next));
            if (goal < 0 && found >= 0) {
                goal = found;
                solution.statesSearched = static_cast<int64_t>(next) + 1;
            }
        }
        if (goal >= 0) {
            solution.solved = true;
            solution.moves = MovesTo(goal);
        } else {
            solution.statesSearched = static_cast<int64_t>(next);
        }
        if (options_.exploreAll && !solution.gaveUp) Measure(solution, next);
        return solution;
    }

    // A* over the placements with the blocks left as the bound, which never overestimates and
    // grows by at most one a drag. The open placements are kept in buckets by their bound;
    // within one, the last added comes first, so a drag that lets a block out (the bound stays)
    // is followed at once. A placement reached again by fewer drags takes the shorter way and
    // is opened again; its earlier entry is stale and skipped. The first cleared placement
    // found is reached in as few drags as any: it is found from the lowest open bucket, and a
    // clearing drag lets a block out, so it lands in that same bucket.
    Solution RunGuided() {
        Solution solution;
        Add(from_, -1, 0, 0);
        drags_.assign(1, 0);
        std::vector<std::vector<int32_t>> open;
        const auto bound = [&](int32_t node) {
            return static_cast<size_t>(drags_[static_cast<size_t>(node)]) +
                   static_cast<size_t>(BlocksLeft(nodes_[static_cast<size_t>(node)].placement));
        };
        const auto push = [&](int32_t node) {
            const size_t f = bound(node);
            if (open.size() <= f) open.resize(f + 1);
            open[f].push_back(node);
        };
        push(0);
        int32_t goal = IsCleared(puzzle_, from_) ? 0 : -1;
        int64_t expanded = 0;
        for (size_t f = 0; f < open.size() && goal < 0 && !solution.gaveUp; ++f) {
            while (!open[f].empty() && goal < 0) {
                const int32_t index = open[f].back();
                open[f].pop_back();
                if (bound(index) != f) continue;
                if (expanded >= options_.maxStates) {
                    solution.gaveUp = true;
                    break;
                }
                ReportProgress(expanded);
                ++expanded;
                const Placement placement = nodes_[static_cast<size_t>(index)].placement;
                const int32_t drags = drags_[static_cast<size_t>(index)] + 1;
                FindSuccessors(placement);
                Reserve(nodes_.size() + successors_.size());
                for (const Successor& next : successors_) {
                    const size_t before = nodes_.size();
                    const int32_t reached =
                        Add(next.placement, HashOf(next.placement), index, next.block, next.cell);
                    if (nodes_.size() > before) {
                        drags_.push_back(drags);
                    } else if (drags_[static_cast<size_t>(reached)] > drags) {
                        Node& shorter = nodes_[static_cast<size_t>(reached)];
                        shorter.parent = index;
                        shorter.block = next.block;
                        shorter.to = next.cell;
                        drags_[static_cast<size_t>(reached)] = drags;
                    } else {
                        continue;
                    }
                    if (IsCleared(puzzle_, next.placement)) {
                        goal = reached;
                        break;
                    }
                    push(reached);
                }
            }
        }
        solution.statesSearched = expanded;
        if (goal >= 0) {
            solution.solved = true;
            solution.gaveUp = false;
            solution.moves = MovesTo(goal);
        }
        return solution;
    }

    int BlocksLeft(const Placement& placement) const {
        int left = 0;
        for (size_t block = 0; block < puzzle_.blocks.size(); ++block) {
            left += placement.cells[block] != kGone ? 1 : 0;
        }
        return left;
    }

    // Adds the placements one drag away; returns a cleared one when found.
    int32_t Expand(int32_t index) {
        const Placement placement = nodes_[static_cast<size_t>(index)].placement;
        std::vector<int32_t> out;
        int32_t cleared = -1;
        if (!IsCleared(puzzle_, placement)) {
            cleared = AddSuccessors(index, placement, options_.exploreAll ? &out : nullptr);
        }
        if (options_.exploreAll) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
            edges_.push_back(std::move(out));
        }
        return cleared;
    }

    // `out`, when given, collects the nodes reached: the edges the measures walk.
    int32_t AddSuccessors(int32_t index, const Placement& placement, std::vector<int32_t>* out) {
        int32_t cleared = -1;
        FindSuccessors(placement);
        // The index's slots are far apart in memory: ask for all of them before looking any up.
        Reserve(nodes_.size() + successors_.size());
        for (Successor& next : successors_) {
            next.hash = HashOf(next.placement);
            __builtin_prefetch(&slots_[static_cast<size_t>(next.hash) & (slots_.size() - 1)]);
        }
        for (const Successor& next : successors_) {
            const int32_t reached = Add(next.placement, next.hash, index, next.block, next.cell);
            if (out) out->push_back(reached);
            if (cleared < 0 && IsCleared(puzzle_, next.placement)) cleared = reached;
        }
        return cleared;
    }

    struct Successor {
        Placement placement;
        uint8_t block = 0;
        uint8_t cell = 0;
        uint64_t hash = 0;
    };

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

    const Anchor& AnchorOf(size_t block, int cell) const {
        return anchors_[block * puzzle_.floor.size() + static_cast<size_t>(cell)];
    }

    // The placements one drag away, by block and then in reach order, into `successors_`.
    // Unless every placement is wanted, the first block that can leave ends the search of this
    // placement and is followed alone. Taking such an exit first never makes a solution
    // longer: another block is only ever in the way (of a drag or of an exit slide), so the
    // rest of any solution still works without it, minus that block's own drags.
    void FindSuccessors(const Placement& placement) {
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
                Successor next{placement, static_cast<uint8_t>(block), static_cast<uint8_t>(cell)};
                next.placement.cells[block] = leaves ? kGone : static_cast<uint8_t>(cell);
                if (Same(next.placement, placement)) continue;
                if (leaves && !options_.exploreAll) {
                    successors_.assign(1, next);
                    return;
                }
                successors_.push_back(next);
            }
        }
    }

    // The search gives up past its budget of placements expanded. The walk for the measures
    // keeps every placement it reaches and every drag between them, so there the budget counts
    // the placements reached, which bounds its memory too.
    bool OverBudget(size_t expanded) const {
        const auto counted = static_cast<int64_t>(options_.exploreAll ? nodes_.size() : expanded);
        return counted > options_.maxStates || static_cast<int64_t>(expanded) >= options_.maxStates;
    }

    void ReportProgress(int64_t expanded) const {
        if (!options_.progress || options_.progressEvery <= 0 || expanded == 0) return;
        if (expanded % options_.progressEvery == 0) options_.progress(expanded);
    }

    // The placement's node, added when it is new. The index is open-addressed and kept at most
    // half full; a slot holds the node's number plus one (0 for none) under the high half of
    // its hash, so a lookup reads a node only when that half matches.
    int32_t Add(const Placement& placement, int32_t parent, uint8_t block, uint8_t to) {
        Reserve(nodes_.size() + 1);
        return Add(placement, HashOf(placement), parent, block, to);
    }

    int32_t Add(const Placement& placement, uint64_t hash, int32_t parent, uint8_t block,
                uint8_t to) {
        const size_t mask = slots_.size() - 1;
        const uint64_t tag = hash & kTagBits;
        for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
            const uint64_t held = slots_[slot];
            if (held == 0) {
                const auto node = static_cast<int32_t>(nodes_.size());
                slots_[slot] = tag | (static_cast<uint64_t>(node) + 1);
                nodes_.push_back({placement, parent, block, to});
                return node;
            }
            if ((held & kTagBits) != tag) continue;
            const auto at = static_cast<int32_t>((held & ~kTagBits) - 1);
            if (Same(nodes_[static_cast<size_t>(at)].placement, placement)) return at;
        }
    }

    // Room in the index for `count` nodes, at most half full.
    void Reserve(size_t count) {
        if (count * 2 <= slots_.size()) return;
        size_t size = std::max<size_t>(1024, slots_.size());
        while (count * 2 > size) size *= 2;
        slots_.assign(size, 0);
        const size_t mask = size - 1;
        for (size_t node = 0; node < nodes_.size(); ++node) {
            const uint64_t hash = HashOf(nodes_[node].placement);
            size_t slot = static_cast<size_t>(hash) & mask;
            while (slots_[slot] != 0) slot = (slot + 1) & mask;
            slots_[slot] = (hash & kTagBits) | (static_cast<uint64_t>(node) + 1);
        }
    }

    static constexpr uint64_t kTagBits = 0xFFFF'FFFF'0000'0000ull;

    std::vector<Move> MovesTo(int32_t goal) const {
        std::vector<int32_t> chain;
        for (int32_t at = goal; nodes_[static_cast<size_t>(at)].parent >= 0;
             at = nodes_[static_cast<size_t>(at)].parent) {
            chain.push_back(at);
        }
        std::vector<Move> moves;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Node& node = nodes_[static_cast<size_t>(*it)];
            const Placement& before = nodes_[static_cast<size_t>(node.parent)].placement;
            const std::vector<int8_t> occupancy = Occupancy(puzzle_, before);
            Move move;
            move.block = node.block;
            move.from = before.cells[node.block];
            move.to = node.to;
            move.path = PathTo(Reachable(puzzle_, occupancy, move.block), move.to);
            const ReleaseOutcome outcome = ReleaseAt(puzzle_, occupancy, move.block, move.to);
            move.release = outcome.result;
            move.gate = outcome.gate;
            moves.push_back(std::move(move));
        }
        return moves;
    }

    // Dead ends: the placements from which no chain of drags reaches a cleared board, found by
    // walking the recorded edges backwards from the cleared placements.
    void Measure(Solution& solution, size_t expanded) const {
        const size_t count = nodes_.size();
        std::vector<std::vector<int32_t>> into(count);
        int64_t edgeCount = 0;
        for (size_t from = 0; from < edges_.size(); ++from) {
            for (int32_t to : edges_[from])
                into[static_cast<size_t>(to)].push_back(static_cast<int32_t>(from));
            edgeCount += static_cast<int64_t>(edges_[from].size());
        }
        std::vector<uint8_t> solvable(count, 0);
        std::vector<int32_t> queue;
        for (size_t i = 0; i < count; ++i) {
            if (IsCleared(puzzle_, nodes_[i].placement)) {
                solvable[i] = 1;
                queue.push_back(static_cast<int32_t>(i));
            }
        }
        for (size_t next = 0; next < queue.size(); ++next) {
            for (int32_t from : into[static_cast<size_t>(queue[next])]) {
                if (solvable[static_cast<size_t>(from)]) continue;
                solvable[static_cast<size_t>(from)] = 1;
                queue.push_back(from);
            }
        }
        solution.reachableStates = static_cast<int64_t>(count);
        solution.deadEndStates = static_cast<int64_t>(count - queue.size());
        // Cleared placements have no drags to make; they do not count as branch points.
        int64_t branchPoints = 0;
        for (size_t i = 0; i < expanded; ++i) {
            if (!IsCleared(puzzle_, nodes_[i].placement)) ++branchPoints;
        }
        solution.branching =
            branchPoints > 0 ? static_cast<double>(edgeCount) / static_cast<double>(branchPoints)
                             : 0;
    }

    const Puzzle& puzzle_;
    SolveOptions options_;
    Placement from_;
    std::vector<Node> nodes_;
    std::vector<int32_t> drags_;  // guided: by node, the fewest drags it was reached in so far
    std::vector<std::vector<int32_t>> edges_;  // by expanded node, the nodes one drag away
    std::vector<uint64_t> slots_;              // the open-addressed index of nodes_ by placement
    std::vector<Anchor> anchors_;              // by block, then anchor cell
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
