/*
 * Builds boards from small integer maps and checks what appears in the scene: edge pieces, floor
 * planes, gates, blocks, camera size and the first-level hint. Each test sets any flag or host
 * value first, calls Build with a level, then reads the board's containers and the children of the
 * parent transforms. Local helpers make ring-shaped maps and compare pieces in child order. Tests
 * that clear the board run one frame afterwards, before they build again or count what is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/Brick.h"
#include "board/Plane.h"
#include "board/support/BoardManagerFixture.h"
#include "platform/core/Format.h"
#include "platform/physics/BoxCollider2D.h"

namespace hg::test {
namespace {

using Type = Brick::BrickType;

// A W x H map: a ring of wall (-1) around floor (0).
Rows RingMap(int width, int height) {
    // The outer index is the row and the inner one the column. A 3 x 3 ring leaves one floor cell
    // and a 5 x 5 ring leaves nine; with either side below 3 there is no floor at all.
    Rows rows(static_cast<size_t>(height), std::vector<int32_t>(static_cast<size_t>(width), 0));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (r == 0 || c == 0 || r == height - 1 || c == width - 1) {
                rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = -1;
            }
        }
    }
    return rows;
}

// Brings an angle into one turn so that equal headings compare equal whichever way they were
// written. fmod keeps the sign of its input, so -90 stays -90 and needs the added 360 to become
// 270; likewise -270 becomes 90.
float Degrees360(float degrees) {
    const float turned = std::fmod(degrees, 360.0f);
    return turned < 0 ? turned + 360.0f : turned;
}

struct Piece {
    Type type;
    Vector2 position;
    float rotation;
};

// Compares by position in the child list, so the order in which pieces are laid is part of what is
// checked. The size check comes first because the loop indexes both lists together. A failed
// ASSERT leaves only this helper, and the calling test carries on.
void ExpectPieces(const Transform::ChildList& bricks, const std::vector<Piece>& expected) {
    ASSERT_EQ(bricks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(Format("piece {0}: {1}", i, expected[i].type));
        const Brick* brick = bricks[i]->GetComponent<Brick>();
        ASSERT_NE(brick, nullptr);
        EXPECT_EQ(brick->type, expected[i].type);
        EXPECT_NEAR(bricks[i]->position().x, expected[i].position.x, 1e-5);
        EXPECT_NEAR(bricks[i]->position().y, expected[i].position.y, 1e-5);
        EXPECT_NEAR(Degrees360(bricks[i]->rotation()), Degrees360(expected[i].rotation), 1e-3);
    }
}

class BoardManagerTest : public BoardManagerFixture {};

TEST_F(BoardManagerTest, WakingAsksForSixtyFramesAndTakesTheMainCamera) {
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_EQ(board->mainCamera.Get(), camera);
}

TEST_F(BoardManagerTest, CameraSizeIsTheLastSizingRuleThatHolds) {
    struct Case {
        int width;
        int height;
        float size;
    };
    // Height matters as well as width: 8 columns give 8, 8.5 and 9 as the rows grow from 9 to 10
    // to 12, and 9 x 12 gives 10. The short, wide boards 10 x 5 and 11 x 5 take their width.
    const Case cases[] = {{7, 9, 7},   {8, 9, 8},   {8, 10, 8.5f}, {8, 12, 9},
                          {9, 12, 10}, {10, 5, 10}, {11, 5, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("{0} x {1}", c.width, c.height));
        Build(LevelOf(RingMap(c.width, c.height)));
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
        board->ClearBoard();
        Frames(1);
    }
}

TEST_F(BoardManagerTest, RingOfCatalogueBricksAroundOneFloorCell) {
    Build(LevelOf(RingMap(3, 3)));

    // The map is centred on the origin and y falls as the row grows, so in a 3 x 3 map column 0 of
    // row 0 lies at (-1, 1). Pieces come row by row, skipping the floor cell in the middle.
    ExpectPieces(bricksParent->children(), {{Type::TopLeftCorner, {-1, 1}, 0},
                                            {Type::TopSide, {0, 1}, 0},
                                            {Type::TopRightCorner, {1, 1}, 0},
                                            {Type::LeftSide, {-1, 0}, 0},
                                            {Type::RightSide, {1, 0}, 0},
                                            {Type::BottomLeftCorner, {-1, -1}, 0},
                                            {Type::BottomSide, {0, -1}, 0},
                                            {Type::BottomRightCorner, {1, -1}, 0}});

    const std::vector<Plane*> planes = ComponentsUnder<Plane>(planesParent);
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0]->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(planes[0]->gridIndex, (Vector2Int{1, 1}));
    ASSERT_EQ(board->planeMap.size(), 1u);
    EXPECT_EQ(board->planeMap.at({1, 1}).Get(), planes[0]);

    ASSERT_EQ(board->gridPositions.size(), 3u);
    ASSERT_EQ(board->gridPositions[1].size(), 3u);
    EXPECT_EQ(board->gridPositions[1][1], Vector2(0, 0));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Rows may differ in length: a floor cell past the end of the first row is found by its
// index like any other, and a cell without floor has no plane.
TEST_F(BoardManagerTest, EveryFloorCellOfARaggedMapIsFoundByItsIndex) {
    Build(LevelOf({{-1, -1}, {-1, 0, 0, -1}, {-1, -1, -1, -1}}));
    const std::vector<Plane*> planes = ComponentsUnder<Plane>(planesParent);
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(board->planeMap.size(), 2u);
    EXPECT_EQ(board->planeMap.at({1, 1}).Get(), planes[0]);
    // The key is column first, then row: {2, 1} is the third cell of the second row, while the
    // first row has only two cells.
    EXPECT_EQ(board->planeMap.at({2, 1}).Get(), planes[1]);
    // Looking up a cell that has no plane must give an empty result, not throw, even for indices
    // outside the map.
    EXPECT_FALSE(board->planeMap.at({0, 1}));
    EXPECT_FALSE(board->planeMap.at({3, 1}));
    EXPECT_FALSE(board->planeMap.at({4, 1})) << "past every row";
    EXPECT_FALSE(board->planeMap.at({1, -1}));
    EXPECT_FALSE(board->planeMap.at({1, 3})) << "below the last row";
}

TEST_F(BoardManagerTest, SimpleModeLaysEveryEdgePieceAroundTheFloorCell) {
    board->useSimpleBrickGeneration = true;
    Build(LevelOf(RingMap(3, 3)));

    // Here the pieces belong to the floor cell, not to the wall cells: four corners first, then
    // top, bottom, left and right. Most sit half a cell from the floor's centre, but the top and
    // bottom sides sit a full cell away and the bottom corners at -0.55.
    ExpectPieces(bricksParent->children(), {{Type::TopLeftCorner, {-0.5f, 0.5f}, 0},
                                            {Type::TopRightCorner, {0.5f, 0.5f}, -90},
                                            {Type::BottomLeftCorner, {-0.5f, -0.55f}, -270},
                                            {Type::BottomRightCorner, {0.5f, -0.55f}, 180},
                                            {Type::TopSide, {0, 1}, 180},
                                            {Type::BottomSide, {0, -1}, 0},
                                            {Type::LeftSide, {-0.5f, 0}, 90},
                                            {Type::RightSide, {0.5f, 0}, -90}});
    EXPECT_EQ(ComponentsUnder<Plane>(planesParent).size(), 1u);
}

TEST_F(BoardManagerTest, SimpleModeCountsAGateAsWallAndTheMapEdgeAsNone) {
    board->useSimpleBrickGeneration = true;
    // One row: a left-wall gate, a floor cell, a wall. Above and below is off the map.
    Build(LevelOf({{1, 0, -1}}, {}, {},
                  {GateDef(ColorGateName::Gate1, 2, ColorBlockRotate::Rotate270)}));

    // The floor cell is at the origin. Its left neighbour is the gate and its right one a wall, so
    // both sides are laid; with nothing above or below there is no top, bottom or corner piece.
    ExpectPieces(bricksParent->children(),
                 {{Type::LeftSide, {-0.5f, 0}, 90}, {Type::RightSide, {0.5f, 0}, -90}});
    EXPECT_EQ(board->gates.size(), 1u);
}

// Inside the ring a wall stands on its cell as a piece of its own, and a hole is a piece too:
// both carry a collider over the cell, so a dragged block is stopped at either, and neither
// has floor under it. An empty cell of the ring itself (under a gate's opening) builds nothing.
TEST_F(BoardManagerTest, WallsAndHolesInsideTheRingAreSolidPiecesOfTheirOwn) {
    Rows map = RingMap(5, 5);
    map[2][3] = -1;
    map[2][1] = -2;
    // The same -2 that makes a hole inside the ring leaves this ring cell without a piece.
    map[0][2] = -2;
    Build(LevelOf(map));

    std::vector<Piece> inside;
    for (Transform* piece : bricksParent->children()) {
        const Type type = piece->GetComponent<Brick>()->type;
        if (type != Type::Inner && type != Type::Hole) continue;
        inside.push_back({type, piece->position().xy(), piece->rotation()});
        const auto* box = piece->GetComponent<BoxCollider2D>();
        ASSERT_NE(box, nullptr) << Format("{0} has no collider", type);
        EXPECT_EQ(box->size, Vector2(1, 1));
    }
    // Both cells are in row 2, so the hole in column 1 comes before the wall in column 3. Their x
    // positions are 1 - 2 = -1 and 3 - 2 = 1.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].type, Type::Hole);
    EXPECT_EQ(inside[0].position, Vector2(-1, 0));
    EXPECT_EQ(inside[1].type, Type::Inner);
    EXPECT_EQ(inside[1].position, Vector2(1, 0));
    // 16 ring cells, one of them empty.
    EXPECT_EQ(bricksParent->children().size(), 15u + 2u);
    // Nine cells lie inside a 5 x 5 ring, and the wall and the hole take two of them.
    EXPECT_EQ(ComponentsUnder<Plane>(planesParent).size(), 7u);
    // This table is indexed row first. The hole really stands at (-1, 0) and the wall at (1, 0),
    // so (0, 0) here shows that cells without floor keep a zero entry.
    EXPECT_EQ(board->gridPositions[2][1], Vector2(0, 0));
    EXPECT_EQ(board->gridPositions[2][3], Vector2(0, 0));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(BoardManagerTest, GatesAreListedInReadingOrder) {
    // Gate definitions numbered against reading order, so the list order is the map's.
    const Rows map = {
        {-1, 2, -1, 1, -1}, {-1, 0, 0, 0, -1}, {3, 0, 0, 0, -1}, {-1, -1, -1, -1, -1}};
    // A positive map number picks a gate definition counting from 1. The colours match those
    // numbers, so the expected colours 2, 1, 3 follow the map: two gates in the top row, then one
    // at the left of row 2.
    Build(LevelOf(map, {}, {},
                  {GateDef(ColorGateName::Gate1, 1, ColorBlockRotate::Rotate180),
                   GateDef(ColorGateName::Gate1, 2, ColorBlockRotate::Rotate180),
                   GateDef(ColorGateName::Gate1, 3, ColorBlockRotate::Rotate270)}));

    ASSERT_EQ(board->gateList.size(), 3u);
    EXPECT_EQ(board->gateList[0]->colorId, 2);
    EXPECT_EQ(board->gateList[1]->colorId, 1);
    EXPECT_EQ(board->gateList[2]->colorId, 3);
    EXPECT_EQ(board->gateList[2]->transform().position().xy(), Cell(0, 2, 5, 4));
    EXPECT_EQ(board->gates, board->gateList);
}

TEST_F(BoardManagerTest, OneBlockDefinitionInTwoCellsMakesTwoBlocks) {
    const Rows objects = {{0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}};
    // The object grid has the map's shape; 0 means no block and 1 picks the first block
    // definition, so both blocks share colour 4.
    Build(LevelOf(RingMap(5, 3), objects, {BlockDef(BlockGroupName::O1, 4)}));

    EXPECT_EQ(board->currentBlockCount, 2);
    const std::vector<Block*> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(PositionOf(*blocks[0]), Cell(1, 1, 5, 3));
    EXPECT_EQ(PositionOf(*blocks[1]), Cell(3, 1, 5, 3));
    EXPECT_EQ(blocks[1]->colorId, 4);
}

TEST_F(BoardManagerTest, ClearBoardEmptiesEverythingAndASecondClearChangesNothing) {
    const Rows map = {{-1, 1, -1}, {-1, 0, -1}, {-1, 0, -1}, {-1, -1, -1}};
    const Rows objects = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    Build(LevelOf(map, objects, {BlockDef(BlockGroupName::O1, 1)},
                  {GateDef(ColorGateName::Gate1, 1, ColorBlockRotate::Rotate180)}));
    // Confirms there is something to clear, so the zero counts below mean something.
    ASSERT_EQ(board->currentBlockCount, 1);

    // The second pass runs on a board that is already empty and must end in the same state.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        board->ClearBoard();
        Frames(1);
        EXPECT_EQ(board->currentBlockCount, 0);
        EXPECT_TRUE(board->gates.empty());
        EXPECT_TRUE(board->gateList.empty());
        EXPECT_TRUE(board->planeMap.empty());
        EXPECT_TRUE(board->gridPositions.empty());
        EXPECT_FALSE(board->isDragging);
        for (Transform* parent : {blocksParent, gatesParent, bricksParent, planesParent}) {
            EXPECT_EQ(parent->childCount(), 0);
        }
    }
    EXPECT_TRUE(board->levelData.has_value()) << "the record stays for the next build";
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(BoardManagerTest, BuildingWithoutALevelIsReported) {
    board->GenerateLevel();
    EXPECT_FALSE(Errors().empty());
    EXPECT_EQ(planesParent->childCount(), 0);
}

TEST_F(BoardManagerTest, FirstLevelShowsTheHintForFiveSecondsOnce) {
    // The level number has to be set before Build, since the hint is already expected to be
    // visible right after it.
    host.level = 1;
    Build(LevelOf(RingMap(3, 3)));
    EXPECT_TRUE(host.tutorialVisible);

    // The two runs, 4.9 and then 0.2 seconds, fall on either side of the five-second mark. The
    // preference is stored when the hint goes away, not when it appears.
    RunFor(4.9f);
    EXPECT_TRUE(host.tutorialVisible);
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("Tutorial"));
    RunFor(0.2f);
    EXPECT_FALSE(host.tutorialVisible);
    EXPECT_EQ(PreferenceStore::Instance().GetInt("Tutorial"), 1);

    board->ClearBoard();
    Build(LevelOf(RingMap(3, 3)));
    EXPECT_EQ(host.Count("Tutorial shown"), 1) << "the hint shows only until it has been seen";
}

TEST_F(BoardManagerTest, OtherLevelsShowNoHint) {
    host.level = 2;
    Build(LevelOf(RingMap(3, 3)));
    // Runs past five seconds so that a hint wrongly started would also have had time to store its
    // preference.
    RunFor(5.5f);
    EXPECT_EQ(host.Count("Tutorial shown"), 0);
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("Tutorial"));
}

}  // namespace
}  // namespace hg::test
