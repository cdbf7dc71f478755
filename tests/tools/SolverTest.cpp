#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <random>

#include "board/model/LevelFile.h"
#include "board/solver/Solver.h"
#include "support/ShippedLevelStride.h"
#include "tools/levelgen/LevelGenerator.h"

namespace hg::solver {
namespace {

using model::MakePuzzle;
using model::Placement;
using model::Puzzle;
using model::Release;

// The plain breadth-first search over real placements, with none of the solver's shortcuts:
// every drag of every block, no interchangeable blocks, nothing skipped.
struct Reference {
    bool complete = false;  // every reachable placement was visited within the cap
    bool clearable = false;
    int shortest = -1;
    int64_t reachable = 0;
    int64_t deadEnds = 0;  // from a walk back from the cleared placements
};

Reference PlainBreadthFirst(const Puzzle& puzzle, size_t cap) {
    Reference reference;
    std::map<std::array<uint8_t, model::kMaxBlocks>, int32_t> seen;
    std::vector<Placement> nodes{model::StartPlacement(puzzle)};
    std::vector<int> drags{0};
    std::vector<std::vector<int32_t>> into(1);
    seen[nodes[0].cells] = 0;
    for (size_t next = 0; next < nodes.size(); ++next) {
        if (nodes.size() > cap) return reference;
        const Placement at = nodes[next];
        if (model::IsCleared(puzzle, at)) {
            if (reference.shortest < 0) reference.shortest = drags[next];
            continue;
        }
        const std::vector<int8_t> occupancy = model::Occupancy(puzzle, at);
        for (size_t b = 0; b < puzzle.blocks.size(); ++b) {
            if (at.cells[b] == model::kGone) continue;
            const int block = static_cast<int>(b);
            for (const int cell : model::Reachable(puzzle, occupancy, block).cells) {
                Placement after = at;
                const bool leaves =
                    model::ReleaseAt(puzzle, occupancy, block, cell).result == Release::Leaves;
                after.cells[b] = leaves ? model::kGone : static_cast<uint8_t>(cell);
                if (after == at) continue;
                const auto [it, added] =
                    seen.try_emplace(after.cells, static_cast<int32_t>(nodes.size()));
                if (added) {
                    nodes.push_back(after);
                    drags.push_back(drags[next] + 1);
                    into.emplace_back();
                }
                into[static_cast<size_t>(it->second)].push_back(static_cast<int32_t>(next));
            }
        }
    }
    std::vector<uint8_t> clearable(nodes.size(), 0);
    std::vector<int32_t> queue;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (model::IsCleared(puzzle, nodes[i])) queue.push_back(static_cast<int32_t>(i));
    }
    for (const int32_t i : queue) clearable[static_cast<size_t>(i)] = 1;
    for (size_t next = 0; next < queue.size(); ++next) {
        for (const int32_t from : into[static_cast<size_t>(queue[next])]) {
            if (clearable[static_cast<size_t>(from)]) continue;
            clearable[static_cast<size_t>(from)] = 1;
            queue.push_back(from);
        }
    }
    reference.complete = true;
    reference.clearable = reference.shortest >= 0;
    reference.reachable = static_cast<int64_t>(nodes.size());
    reference.deadEnds = static_cast<int64_t>(nodes.size() - queue.size());
    return reference;
}

// A small random board: a few blocks of few kinds, so that interchangeable blocks (the same
// shape, turn, axis and colour) are common, and gates of their colours in random walls. None
// when the draw does not make a valid level.
std::optional<Puzzle> RandomLevel(std::mt19937& random) {
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const int width = 5 + below(3);
    const int height = 5 + below(2);
    BoardData level;
    level.map.arrays.assign(static_cast<size_t>(height),
                            MyArray{std::vector<int32_t>(static_cast<size_t>(width), -1)});
    level.objectMap.arrays.assign(static_cast<size_t>(height),
                                  MyArray{std::vector<int32_t>(static_cast<size_t>(width), 0)});
    for (int row = 1; row + 1 < height; ++row) {
        for (int column = 1; column + 1 < width; ++column) level.map.arrays[row].ints[column] = 0;
    }
    const BlockGroupName shapes[] = {BlockGroupName::O1, BlockGroupName::I2, BlockGroupName::I3,
                                     BlockGroupName::L4};
    const BlockGroupMoveType axes[] = {BlockGroupMoveType::Horizontal, BlockGroupMoveType::Vertical,
                                       BlockGroupMoveType::None};
    const int blocks = 2 + below(4);
    for (int i = 0; i < blocks; ++i) {
        ColorBlockGroup group;
        group.name = shapes[below(3 + (i == 0 ? 1 : 0))];
        group.colorBlockRotate =
            below(4) == 0 ? ColorBlockRotate::Rotate90 : ColorBlockRotate::None;
        group.colorId = 1 + below(2);
        group.colorBlockObject.moveType = axes[below(3)];
        // Often a twin of the block before.
        if (i > 0 && below(5) < 2) group = level.colorBlockGroups.back();
        level.colorBlockGroups.push_back(group);
        int32_t& at = level.objectMap.arrays[static_cast<size_t>(1 + below(height - 2))]
                          .ints[static_cast<size_t>(1 + below(width - 2))];
        if (at != 0) return std::nullopt;
        at = i + 1;
    }
    const int gates = 2 + below(3);
    for (int i = 0; i < gates; ++i) {
        ColorGate gate;
        gate.name = static_cast<ColorGateName>(below(3));
        gate.colorId = 1 + below(2);
        gate.colorBlockRotate = static_cast<ColorBlockRotate>(below(4));
        level.colorGates.push_back(gate);
        const bool alongRow = gate.colorBlockRotate == ColorBlockRotate::None ||
                              gate.colorBlockRotate == ColorBlockRotate::Rotate180;
        const int length = model::GateLength(gate.name);
        const int along = 1 + below((alongRow ? width : height) - 1 - length);
        int column = alongRow
                         ? along
                         : (gate.colorBlockRotate == ColorBlockRotate::Rotate90 ? width - 1 : 0);
        int row =
            alongRow ? (gate.colorBlockRotate == ColorBlockRotate::None ? height - 1 : 0) : along;
        for (int k = 0; k < length; ++k) {
            int32_t& cell =
                level.map.arrays[static_cast<size_t>(row)].ints[static_cast<size_t>(column)];
            if (cell != -1) return std::nullopt;
            cell = k == 0 ? i + 1 : -2;
            (alongRow ? column : row) += 1;
        }
    }
    model::PuzzleBuild built = MakePuzzle(level);
    if (!built.Ok()) return std::nullopt;
    return std::move(*built.data);
}

bool Interchangeable(const model::PuzzleBlock& a, const model::PuzzleBlock& b) {
    return a.name == b.name && a.rotate == b.rotate && a.axis == b.axis && a.colorId == b.colorId;
}

// The moves, played out in the model from the start, clear the board.
bool ClearsTheBoard(const Puzzle& puzzle, const std::vector<Move>& moves) {
    Placement played = model::StartPlacement(puzzle);
    for (const Move& move : moves) {
        played = model::ApplyDrag(puzzle, played, {move.block, move.path}).placement;
    }
    return model::IsCleared(puzzle, played);
}

// The solver's shortcuts (the first exit taken at once, interchangeable blocks keyed as one,
// the decision's bound, the dead ends read from the verdict) against the plain search, on
// random small boards: the same verdict, the same number of drags in every search, and
// solutions that clear the board when played.
TEST(Solver, AgreesWithThePlainSearchOnRandomBoards) {
    std::mt19937 random(2027);
    int compared = 0;
    int clearable = 0;
    int withTwins = 0;
    for (int draw = 0; draw < 3000 && compared < 300; ++draw) {
        const std::optional<Puzzle> puzzle = RandomLevel(random);
        if (!puzzle) continue;
        const Reference reference = PlainBreadthFirst(*puzzle, 3000);
        if (!reference.complete) continue;
        SCOPED_TRACE("draw " + std::to_string(draw));
        ++compared;
        clearable += reference.clearable ? 1 : 0;
        for (size_t a = 0; a < puzzle->blocks.size(); ++a) {
            for (size_t b = a + 1; b < puzzle->blocks.size(); ++b) {
                if (Interchangeable(puzzle->blocks[a], puzzle->blocks[b])) {
                    ++withTwins;
                    a = b = puzzle->blocks.size();
                }
            }
        }
        // A dead end is none or all of the reachable placements.
        EXPECT_EQ(reference.deadEnds, reference.clearable ? 0 : reference.reachable);
        const Solution wide = Solve(*puzzle);
        const Solution guided = Solve(*puzzle, {.guided = true});
        const Solution all = Solve(*puzzle, {.exploreAll = true});
        for (const Solution* solution : {&wide, &guided, &all}) {
            ASSERT_FALSE(solution->gaveUp);
            ASSERT_EQ(solution->solved, reference.clearable);
            EXPECT_EQ(solution->clearable, reference.clearable);
            if (!reference.clearable) continue;
            EXPECT_EQ(static_cast<int>(solution->moves.size()), reference.shortest);
            EXPECT_TRUE(ClearsTheBoard(*puzzle, solution->moves));
        }
        EXPECT_LE(all.reachableStates, reference.reachable);
        EXPECT_EQ(all.deadEndStates, reference.clearable ? 0 : all.reachableStates);
    }
    // The table holds boards of every sort: solvable ones, stuck ones, and ones with twins.
    EXPECT_GE(compared, 200);
    EXPECT_GE(clearable, 40);
    EXPECT_GE(compared - clearable, 40);
    EXPECT_GE(withTwins, 40);
}

TEST(Solver, FindsTheShortestOrderAndSaysWhenThereIsNone) {
    const LevelLoadResult notch = LoadLevelFile(HG_TEST_DATA "/levels/notch/level001.json");
    ASSERT_TRUE(notch.Ok()) << notch.error;
    const Solution solution = Solve(*MakePuzzle(*notch.data).data);
    ASSERT_TRUE(solution.solved);
    ASSERT_EQ(solution.moves.size(), 2u);
    EXPECT_EQ(solution.moves[0].block, 1) << "the block in the notch goes first";
    EXPECT_EQ(solution.moves[1].release, Release::Leaves);

    const LevelLoadResult stuck = LoadLevelFile(HG_TEST_DATA "/levels/tools/unsolvable.json");
    ASSERT_TRUE(stuck.Ok()) << stuck.error;
    const Solution none =
        Solve(*MakePuzzle(*stuck.data).data, {.maxStates = 1000, .exploreAll = true});
    EXPECT_FALSE(none.solved);
    EXPECT_FALSE(none.gaveUp);
    EXPECT_EQ(none.deadEndStates, none.reachableStates);
}

// Two boards of 9 x 9 floor cells and 11 blocks, as the generator draws them, that a search
// over every placement within the drags so far could not decide in far more placements than
// these: one that cannot be cleared, one whose shortest solution takes a single drag besides the
// blocks' exits.
TEST(Solver, DecidesBigBoardsWithinASmallBudget) {
    struct Case {
        const char* file;
        bool clearable;
        size_t drags;
    };
    for (const Case& board :
         {Case{"stuck_11_blocks.json", false, 0}, Case{"deep_11_blocks.json", true, 12}}) {
        SCOPED_TRACE(board.file);
        const LevelLoadResult level =
            LoadLevelFile(std::string(HG_TEST_DATA "/levels/tools/") + board.file);
        ASSERT_TRUE(level.Ok()) << level.error;
        const Puzzle puzzle = *MakePuzzle(*level.data).data;
        ASSERT_EQ(puzzle.blocks.size(), 11u);
        for (const bool guided : {false, true}) {
            const Solution solution = Solve(puzzle, {.maxStates = 20'000, .guided = guided});
            ASSERT_FALSE(solution.gaveUp);
            EXPECT_EQ(solution.solved, board.clearable);
            EXPECT_EQ(solution.clearable, board.clearable);
            EXPECT_EQ(solution.moves.size(), board.drags);
            if (board.clearable) {
                EXPECT_TRUE(ClearsTheBoard(puzzle, solution.moves));
            }
        }
    }
}

// The guided search the hint runs answers with as few drags as breadth first, from every
// shipped level's start and from positions a few random drags away, and says the same of a
// board with no way out.
TEST(Solver, TheGuidedSearchIsAsShortAsBreadthFirstFromAnyPlacement) {
    const auto files = ReadLevelIndex(HG_TEST_ASSETS "/levels/index.json");
    ASSERT_TRUE(files.Ok()) << files.error;
    for (size_t i = 0; i < files.data->size(); i += test::kShippedLevelStride) {
        const std::filesystem::path& file = (*files.data)[i];
        SCOPED_TRACE(file.string());
        // A walk of each level's own, the same in every build whichever levels it takes.
        std::mt19937 random(7 + static_cast<unsigned>(i));
        const LevelLoadResult level = LoadLevelFile(file.string());
        ASSERT_TRUE(level.Ok()) << level.error;
        const model::Puzzle puzzle = *MakePuzzle(*level.data).data;
        model::Placement placement = model::StartPlacement(puzzle);
        for (int drag = 0; drag < 3; ++drag) {
            const Solution wide = SolveFrom(puzzle, placement);
            const Solution guided = SolveFrom(puzzle, placement, {.guided = true});
            ASSERT_FALSE(wide.gaveUp);
            EXPECT_EQ(guided.solved, wide.solved);
            EXPECT_EQ(guided.moves.size(), wide.moves.size());
            EXPECT_LE(guided.statesSearched, wide.statesSearched);
            // Played out in the model, the guided solution clears the board.
            model::Placement played = placement;
            for (const Move& move : guided.moves) {
                played = model::ApplyDrag(puzzle, played, {move.block, move.path}).placement;
            }
            EXPECT_EQ(model::IsCleared(puzzle, played), guided.solved);
            // On to a random resting neighbour that keeps the board solvable within reach.
            const std::vector<model::Placement> next =
                levelgen::RestingNeighbours(puzzle, placement);
            if (next.empty()) break;
            placement = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(random)];
        }
    }
}

}  // namespace
}  // namespace hg::solver
