#include "tools/solver/Solver.h"

#include <algorithm>
#include <unordered_map>

namespace hg::solver {

using namespace model;
namespace {

struct PlacementHash {
    size_t operator()(const Placement& placement) const {
        uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (uint8_t byte : placement.cells) hash = (hash ^ byte) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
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
    Search(const Puzzle& puzzle, const SolveOptions& options)
        : puzzle_(puzzle), options_(options) {}

    Solution Run() {
        Solution solution;
        Add(StartPlacement(puzzle_), -1, 0, 0);
        int32_t goal = IsCleared(puzzle_, nodes_[0].placement) ? 0 : -1;
        size_t next = 0;
        for (; next < nodes_.size(); ++next) {
            if (goal >= 0 && !options_.exploreAll) break;
            if (static_cast<int64_t>(next) >= options_.maxStates) {
                solution.gaveUp = true;
                break;
            }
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

  private:
    // Adds the placements one drag away; returns a cleared one when found.
    int32_t Expand(int32_t index) {
        const Placement placement = nodes_[static_cast<size_t>(index)].placement;
        std::vector<int32_t> out;
        int32_t cleared = -1;
        if (!IsCleared(puzzle_, placement)) cleared = AddSuccessors(index, placement, out);
        if (options_.exploreAll) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
            edges_.push_back(std::move(out));
        }
        return cleared;
    }

    int32_t AddSuccessors(int32_t index, const Placement& placement, std::vector<int32_t>& out) {
        int32_t cleared = -1;
        for (const Successor& next : Successors(placement)) {
            const int32_t reached = Add(next.placement, index, next.block, next.cell);
            out.push_back(reached);
            if (cleared < 0 && IsCleared(puzzle_, next.placement)) cleared = reached;
        }
        return cleared;
    }

    struct Successor {
        Placement placement;
        uint8_t block = 0;
        uint8_t cell = 0;
    };

    // The placements one drag away, by block and then in reach order. Unless every placement is
    // wanted, the first block that can leave ends the search of this placement and is followed
    // alone. Taking such an exit first never makes a solution longer: another block is only
    // ever in the way (of a drag or of an exit slide), so the rest of any solution still works
    // without it, minus that block's own drags.
    std::vector<Successor> Successors(const Placement& placement) const {
        const std::vector<int8_t> occupancy = Occupancy(puzzle_, placement);
        std::vector<Successor> found;
        for (size_t block = 0; block < puzzle_.blocks.size(); ++block) {
            if (placement.cells[block] == kGone) continue;
            const Reach reach = Reachable(puzzle_, occupancy, static_cast<int>(block));
            for (int cell : reach.cells) {
                const bool leaves =
                    ReleaseAt(puzzle_, occupancy, static_cast<int>(block), cell).result ==
                    Release::Leaves;
                Successor next{placement, static_cast<uint8_t>(block), static_cast<uint8_t>(cell)};
                next.placement.cells[block] = leaves ? kGone : static_cast<uint8_t>(cell);
                if (next.placement == placement) continue;
                if (leaves && !options_.exploreAll) return {next};
                found.push_back(next);
            }
        }
        return found;
    }

    // The placement's node, added when it is new.
    int32_t Add(const Placement& placement, int32_t parent, uint8_t block, uint8_t to) {
        auto [it, added] = index_.try_emplace(placement, static_cast<int32_t>(nodes_.size()));
        if (added) nodes_.push_back({placement, parent, block, to});
        return it->second;
    }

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
    std::vector<Node> nodes_;
    std::vector<std::vector<int32_t>> edges_;  // by expanded node, the nodes one drag away
    std::unordered_map<Placement, int32_t, PlacementHash> index_;
};

}  // namespace

Solution Solve(const Puzzle& puzzle, const SolveOptions& options) {
    return Search(puzzle, options).Run();
}

}  // namespace hg::solver
