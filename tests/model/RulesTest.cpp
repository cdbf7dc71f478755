/*
 * Checks the board model from two sides: its shapes and gate strips against JSON templates on
 * disk, and its rules against small boards drawn as text. The rule tests share one route: Draw
 * turns a picture into level data, MakePuzzle builds a puzzle or an error, StartPlacement gives
 * the blocks' first cells, and Occupancy derives the filled cells from that placement. ReleaseAt,
 * ApplyDrag and Reachable are then asked about one block by its index. The build must be checked
 * before its data is dereferenced, since a refused level has none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/model/Rules.h"
#include "support/DrawnLevel.h"
#include "support/ReleaseCases.h"

namespace hg::model {
namespace {

namespace fs = std::filesystem;
using test::BlockOf;
using test::DragCase;
using test::Draw;
using test::Drawn;
using test::GateOf;
using test::HandMadeDrags;
using test::HandMadeReleases;
using test::ReleaseCase;

// A missing or empty file makes parse throw, so the test that asked for it fails instead of
// comparing against nothing.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The model's shapes are the block templates' cells: one collider per cell around the anchor.
TEST(ModelShapes, MatchTheBlockTemplates) {
    // The loop bounds stand for the enum sizes and the casts rely on values running from 0 without
    // gaps. A shape added to the enum goes unchecked until the 9 is raised.
    for (int name = 0; name < 9; ++name) {
        for (int rotate = 0; rotate < 4; ++rotate) {
            const auto shapeName = static_cast<BlockGroupName>(name);
            const auto rotation = static_cast<ColorBlockRotate>(rotate);
            const std::string key =
                std::string(EnumName(shapeName)) + "_" + std::string(EnumName(rotation));
            SCOPED_TRACE(key);
            const nlohmann::json block =
                ReadJson(fs::path(HG_TEST_ASSETS) / "templates" / "blocks" / (key + ".json"));
            const PlacedShape shape = PlaceShape(shapeName, rotation);
            std::vector<CellOffset> cells;
            for (const auto& component : block["components"]) {
                if (component["type"] == "Block") {
                    EXPECT_EQ(component["fields"]["width"], shape.width);
                    EXPECT_EQ(component["fields"]["height"], shape.height);
                } else if (component["type"] == "BoxCollider2D") {
                    // Template y grows upward while board rows grow downward, hence the minus on
                    // the second coordinate. An offset of (0.95, -1.05) rounds to 1 and -1 and
                    // becomes column 1, row 1.
                    const auto& offset = component["fields"]["offset"];
                    // Rounded, not truncated: a collider's centre moves off its cell's centre
                    // where it meets a neighbouring cell of the same block.
                    cells.push_back({static_cast<int>(std::lround(offset[0].get<double>())),
                                     -static_cast<int>(std::lround(offset[1].get<double>()))});
                }
            }
            // Vector equality also compares order, so PlaceShape must list its cells in the order
            // the template lists its colliders.
            EXPECT_EQ(cells, shape.cells);
        }
    }
}

// The gate strips are where the gate templates put their "Gate" colliders.
TEST(ModelGates, StripsMatchTheGateTemplates) {
    for (int name = 0; name < 3; ++name) {
        for (int rotate = 0; rotate < 4; ++rotate) {
            const auto gateName = static_cast<ColorGateName>(name);
            const auto rotation = static_cast<ColorBlockRotate>(rotate);
            const std::string key =
                std::string(EnumName(gateName)) + "_" + std::string(EnumName(rotation));
            SCOPED_TRACE(key);
            const nlohmann::json gate =
                ReadJson(fs::path(HG_TEST_ASSETS) / "templates" / "gates" / (key + ".json"));
            // An odd board puts the anchor cell (2, 2) at the origin.
            const Box box = GateStrip(rotation, 2, 2, GateLength(gateName), 5, 5);
            // Without this flag a template that has no child tagged "Gate" would pass with nothing
            // compared.
            bool found = false;
            for (const auto& child : gate["children"]) {
                if (child.value("tag", "") != "Gate") continue;
                const auto& fields = child["components"][0]["fields"];
                const float x = fields["offset"][0].get<float>();
                const float y = fields["offset"][1].get<float>();
                const float w = fields["size"][0].get<float>();
                const float h = fields["size"][1].get<float>();
                // The template stores a centre and a full size, the model stores edges, so half
                // the size is taken off each side. A centre of 1 with width 3 spans -0.5 to 2.5.
                // The tolerance absorbs float rounding.
                EXPECT_NEAR(box.minX, x - w / 2, 1e-4);
                EXPECT_NEAR(box.maxX, x + w / 2, 1e-4);
                EXPECT_NEAR(box.minY, y - h / 2, 1e-4);
                EXPECT_NEAR(box.maxY, y + h / 2, 1e-4);
                found = true;
            }
            EXPECT_TRUE(found);
        }
    }
}

using N = BlockGroupName;
using R = ColorBlockRotate;
using G = ColorGateName;

// What happens when block a is released where it stands.
TEST(ModelRules, ReleaseWhereItStands) {
    for (const ReleaseCase& c : HandMadeReleases()) {
        SCOPED_TRACE(c.what);
        const PuzzleBuild built = MakePuzzle(Draw(c.level));
        // ASSERT leaves the whole test, not just this round of the loop, so one level that fails
        // to build also skips the cases after it.
        ASSERT_TRUE(built.data) << built.error;
        const Puzzle& puzzle = *built.data;
        const Placement start = StartPlacement(puzzle);
        const ReleaseOutcome outcome =
            ReleaseAt(puzzle, Occupancy(puzzle, start), 0, puzzle.blocks[0].startCell);
        EXPECT_EQ(outcome.result, c.expected);
        // The gate is compared only for outcomes other than Rests; a resting block has no gate to
        // name.
        if (c.expected != Release::Rests) {
            EXPECT_EQ(outcome.gate, c.gate);
        }
    }
}

// A drag as a value: the block follows the path while it can and is let go where it stopped.
TEST(ModelRules, ADragEndsWhereTheBlockIsStoppedAndReleasesThere) {
    for (const DragCase& c : HandMadeDrags()) {
        SCOPED_TRACE(c.what);
        const PuzzleBuild built = MakePuzzle(Draw(c.level));
        ASSERT_TRUE(built.data) << built.error;
        const Puzzle& puzzle = *built.data;
        // The drag names block 0 and starts with no cells; the path's column and row pairs are
        // then turned into the cell indices the model works with.
        Drag drag{0, {}};
        for (const auto& [column, row] : c.path)
            drag.cells.push_back(puzzle.CellIndex(column, row));
        const Placement start = StartPlacement(puzzle);
        const DragOutcome outcome = ApplyDrag(puzzle, start, drag);
        EXPECT_EQ(outcome.releasedAt, puzzle.CellIndex(c.releasedAt.first, c.releasedAt.second));
        EXPECT_EQ(outcome.release.result, c.expected);
        // A placement holds one cell index per block, in block order, and kGone replaces the index
        // once the block has left.
        const uint8_t after = outcome.placement.cells[0];
        if (c.expected == Release::Leaves) {
            EXPECT_EQ(after, kGone);
        } else {
            EXPECT_EQ(after, outcome.releasedAt)
                << "it rests, or springs back, where it was let go";
        }
        // Starts at 1 because block 0 is the dragged one; a drag must leave the others where they
        // stood.
        for (size_t other = 1; other < puzzle.blocks.size(); ++other) {
            EXPECT_EQ(outcome.placement.cells[other], start.cells[other]);
        }
    }
}

// Two drags that cannot begin: one of a block already marked kGone, one of index 7 on a board with
// a single block. Both report -1 as the release cell rather than a cell index.
TEST(ModelRules, ADragOfABlockOffTheBoardChangesNothing) {
    const PuzzleBuild built = MakePuzzle(Draw(
        {{"#####", "#a..#", "#####"}, {}, {BlockOf(N::O1, R::None, 1, BlockGroupMoveType::None)}}));
    ASSERT_TRUE(built.data) << built.error;
    Placement gone = StartPlacement(*built.data);
    gone.cells[0] = kGone;
    const DragOutcome outcome = ApplyDrag(*built.data, gone, {0, {built.data->CellIndex(2, 1)}});
    EXPECT_EQ(outcome.placement, gone);
    EXPECT_EQ(outcome.releasedAt, -1);
    EXPECT_EQ(ApplyDrag(*built.data, gone, {7, {}}).releasedAt, -1) << "no such block";
}

// The quarter turns are clockwise on screen; each picture is the placed shape, anchor first
// in reading order.
TEST(ModelShapes, TurnClockwiseOnScreen) {
    struct Turned {
        BlockGroupName name;
        ColorBlockRotate rotate;
        std::vector<std::string> picture;
    };
    // The shapes are asymmetric where it matters: a turn in the wrong direction would swap the
    // Rotate90 and Rotate270 pictures of L4 and fail.
    const std::vector<Turned> cases = {
        {N::L4, R::None, {"X.", "X.", "XX"}},      {N::L4, R::Rotate90, {"XXX", "X.."}},
        {N::L4, R::Rotate180, {"XX", ".X", ".X"}}, {N::L4, R::Rotate270, {"..X", "XXX"}},
        {N::T4, R::Rotate90, {".X", "XX", ".X"}},  {N::V3, R::Rotate180, {"XX", ".X"}},
        {N::L4_Flip, R::Rotate90, {"X..", "XXX"}}, {N::I3, R::Rotate270, {"X", "X", "X"}},
    };
    for (const Turned& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.name)) + " " + std::string(EnumName(c.rotate)));
        std::vector<CellOffset> drawn;
        for (size_t row = 0; row < c.picture.size(); ++row) {
            for (size_t column = 0; column < c.picture[row].size(); ++column) {
                if (c.picture[row][column] == 'X') {
                    drawn.push_back({static_cast<int>(column), static_cast<int>(row)});
                }
            }
        }
        const PlacedShape shape = PlaceShape(c.name, c.rotate);
        EXPECT_EQ(shape.width, static_cast<int>(c.picture[0].size()));
        EXPECT_EQ(shape.height, static_cast<int>(c.picture.size()));
        std::vector<CellOffset> placed;
        // Shape cells are relative to the anchor, which need not be the box's top left corner, so
        // boxOrigin is subtracted to match the picture. For L4 at Rotate270 the anchor is the X at
        // column 2 of the top row, boxOrigin is (-2, 0), and the anchor's own offset (0, 0) lands
        // on (2, 0).
        for (const CellOffset& cell : shape.cells) {
            placed.push_back(
                {cell.column - shape.boxOrigin.column, cell.row - shape.boxOrigin.row});
        }
        EXPECT_EQ(placed, drawn);
    }
}

// The lower row is open floor, yet the pair never reaches it: built without a move type argument,
// it keeps to its row. At column 3 it would cover columns 3 and 4, and block b stands on 4.
TEST(ModelRules, DragsFollowTheAxisAndStopAtBlocks) {
    const PuzzleBuild built = MakePuzzle(
        Draw({{"#######", "#a..b.#", "#.....#", "#######"},
              {},
              {BlockOf(N::I2, R::None, 1), BlockOf(N::O1, R::None, 2, BlockGroupMoveType::None)}}));
    ASSERT_TRUE(built.data) << built.error;
    const Puzzle& p = *built.data;
    const std::vector<int8_t> occupancy = Occupancy(p, StartPlacement(p));
    // The pair slides right until the single block stops it: (1, 1) and (2, 1).
    EXPECT_EQ(Reachable(p, occupancy, 0).cells,
              (std::vector<int>{p.CellIndex(1, 1), p.CellIndex(2, 1)}));
    // The free block goes anywhere it fits, around the pair as well.
    const Reach free = Reachable(p, occupancy, 1);
    // The floor is 5 by 2, ten cells, less the two under the pair.
    EXPECT_EQ(free.cells.size(), 8u);
    EXPECT_EQ(PathTo(free, p.CellIndex(1, 2)).front(), p.CellIndex(4, 1));
    // The path includes its starting cell: from (4, 1) to (1, 2) is three steps across and one
    // down, so four moves and five cells.
    EXPECT_EQ(PathTo(free, p.CellIndex(1, 2)).size(), 5u);
}

// Inside the ring a wall and a hole are both cells a block neither enters nor stands on; the
// puzzle tells the hole apart for the board's picture, and a block drawn on either is refused.
TEST(ModelPuzzle, InnerWallsAndHolesAreSolidCellsOfTheBoard) {
    const PuzzleBuild built = MakePuzzle(
        Draw({{"######", "#a.#-#", "#....#", "######"}, {}, {BlockOf(N::O1, R::None, 1)}}));
    ASSERT_TRUE(built.data) << built.error;
    const Puzzle& p = *built.data;
    EXPECT_FALSE(p.IsFloor(3, 1));
    EXPECT_FALSE(p.IsHole(3, 1));
    EXPECT_FALSE(p.IsFloor(4, 1));
    EXPECT_TRUE(p.IsHole(4, 1));
    EXPECT_FALSE(p.IsHole(0, 1)) << "the ring is wall, never a hole";
    // This block keeps to its row as well, so the wall at column 3 is what ends its reach, and the
    // open row below adds no cells.
    EXPECT_EQ(Reachable(p, Occupancy(p, StartPlacement(p)), 0).cells,
              (std::vector<int>{p.CellIndex(1, 1), p.CellIndex(2, 1)}));

    for (const int32_t inner : {-1, -2}) {
        SCOPED_TRACE(inner);
        BoardData level =
            Draw({{"######", "#.a..#", "#....#", "######"}, {}, {BlockOf(N::O1, R::None, 1)}});
        // Written into the level data after drawing, because the picture has one character per
        // cell and the letter a already takes this one. The first index is the row, the second the
        // column.
        level.map.arrays[1].ints[2] = inner;
        const PuzzleBuild refused = MakePuzzle(level);
        EXPECT_FALSE(refused.data);
        EXPECT_NE(refused.error.find("which is not floor"), std::string::npos) << refused.error;
    }
}

TEST(ModelPuzzle, RefusesWhatTheGameWouldNotPlayAsAGrid) {
    // Each picture breaks one rule: a gap in the top ring, a hole in the right ring, and a gate
    // mark inside the board. The text is matched as part of the error, so rewording MakePuzzle's
    // messages means changing it here too.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"##.##", "#...#", "#####"}, "the wall ring has floor"},
        {{"#####", "#...-", "#####"}, "hole in the wall ring"},
        {{"#####", "#.1.#", "#####"}, "belongs in the top wall"},
    };
    for (const auto& [rows, message] : cases) {
        SCOPED_TRACE(message);
        const PuzzleBuild built = MakePuzzle(Draw({rows, {GateOf(G::Gate1, 1, R::Rotate180)}, {}}));
        EXPECT_FALSE(built.data);
        EXPECT_NE(built.error.find(message), std::string::npos) << built.error;
    }
}

}  // namespace
}  // namespace hg::model
