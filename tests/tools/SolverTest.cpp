/*
 * Holds the solver's model to the shipped templates and to small boards drawn in characters. The
 * first two tests compare shapes and gate strips with the JSON templates. The rule tests turn a
 * drawing into BoardData with Draw, build a Puzzle from it with MakePuzzle and ask what a release,
 * a drag or a malformed wall leads to. The last test runs whole searches on fixture levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/LevelFile.h"
#include "tools/solver/Rules.h"
#include "tools/solver/Solver.h"

namespace hg::solver {
namespace {

namespace fs = std::filesystem;

// A file that is missing or malformed makes parse throw, which gtest reports as a failure of the
// running test.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The solver's shapes are the block templates' cells: one collider per cell around the anchor.
TEST(SolverShapes, MatchTheBlockTemplates) {
    // The loops cast plain numbers to the enums, so the values must run from 0 without gaps: 9
    // shapes by 4 rotations make 36 templates. A shape added to the enum is tested only once this
    // bound is raised.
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
                    // Offsets count upwards and cell rows downwards, so y changes sign: an offset
                    // of (0.95, -1) becomes the cell {1, 1}, where truncation would give column 0.
                    const auto& offset = component["fields"]["offset"];
                    // Rounded, not truncated: a collider's centre moves off its cell's centre
                    // where it meets a neighbouring cell of the same block.
                    cells.push_back({static_cast<int>(std::lround(offset[0].get<double>())),
                                     -static_cast<int>(std::lround(offset[1].get<double>()))});
                }
            }
            // Vectors compare in order, so the colliders must stand in the template in the same
            // order as the cells in the solver's shape.
            EXPECT_EQ(cells, shape.cells);
        }
    }
}

// The gate strips are where the gate templates put their "Gate" colliders.
TEST(SolverGates, StripsMatchTheGateTemplates) {
    // Three gates by four rotations, with the same need for enum values without gaps as in the
    // shape test.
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
            // Guards against a template with no child tagged "Gate", for which the loop would
            // compare nothing and the test would pass.
            bool found = false;
            for (const auto& child : gate["children"]) {
                if (child.value("tag", "") != "Gate") continue;
                // The collider has to be the child's first component; its offset and size are read
                // from there.
                const auto& fields = child["components"][0]["fields"];
                const float x = fields["offset"][0].get<float>();
                const float y = fields["offset"][1].get<float>();
                const float w = fields["size"][0].get<float>();
                const float h = fields["size"][1].get<float>();
                // The template gives a centre and a size, the solver's box its edges: a centre of
                // 0.5 with a width of 2 runs from -0.5 to 1.5.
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

// A level drawn in characters, one string per row. '#' wall, '.' floor, '-' wall under a long
// gate's opening; a digit is a gate anchor (gates[digit - 1]); a letter stands on a floor cell
// and is the anchor of blocks[letter - 'a'].
struct Drawn {
    std::vector<std::string> rows;
    std::vector<ColorGate> gates;
    std::vector<ColorBlockGroup> blocks;
};

// Builds two grids of the same shape, one for walls and gates and one for block anchors. The row
// "#.a.#" gives the map -1 0 0 0 -1 and the objects 0 0 1 0 0, so a letter's own cell is floor.
// Objects count from 1 because 0 means no block there.
BoardData Draw(const Drawn& drawn) {
    BoardData data;
    data.limitTime = 60;
    for (const std::string& row : drawn.rows) {
        MyArray map, objects;
        for (char c : row) {
            int32_t value = 0;
            int32_t object = 0;
            // A character that none of these tests matches keeps 0 in both grids and so counts as
            // plain floor.
            if (c == '#') value = -1;
            if (c == '-') value = -2;
            if (c >= '1' && c <= '9') value = c - '0';
            if (c >= 'a' && c <= 'z') object = c - 'a' + 1;
            map.ints.push_back(value);
            objects.ints.push_back(object);
        }
        data.map.arrays.push_back(map);
        data.objectMap.arrays.push_back(objects);
    }
    data.colorGates = drawn.gates;
    data.colorBlockGroups = drawn.blocks;
    return data;
}

// The default keeps a block to the horizontal axis; BlockGroupMoveType::None leaves it free to go
// both ways, as the drag test shows.
ColorBlockGroup BlockOf(BlockGroupName name, ColorBlockRotate rotate, int32_t color,
                        BlockGroupMoveType move = BlockGroupMoveType::Horizontal) {
    ColorBlockGroup group;
    group.name = name;
    group.colorBlockRotate = rotate;
    group.colorId = color;
    group.colorBlockObject.moveType = move;
    return group;
}

// The rotation has to suit the wall the anchor is drawn in: these boards use Rotate180 for the top
// wall, None for the bottom and Rotate90 for the right.
ColorGate GateOf(ColorGateName name, int32_t color, ColorBlockRotate rotate) {
    return {name, color, rotate, {}};
}

using N = BlockGroupName;
using R = ColorBlockRotate;
using G = ColorGateName;

struct ReleaseCase {
    const char* what;
    Drawn level;
    Release expected;
    // Compared only when the block does not rest, so a case that expects Leaves or Bounces must
    // name its gate or fail against -1.
    int gate = -1;  // for Leaves and Bounces
};

// What happens when block a is released where it stands.
TEST(SolverRules, ReleaseWhereItStands) {
    // The block under test is always a, which is blocks[0]. An I2 covers its anchor and the cell
    // to the right: in "#.a.#" it fills columns 2 and 3, which is why "##1-#" above it is gate all
    // along and "##1##" only halfway.
    const std::vector<ReleaseCase> cases = {
        {"a pair under a gate of its colour as long as it leaves",
         {{"##1-#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Leaves,
         0},
        {"a pair under a shorter gate stays",
         {{"##1##", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate1, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a pair under a gate of another colour stays",
         {{"##1-#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate2, 4, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"two short gates of its colour side by side act as one",
         {{"##12#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate1, 3, R::Rotate180), GateOf(G::Gate1, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Leaves,
         0},
        {"side by side with a gate of another colour, the seam ray does not count",
         {{"##12#", "#.a.#", "#...#", "#####"},
          {GateOf(G::Gate1, 3, R::Rotate180), GateOf(G::Gate1, 4, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a pair one row below the wall does not reach the gate",
         {{"##1-#", "#...#", "#.a.#", "#####"},
          {GateOf(G::Gate2, 3, R::Rotate180)},
          {BlockOf(N::I2, R::None, 3)}},
         Release::Rests},
        {"a T pointing down is tested from its box: the notches need gate under them too",
         {{"#######", "#.....#", "#.a...#", "#.....#", "##1--##"},
          {GateOf(G::Gate3, 1, R::None)},
          {BlockOf(N::T4, R::None, 1)}},
         Release::Leaves,
         0},
        {"a block in the T's notch is met by the slide, which springs back",
         {{"#######", "#.....#", "#.a...#", "#.b...#", "##1--##"},
          {GateOf(G::Gate3, 1, R::None)},
          {BlockOf(N::T4, R::None, 1), BlockOf(N::O1, R::None, 2)}},
         Release::Bounces,
         0},
        {"a block two cells ahead of the L's foot, inside its box, is met too",
         {{"#1-###", "#ab..#", "#....#", "#....#", "######"},
          {GateOf(G::Gate2, 1, R::Rotate180)},
          {BlockOf(N::L4, R::None, 1), BlockOf(N::O1, R::None, 2)}},
         Release::Bounces,
         0},
        {"in a corner against two gates of its colour it leaves by the first in the list",
         {{"###1#", "#..a2", "#...#", "#####"},
          {GateOf(G::Gate1, 5, R::Rotate180), GateOf(G::Gate1, 5, R::Rotate90)},
          {BlockOf(N::O1, R::None, 5)}},
         Release::Leaves,
         0},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PuzzleBuild built = MakePuzzle(Draw(c.level));
        // Stops at a board MakePuzzle refuses, as the lines below dereference the puzzle.
        ASSERT_TRUE(built.data) << built.error;
        const Puzzle& puzzle = *built.data;
        const Placement start = StartPlacement(puzzle);
        // Nothing is dragged here: the occupancy is that of the start, and block 0 is let go on
        // its own start cell.
        const ReleaseOutcome outcome =
            ReleaseAt(puzzle, Occupancy(puzzle, start), 0, puzzle.blocks[0].startCell);
        EXPECT_EQ(outcome.result, c.expected);
        if (c.expected != Release::Rests) {
            EXPECT_EQ(outcome.gate, c.gate);
        }
    }
}

TEST(SolverRules, DragsFollowTheAxisAndStopAtBlocks) {
    // The floor is five cells by two. The pair I2 fills columns 1 and 2 of the upper row and the
    // single block stands in column 4.
    const PuzzleBuild built = MakePuzzle(
        Draw({{"#######", "#a..b.#", "#.....#", "#######"},
              {},
              {BlockOf(N::I2, R::None, 1), BlockOf(N::O1, R::None, 2, BlockGroupMoveType::None)}}));
    ASSERT_TRUE(built.data) << built.error;
    const Puzzle& p = *built.data;
    // Reachable lists anchor cells, not covered ones: with its anchor in column 2 the pair covers
    // 2 and 3 and touches the block in column 4.
    const std::vector<int8_t> occupancy = Occupancy(p, StartPlacement(p));
    // The pair slides right until the single block stops it: (1, 1) and (2, 1).
    EXPECT_EQ(Reachable(p, occupancy, 0).cells,
              (std::vector<int>{p.CellIndex(1, 1), p.CellIndex(2, 1)}));
    // The free block goes anywhere it fits, around the pair as well.
    const Reach free = Reachable(p, occupancy, 1);
    // Ten floor cells less the two under the pair leave eight, the block's own start among them.
    EXPECT_EQ(free.cells.size(), 8u);
    // A path starts with the cell the block stands on. From (4, 1) to (1, 2) takes three steps
    // left and one down, so it has five cells.
    EXPECT_EQ(PathTo(free, p.CellIndex(1, 2)).front(), p.CellIndex(4, 1));
    EXPECT_EQ(PathTo(free, p.CellIndex(1, 2)).size(), 5u);
}

TEST(SolverModel, RefusesWhatTheGameWouldNotPlayAsAGrid) {
    // Each message is matched as part of the error, so a board turned down for some other reason
    // fails the test. A drawn '-' needs a gate that opens over it; the third board has none there.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"#####", "#...#", "#.#.#", "#####"}, "inside the wall ring"},
        {{"##.##", "#...#", "#####"}, "the wall ring has floor"},
        {{"#####", "#...-", "#####"}, "hole in the wall ring"},
        {{"#####", "#.1.#", "#####"}, "belongs in the top wall"},
    };
    for (const auto& [rows, message] : cases) {
        SCOPED_TRACE(message);
        // Every board gets the same top-wall gate in its list, but only the last one draws its
        // anchor, inside the board instead of in the wall.
        const PuzzleBuild built = MakePuzzle(Draw({rows, {GateOf(G::Gate1, 1, R::Rotate180)}, {}}));
        EXPECT_FALSE(built.data);
        EXPECT_NE(built.error.find(message), std::string::npos) << built.error;
    }
}

TEST(Solver, FindsTheShortestOrderAndSaysWhenThereIsNone) {
    const LevelLoadResult notch = LoadLevelFile(HG_TEST_DATA "/levels/notch/level001.json");
    ASSERT_TRUE(notch.Ok()) << notch.error;
    // Tapping the T first costs a bounce and makes three drags, as in NotchReplay; the shortest
    // list has two, one for each block.
    const Solution solution = Solve(*MakePuzzle(*notch.data).data);
    ASSERT_TRUE(solution.solved);
    ASSERT_EQ(solution.moves.size(), 2u);
    EXPECT_EQ(solution.moves[0].block, 1) << "the block in the notch goes first";
    EXPECT_EQ(solution.moves[1].release, Release::Leaves);

    const LevelLoadResult stuck = LoadLevelFile(HG_TEST_DATA "/levels/tools/unsolvable.json");
    ASSERT_TRUE(stuck.Ok()) << stuck.error;
    const Solution none = Solve(*MakePuzzle(*stuck.data).data, {1000, true});
    EXPECT_FALSE(none.solved);
    // Unsolved alone could also mean that the search stopped early. With gaveUp false the solver
    // has looked at all there is, and every state it reached counts as a dead end.
    EXPECT_FALSE(none.gaveUp);
    EXPECT_EQ(none.deadEndStates, none.reachableStates);
}

}  // namespace
}  // namespace hg::solver
