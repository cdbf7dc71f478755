/*
 * Checks single blocks and the break effect, with no level built around them. Pieces come from the
 * factory through the shared fixture, and the expected shapes come from the level model, so
 * templates and model are held against each other. The ray tests place gates and blocks on an
 * imagined 7 x 6 board and ask a block whether its side may leave. The slide tests start the exit
 * move themselves and step time by frames, so their waits depend on the 0.25 s move and the 0.1 s
 * overlap interval. The effect tests read the live particles after each burst.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "board/Block.h"
#include "board/BlockBreakVfx.h"
#include "board/BoardManager.h"
#include "board/Gate.h"
#include "board/ObjectFactory.h"
#include "board/model/BlockShape.h"
#include "board/model/BoardGeometry.h"
#include "board/support/BoardPieces.h"
#include "board/support/FakeBoardHost.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace hg {
namespace {

using test::BoardPiecesTest;
using test::Cell;

// Tolerance per axis in world units, where a cell is one unit wide: it absorbs float rounding and
// nothing more.
constexpr float kNear = 1e-4f;

// Uses the non-fatal checks, so a wrong point is reported for both axes and the calling test goes
// on to its remaining points.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kNear) << what;
    EXPECT_NEAR(actual.y, expected.y, kNear) << what;
}

// ---- every block template against the shape table ----

using Cells = std::vector<std::pair<int, int>>;  // (column, row), rows growing downward

// The cells the level model gives the shape in that rotation, from its bounding box's top
// left, in reading order.
Cells ShapeCells(BlockGroupName name, ColorBlockRotate rotate) {
    // The model may place cells at offsets left of or above its origin. Subtracting the box origin
    // makes both indices start at 0: with a box origin of column -1, a cell at column -1 becomes
    // column 0. The width and height computed from these cells depend on that.
    const model::PlacedShape shape = model::PlaceShape(name, rotate);
    Cells cells;
    for (const model::CellOffset& cell : shape.cells) {
        cells.emplace_back(cell.column - shape.boxOrigin.column, cell.row - shape.boxOrigin.row);
    }
    return cells;
}

struct ShapeCase {
    BlockGroupName name;
    ColorBlockRotate rotate;
};

// Pairs 9 shapes with 4 rotations, 36 cases in all. The enum values are made by casting the loop
// counters, so the enumerators must stay numbered from 0 without gaps, and a tenth shape is not
// covered until the bound is raised.
std::vector<ShapeCase> AllShapes() {
    std::vector<ShapeCase> cases;
    for (int name = 0; name < 9; ++name) {
        for (int rotate = 0; rotate < 4; ++rotate) {
            cases.push_back(
                {static_cast<BlockGroupName>(name), static_cast<ColorBlockRotate>(rotate)});
        }
    }
    return cases;
}

class BlockTemplateTest : public BoardPiecesTest, public testing::WithParamInterface<ShapeCase> {};

// Derives size, covered cells and side points from the model's cells alone, then compares the
// block the factory made from its template with them. A shape changed on one side only, in the
// template or in the model, fails here.
TEST_P(BlockTemplateTest, MatchesItsShapeOnTheGrid) {
    const auto [name, rotate] = GetParam();
    const Cells cells = ShapeCells(name, rotate);
    // The cells are zero-based, so the extent is the largest index plus one: a rightmost column of
    // 2 gives a width of 3.
    int width = 0, height = 0;
    for (auto [c, r] : cells) {
        width = std::max(width, c + 1);
        height = std::max(height, r + 1);
    }
    // An anchor away from the origin keeps world and local coordinates apart, so a point left in
    // local space cannot pass by accident.
    const Vector2 anchor{2, -1};
    Block* block = MakeBlock(name, rotate, BlockGroupMoveType::None, 1, anchor);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->width, width);
    EXPECT_EQ(block->height, height);

    // The root is the anchor cell, the first covered cell in reading order.
    const int anchorC = cells.front().first;
    const int anchorR = cells.front().second;
    // Turns cell units into world units relative to the anchor cell. Rows grow downward while
    // world y grows upward, hence the minus: with cell (0, 0) as the anchor, cell (1, 1) lies at
    // (3, -2).
    auto worldOf = [&](float c, float r) {
        return Vector2{anchor.x + (c - static_cast<float>(anchorC)),
                       anchor.y - (r - static_cast<float>(anchorR))};
    };
    const std::vector<BoxCollider2D*> colliders =
        block->gameObject().GetComponents<BoxCollider2D>();
    ASSERT_EQ(colliders.size(), cells.size());
    // A press anywhere on the drawn cells picks the block, seams between its cells included;
    // only a strip of the block inset along the block's outer edge is left free. Points are
    // in cell units, rows growing downward.
    const auto covered = [&](int c, int r) {
        return std::find(cells.begin(), cells.end(), std::pair(c, r)) != cells.end();
    };
    const auto onBlock = [&](float x, float y) {
        for (const auto& cell : cells) {
            const int c = cell.first, r = cell.second;  // a lambda may not capture a binding
            // Distance from the cell's middle to its pickable edge in one direction: the full half
            // cell towards a covered neighbour, so that no gap opens at the seam, and the inset
            // less towards an open side. Only the four direct neighbours are consulted.
            const auto reach = [&](int dc, int dr) {
                return covered(c + dc, r + dr) ? 0.5f : 0.5f - kBlockInset;
            };
            const float cx = static_cast<float>(c), cy = static_cast<float>(r);
            if (x >= cx - reach(-1, 0) && x <= cx + reach(1, 0) && y >= cy - reach(0, -1) &&
                y <= cy + reach(0, 1)) {
                return true;
            }
        }
        return false;
    };
    // Offsets within a cell, bunched near the edges where the inset decides the answer. The two
    // ends lie exactly on the cell's border, so a seam is probed from both of its cells. Each cell
    // gets 9 x 9 points.
    const float across[] = {-0.5f, -0.49f, -0.47f, -0.25f, 0, 0.25f, 0.47f, 0.49f, 0.5f};
    for (auto [c, r] : cells) {
        for (float u : across) {
            for (float v : across) {
                const float x = static_cast<float>(c) + u, y = static_cast<float>(r) + v;
                const BoxCollider2D* hit = Physics2D::OverlapPoint(worldOf(x, y));
                // Finding nothing and finding another object both count as a miss, so a point in
                // the inset strip must not pick this block.
                const bool picked = hit && &hit->gameObject() == &block->gameObject();
                EXPECT_EQ(picked, onBlock(x, y))
                    << "cell (" << c << ", " << r << ") at (" << u << ", " << v << ")";
            }
        }
    }

    ASSERT_TRUE(block->centerPoint);
    // Cell coordinates name the middles of cells, so the centre of a three-wide block is column 1,
    // that is (3 - 1) / 2. The side points lie half the full size from there, 1.5 units for the
    // same block, which puts them on the outer edge of the cell box and not on the inset
    // colliders.
    const Vector2 centre = worldOf((width - 1) * 0.5f, (height - 1) * 0.5f);
    ExpectNear(block->centerPoint->position().xy(), centre, "centre");
    const float w = width * 0.5f, h = height * 0.5f;
    ExpectNear(block->CenterLeftPoint()->position().xy(), centre - Vector2{w, 0}, "left");
    ExpectNear(block->CenterRightPoint()->position().xy(), centre + Vector2{w, 0}, "right");
    ExpectNear(block->CenterTopPoint()->position().xy(), centre + Vector2{0, h}, "top");
    ExpectNear(block->CenterBottomPoint()->position().xy(), centre - Vector2{0, h}, "bottom");
    // The side points hang on the block's root, not on its centre object.
    EXPECT_EQ(block->CenterLeftPoint()->parent(), &block->transform());
    EXPECT_EQ(block->CenterLeftPoint()->gameObject().name(), "CenterLeft");
    EXPECT_EQ(block->CenterBottomPoint()->gameObject().name(), "CenterBottom");

    EXPECT_EQ(block->gameObject().tag(), "Block");
    EXPECT_EQ(block->gameObject().layer(), 0);
    ASSERT_TRUE(block->rb);
    EXPECT_EQ(block->rb->bodyType, RigidbodyType2D::Static);
    EXPECT_EQ(block->rb->gravityScale, 0);
    EXPECT_TRUE(block->rb->freezeRotation);
    for (SpriteRenderer* sprite : block->gameObject().GetComponentsInChildren<SpriteRenderer>()) {
        EXPECT_EQ(sprite->maskInteraction, SpriteMaskInteraction::VisibleOutsideMask)
            << sprite->gameObject().name();
    }
    EXPECT_TRUE(block->transform().Find("HorizontalArrow"));
    EXPECT_TRUE(block->transform().Find("VerticalArrow"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, BlockTemplateTest, testing::ValuesIn(AllShapes()),
                         [](const testing::TestParamInfo<ShapeCase>& param) {
                             // The test framework accepts only letters, digits and underscores
                             // here and needs each name to be unique. Shape and rotation together
                             // give that, as in I3_Rotate90.
                             return std::string(EnumName(param.param.name)) + "_" +
                                    std::string(EnumName(param.param.rotate));
                         });

// ---- creation without a centre ----

using BlockTest = BoardPiecesTest;

TEST_F(BlockTest, ATemplateWithoutCenterIsLoggedAndKeepsItsSidePointsOnTheRoot) {
    auto blocks = std::make_shared<BlockConfigSO>();
    BlockConfigSO::BlockTemplateConfig entry;
    // The template has a Block component and no children at all, so there is no centre object to
    // find.
    entry.template_ = TemplateFromJson({{"name", "Hollow"}, {"components", {{{"type", "Block"}}}}});
    blocks->blockConfigs.push_back(entry);
    Factory().blockConfig = blocks;
    Block* block =
        MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, BlockGroupMoveType::None, 1, {3, 4});
    ASSERT_NE(block, nullptr);
    // Compares the whole list, so a second error would fail the test as well as a missing one.
    EXPECT_EQ(Errors(), std::vector<std::string>{"E Block Hollow is missing Center object!"});
    EXPECT_FALSE(block->centerPoint);
    ASSERT_TRUE(block->CenterTopPoint());
    // With no centre to measure from, the side point falls on the root, which stands at the
    // requested (3, 4).
    ExpectNear(block->CenterTopPoint()->position().xy(), {3, 4}, "top point");
}

// ---- arrows and move axis ----

struct ArrowCase {
    // The axis as the level data gives it, before the block's rotation is applied.
    BlockGroupMoveType moveType;
    ColorBlockRotate rotate;
    bool horizontalShown;
    bool verticalShown;
    // The axis expected in the block's moveType after creation, with the rotation taken into
    // account.
    BlockGroupMoveType worldAxis;
};

class BlockArrowTest : public BoardPiecesTest, public testing::WithParamInterface<ArrowCase> {};

// Two things depend on the move type in different ways. The arrow shown follows the axis as given,
// whatever the rotation, while the stored moveType is the axis after the turn. A Horizontal block
// at Rotate90 therefore shows HorizontalArrow and holds Vertical.
TEST_P(BlockArrowTest, ShowsTheTemplateArrowThenTurnsTheAxis) {
    const ArrowCase c = GetParam();
    Block* block = MakeBlock(BlockGroupName::I2, c.rotate, c.moveType, 1, {0, 0});
    ASSERT_NE(block, nullptr);
    const GameObject& horizontal = block->transform().Find("HorizontalArrow")->gameObject();
    const GameObject& vertical = block->transform().Find("VerticalArrow")->gameObject();
    EXPECT_EQ(horizontal.activeSelf(), c.horizontalShown);
    EXPECT_EQ(vertical.activeSelf(), c.verticalShown);
    EXPECT_EQ(block->moveType, c.worldAxis);
}

constexpr auto kNone = BlockGroupMoveType::None;
// Also the move type of most blocks in the ray and slide tests below, where the axis does not
// matter to the outcome.
constexpr auto kH = BlockGroupMoveType::Horizontal;
constexpr auto kV = BlockGroupMoveType::Vertical;

// Every move type in every rotation, 12 rows. A quarter turn (90 or 270) swaps the two axes, a
// half turn leaves them as they were.
INSTANTIATE_TEST_SUITE_P(
    MoveTypesAndRotations, BlockArrowTest,
    testing::Values(
        // None keeps the template's arrows (both shown) and stays None in every rotation.
        ArrowCase{kNone, ColorBlockRotate::None, true, true, kNone},
        ArrowCase{kNone, ColorBlockRotate::Rotate90, true, true, kNone},
        ArrowCase{kNone, ColorBlockRotate::Rotate180, true, true, kNone},
        ArrowCase{kNone, ColorBlockRotate::Rotate270, true, true, kNone},
        ArrowCase{kH, ColorBlockRotate::None, true, false, kH},
        ArrowCase{kH, ColorBlockRotate::Rotate90, true, false, kV},
        ArrowCase{kH, ColorBlockRotate::Rotate180, true, false, kH},
        ArrowCase{kH, ColorBlockRotate::Rotate270, true, false, kV},
        ArrowCase{kV, ColorBlockRotate::None, false, true, kV},
        ArrowCase{kV, ColorBlockRotate::Rotate90, false, true, kH},
        ArrowCase{kV, ColorBlockRotate::Rotate180, false, true, kV},
        ArrowCase{kV, ColorBlockRotate::Rotate270, false, true, kH}));

TEST_F(BlockTest, ShowDraggingTogglesTheMarker) {
    Block* block = MakeBlock(BlockGroupName::O4, ColorBlockRotate::None, kH, 1, {0, 0});
    ASSERT_TRUE(block && block->draggingObj);
    EXPECT_FALSE(block->draggingObj->activeSelf());
    block->ShowDragging(true);
    EXPECT_TRUE(block->draggingObj->activeSelf());
    block->ShowDragging(false);
    EXPECT_FALSE(block->draggingObj->activeSelf());

    // The frame lets the destruction take effect, so the block's reference is empty at the next
    // call. No check follows it: the test passes by getting through that call.
    Destroy(block->draggingObj.Get());
    Frames(1);
    block->ShowDragging(true);  // no marker: nothing happens
}

// ---- the three-ray test ----

// A 7 x 6 board: walls in row 0 and 5 and columns 0 and 6. The gates and blocks below use
// the real templates at the cells the board builder would give them.
constexpr int kW = 7;
constexpr int kBoardH = 6;
Vector2 At(int column, int row) {
    return Cell(column, row, kW, kBoardH);
}

// Puts gates in the wall row 0 and blocks in row 1 right below, so a block's top side faces the
// gate openings. A piece's column is its leftmost cell: a Gate3 or an I3 at column 2 covers
// columns 2 to 4.
class BlockRayTest : public BoardPiecesTest {
  protected:
    // The tests need only two colour ids that differ and that the colour catalogue knows.
    static constexpr int kRed = 1;
    static constexpr int kBlue = 2;

    Gate* TopGate(ColorGateName name, int column, int colorId = kRed) {
        return MakeGate(name, ColorBlockRotate::Rotate180, colorId, At(column, 0));
    }
    // An I3 (or I2) lying under the top wall, its cells starting at `column`.
    Block* TopBlock(BlockGroupName name, int column) {
        return MakeBlock(name, ColorBlockRotate::None, kH, kRed, At(column, 1));
    }
    // A gate-tagged strip on the gate layer under an object that carries no Gate, where a
    // one-cell top gate's opening would be.
    void FakeTopStrip(int column) {
        GameObject* root = GameObject::Create("NotAGate");
        root->transform().SetPosition(At(column, 0));
        GameObject* strip = GameObject::Create("Opening", &root->transform());
        strip->transform().localPosition = {};
        // Tag and layer are those of a real opening, so a ray does hit this strip. What it lacks
        // is the Gate component, which leaves that as the sole reason to refuse it.
        strip->SetTag("Gate");
        strip->SetLayer(Gate::OpeningLayer());
        BoxCollider2D* box = strip->AddComponent<BoxCollider2D>();
        // The strip lies 0.39 below the cell's middle and is 0.18 high, so it spans 0.30 to 0.48
        // below it, just inside the cell's lower edge. Its width of 1.04 reaches 0.02 into each
        // neighbouring cell, which leaves no gap between adjacent openings.
        box->size = {1.04f, 0.18f};
        box->offset = {0, -0.39f};
    }
};

TEST_F(BlockRayTest, AGateOfItsColourAcrossTheWholeSidePasses) {
    Gate* gate = TopGate(ColorGateName::Gate3, 2);
    Block* block = TopBlock(BlockGroupName::I3, 2);
    ASSERT_TRUE(gate && block);
    // Gate and block both cover columns 2 to 4, so all three rays meet the same gate. The second
    // call asks the more general question, which has to agree with the rays.
    EXPECT_TRUE(block->CanBeAbsorbedByRaycast(*gate));
    EXPECT_TRUE(block->CanBeAbsorbedByGate(*gate));
}

TEST_F(BlockRayTest, AShorterGatePassesTheMiddleRayOnly) {
    // Column 3 is the middle column of the I3 at 2 to 4, so the outer two rays find wall.
    Gate* gate = TopGate(ColorGateName::Gate1, 3);
    Block* block = TopBlock(BlockGroupName::I3, 2);
    ASSERT_TRUE(gate && block);
    EXPECT_FALSE(block->CanBeAbsorbedByRaycast(*gate));

    // Gates now cover columns 3 to 5: the right ray passes too, the left one still does not.
    ASSERT_TRUE(TopGate(ColorGateName::Gate2, 4));
    EXPECT_FALSE(block->CanBeAbsorbedByRaycast(*gate)) << "column 2 is still open";
}

TEST_F(BlockRayTest, AGateOfAnotherColourFails) {
    // Same place and length as in the passing case, so colour alone makes the difference.
    Gate* gate = TopGate(ColorGateName::Gate3, 2, kBlue);
    Block* block = TopBlock(BlockGroupName::I3, 2);
    ASSERT_TRUE(gate && block);
    EXPECT_FALSE(block->CanBeAbsorbedByRaycast(*gate));
}

TEST_F(BlockRayTest, AdjacentGatesOfItsColourPassTogether) {
    struct Case {
        BlockGroupName block;
        std::vector<std::pair<ColorGateName, int>> gates;  // name, anchor column
    };
    for (const Case& c : {
             Case{BlockGroupName::I3, {{ColorGateName::Gate1, 2}, {ColorGateName::Gate2, 3}}},
             Case{
                 BlockGroupName::I3,
                 {{ColorGateName::Gate1, 2}, {ColorGateName::Gate1, 3}, {ColorGateName::Gate1, 4}}},
             // An even side puts the middle ray exactly on the seam of the two gates.
             Case{BlockGroupName::I2, {{ColorGateName::Gate1, 2}, {ColorGateName::Gate1, 3}}},
         }) {
        // Pieces of the previous case would otherwise stay under the rays and could let a wrong
        // result pass.
        ClearScene();
        std::vector<Gate*> gates;
        for (auto [name, column] : c.gates) gates.push_back(TopGate(name, column));
        Block* block = TopBlock(c.block, 2);
        ASSERT_TRUE(block);
        // Each gate in the row is asked in turn, because the answer must not depend on which of
        // them the caller happens to try.
        for (Gate* gate : gates) {
            EXPECT_TRUE(block->CanBeAbsorbedByRaycast(*gate))
                << EnumName(c.block) << " with " << c.gates.size() << " gates";
        }
    }
}

TEST_F(BlockRayTest, ANeighbourOfAnotherColourSpoilsTheSeam) {
    TopGate(ColorGateName::Gate1, 2);
    // The I2 spans columns 2 and 3, so its left end faces red and its right end blue. The side
    // fails whichever of the two gates the ray on the seam meets.
    Gate* blue = TopGate(ColorGateName::Gate1, 3, kBlue);
    Block* block = TopBlock(BlockGroupName::I2, 2);
    ASSERT_TRUE(blue && block);
    EXPECT_FALSE(block->CanBeAbsorbedByRaycast(*blue));
}

TEST_F(BlockRayTest, AGateColliderWithoutAGateDoesNotCount) {
    Gate* gate = TopGate(ColorGateName::Gate2, 2);
    // The real gate covers columns 2 and 3, and the strip fills column 4. Were any collider with
    // the gate tag enough, the whole side would count as covered.
    FakeTopStrip(4);
    Block* block = TopBlock(BlockGroupName::I3, 2);
    ASSERT_TRUE(gate && block);
    EXPECT_FALSE(block->CanBeAbsorbedByRaycast(*gate));
}

TEST_F(BlockRayTest, TheGateOnlyChoosesTheSideToTest) {
    MakeGate(ColorGateName::Gate3, ColorBlockRotate::Rotate180, kRed, At(2, 0));
    // Any gate of orientation Rotate180 selects the top side, wherever it is and whatever its
    // colour.
    Gate* elsewhere = MakeGate(ColorGateName::Gate1, ColorBlockRotate::Rotate180, kBlue, At(5, 5));
    // This gate has the block's colour and columns, but it stands in row 5 while the block lies in
    // row 1. Rows 2 to 4 are between them, so the rays from the bottom side must not reach that
    // far.
    Gate* bottom = MakeGate(ColorGateName::Gate3, ColorBlockRotate::None, kRed, At(2, 5));
    Block* block = TopBlock(BlockGroupName::I3, 2);
    ASSERT_TRUE(elsewhere && bottom && block);
    EXPECT_TRUE(block->CanBeAbsorbedByRaycast(*elsewhere));
    EXPECT_FALSE(block->CanBeAbsorbedByRaycast(*bottom)) << "its bottom side faces the floor";
}

TEST_F(BlockRayTest, EveryWallSideTestsTheBlockSideFacingIt) {
    struct Case {
        ColorBlockRotate gateRotate;
        Vector2Int gateAnchor;
        ColorBlockRotate blockRotate;  // I3 lying along that wall
        Vector2Int blockAnchor;
    };
    // One row per wall: bottom, top, right, left. The block is turned to lie along its wall in the
    // cells next to the gate, for example in column 5 for the right wall at column 6.
    const Case cases[] = {
        {ColorBlockRotate::None, {2, 5}, ColorBlockRotate::None, {2, 4}},
        {ColorBlockRotate::Rotate180, {2, 0}, ColorBlockRotate::None, {2, 1}},
        {ColorBlockRotate::Rotate90, {6, 1}, ColorBlockRotate::Rotate90, {5, 1}},
        {ColorBlockRotate::Rotate270, {0, 1}, ColorBlockRotate::Rotate90, {1, 1}},
    };
    for (const Case& c : cases) {
        // The three-cell gate covers the block's side exactly and must pass. The two-cell gate at
        // the same anchor leaves the third cell closed and must fail, which shows that the side
        // facing that wall was the one tested.
        for (ColorGateName length : {ColorGateName::Gate3, ColorGateName::Gate2}) {
            ClearScene();
            Gate* gate = MakeGate(length, c.gateRotate, kRed, At(c.gateAnchor.x, c.gateAnchor.y));
            Block* block = MakeBlock(BlockGroupName::I3, c.blockRotate, kH, kRed,
                                     At(c.blockAnchor.x, c.blockAnchor.y));
            ASSERT_TRUE(gate && block);
            EXPECT_EQ(block->CanBeAbsorbedByRaycast(*gate), length == ColorGateName::Gate3)
                << EnumName(c.gateRotate) << " " << EnumName(length);
        }
    }
}

TEST_F(BlockRayTest, TheFirstTwoRaysUseTheBoardsGateMask) {
    Gate* gate = TopGate(ColorGateName::Gate3, 2);
    Block* block = TopBlock(BlockGroupName::I3, 2);
    ASSERT_TRUE(gate && block);
    EXPECT_TRUE(block->CanBeAbsorbedByRaycast(*gate, Gate::OpeningLayerMask()));
    // A mask of 0 selects no layer, so the rays that use it hit nothing and a gate that fits is
    // refused.
    EXPECT_FALSE(block->CanBeAbsorbedByRaycast(*gate, 0));
}

TEST_F(BlockRayTest, ConvertToGateDirectionNamesTheSideARotationFaces) {
    EXPECT_EQ(Block::ConvertToGateDirection(ColorBlockRotate::None), GateDirection::Bottom);
    EXPECT_EQ(Block::ConvertToGateDirection(ColorBlockRotate::Rotate90), GateDirection::Right);
    EXPECT_EQ(Block::ConvertToGateDirection(ColorBlockRotate::Rotate180), GateDirection::Top);
    EXPECT_EQ(Block::ConvertToGateDirection(ColorBlockRotate::Rotate270), GateDirection::Left);
    // A value outside the four rotations falls back to Top.
    EXPECT_EQ(Block::ConvertToGateDirection(static_cast<ColorBlockRotate>(9)), GateDirection::Top);
}

// ---- the watch while sliding out ----

class BlockSlideTest : public BoardPiecesTest {
  protected:
    // Starts the exit slide as the board does: spring-back point, watch, then a 2-unit
    // move to the right in 0.25 s whose completion removes the block.
    void StartSlide(Block& block) {
        // The position is read before the move starts. It is both the base of the slide's target
        // and the place the block must return to when the slide is cancelled.
        const Vector3 home = block.transform().position();
        block.SetLastSnapPosition(home);
        block.StartMovingToGate();
        // The completion may run after the block is gone, so it holds a checked reference instead
        // of a raw pointer.
        Ref<Block> ref = &block;
        DOMove(block.transform(), home + Vector3{2, 0, 0}, 0.25f)
            .SetEase(Ease::InOutQuad)
            .OnComplete([this, ref] {
                // Counted when the move completes, so a count of 0 after the slide's time has
                // passed proves that the move was stopped.
                ++removals;
                if (ref) Destroy(&ref->gameObject());
            });
    }
    int removals = 0;
};

TEST_F(BlockSlideTest, TheFirstOverlapCheckWaitsForTheInterval) {
    Block* block = MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, kH, 1, At(2, 2));
    // Already overlapping: the first check that runs finds it.
    Block* other =
        MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, kH, 2, At(2, 2) + Vector2{0.5f, 0});
    ASSERT_TRUE(block && other);
    // No move is started here: the two blocks overlap from the first frame on, and only the check
    // interval delays the discovery.
    block->SetLastSnapPosition(block->transform().position());
    block->StartMovingToGate();
    const float started = Time::time();
    while (block->isMovingToGate() && Time::time() - started < 1) Frames(1);
    // The loop gives up after one second so that a watch that never fires fails the test instead
    // of hanging it. The measured time must be at least the 0.1 s interval, less rounding, and at
    // most two frames more.
    const float elapsed = Time::time() - started;
    EXPECT_FALSE(block->isMovingToGate());
    EXPECT_GE(elapsed, 0.1f - 1e-4f);
    EXPECT_LT(elapsed, 0.1f + 2 * kFrame);
}

TEST_F(BlockSlideTest, HittingAnotherBlockSpringsBackToTheSnappedPosition) {
    FakeBoardHost host;  // a game without a board: the spring-back runs all the same
    Block* block = MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, kH, 1, At(2, 2));
    // One cell to the right, in the slide's path. With the InOutQuad ease the block has gone 0.64
    // of its 2 units after 0.1 s, so the first overlap check already finds the stopper.
    Block* other = MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, kH, 2, At(3, 2));
    ASSERT_TRUE(block && other);
    other->gameObject().SetName("Stopper");
    const Vector3 home = block->transform().position();
    StartSlide(*block);

    // Past the first check at 0.1 s but before the slide's own end at 0.25 s, so the state seen
    // here comes from the collision.
    RunFor(0.15f);
    EXPECT_TRUE(Logged("I Collision detected with Block Stopper"));
    EXPECT_FALSE(block->isMovingToGate());
    EXPECT_EQ(block->rb->bodyType, RigidbodyType2D::Static);

    // Long enough for the spring-back to finish and for the original slide to have ended, had it
    // still been running.
    RunFor(0.6f);
    ASSERT_TRUE(Ref<Block>(block)) << "the block is not removed";
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(block->transform().position(), home);
    EXPECT_EQ(block->transform().localScale, Vector3::One());
    EXPECT_FALSE(block->isMoving());
    EXPECT_FALSE(block->isAbsorbing());
    EXPECT_FALSE(block->isMovingToGate());
}

TEST_F(BlockSlideTest, TheBoardHearsOfTheCancelledSlide) {
    FakeBoardHost host;
    BoardManager* board = GameObject::Create("Board")->AddComponent<BoardManager>();
    Block* block = MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, kH, 1, At(2, 2));
    ASSERT_TRUE(block);
    // Has to come before the slide starts, so that the board is already listening when the block
    // cancels it.
    board->WatchExitOf(*block);
    ASSERT_TRUE(MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, kH, 2, At(3, 2)));
    StartSlide(*block);
    RunFor(0.15f);
    // The board's cancel call clears the flags at once; the spring-back still runs to the end.
    EXPECT_FALSE(block->isMoving());
    // The flags are down while the block is still away from home, so cleared flags do not mean
    // that the block has come to rest.
    EXPECT_FALSE(block->isAbsorbing());
    const Vector3 home = block->LastSnapPosition();
    EXPECT_NE(block->transform().position(), home);
    RunFor(0.6f);
    EXPECT_EQ(block->transform().position(), home);
    EXPECT_EQ(removals, 0);
}

TEST_F(BlockSlideTest, WallsAndItsOwnCellsDoNotStopTheSlide) {
    Block* block = MakeBlock(BlockGroupName::O4, ColorBlockRotate::None, kH, 1, At(2, 2));
    ASSERT_TRUE(block);
    // The slide takes the block's anchor cell from column 2 to column 4, right onto this brick, so
    // the block passes through a wall piece and still leaves.
    ASSERT_TRUE(Factory().CreateBrick(Brick::BrickType::RightSide, At(4, 2), nullptr));
    StartSlide(*block);
    RunFor(0.4f);
    EXPECT_EQ(removals, 1);
    // A hit on one of its own colliders would be logged under the block's own name.
    EXPECT_FALSE(Logged("I Collision detected with Block Block_O4_None"));
}

// ---- the break effect ----

class BlockBreakVfxTest : public BoardPiecesTest {
  protected:
    // The particle system is added first so that the effect component finds it on its own object:
    // the fixture does not assign it.
    void SetUp() override {
        BoardPiecesTest::SetUp();
        GameObject* object = GameObject::Create("BlockBreakVfx");
        effect = object->AddComponent<ParticleSystem>();
        vfx = object->AddComponent<BlockBreakVfx>();
        vfx->colorConfig = ColorCatalogue();
    }
    ParticleSystem* effect = nullptr;
    BlockBreakVfx* vfx = nullptr;
};

TEST_F(BlockBreakVfxTest, TakesTheParticleEffectOnItsObject) {
    EXPECT_EQ(vfx->particleSystem.Get(), effect);
}

TEST_F(BlockBreakVfxTest, TurnsAndMirrorsTheBurstTowardsTheExit) {
    struct Case {
        Vector2 direction;
        float turn;
    };
    const auto colour = ColorCatalogue()->GetMaterialForColorId(4);
    ASSERT_TRUE(colour);
    for (const Case& c :
         {Case{{0, 1}, 0}, Case{{0, -1}, 180}, Case{{-1, 0}, 90}, Case{{1, 0}, 270}}) {
        // Both values are wrong for every case and are set again each time, so the expected turn
        // and scale must come from the call and not from the case before.
        effect->transform().SetRotation(33);
        effect->transform().localScale = {2, 2, 2};
        vfx->PlayBreakEffect(4, {1, 2, 0}, c.direction);
        EXPECT_FLOAT_EQ(effect->transform().rotation(), c.turn);
        // The negative y scale is the mirror. A particle flying down, (0, -1), is mirrored to (0,
        // 1), and a turn of 90 then sends it to (-1, 0), the left exit.
        EXPECT_EQ(effect->transform().localScale, Vector3(1, -1, 1));
        EXPECT_EQ(effect->transform().position(), Vector3(1, 2, 0));
        EXPECT_EQ(effect->startColor, colour->color);
        ASSERT_TRUE(effect->isPlaying());
        ASSERT_EQ(effect->particles().size(), static_cast<size_t>(effect->burstCount));
        // The designers' burst flies along its own downward axis: turned and mirrored, it
        // flies the way the block left.
        Vector2 mean{};
        // Single particles scatter, so their mean direction is tested. A dot product above 0.9
        // keeps it within about 26 degrees of the exit.
        for (const Particle& p : effect->particles()) mean += p.velocity.xy();
        EXPECT_GT(Vector2::Dot(mean.Normalized(), c.direction), 0.9f)
            << c.direction.x << "," << c.direction.y;
    }
}

// A burst as wide as the side that left, as many particles to each of its cells: a three-cell
// side bursts along its three cells, not from one point.
TEST_F(BlockBreakVfxTest, TheBurstIsAsWideAsTheSideThatLeft) {
    // Set here so the expected counts, 10 for one cell and 30 for three, do not depend on the
    // component's default.
    vfx->particlesPerCell = 10;
    for (const float length : {1.0f, 3.0f}) {
        SCOPED_TRACE(length);
        vfx->PlayBreakEffect(1, {2, 4, 0}, {0, 1}, length);
        ASSERT_EQ(effect->particles().size(), static_cast<size_t>(10 * length));
        // Both start beyond the far end of any expected position, so the first particle replaces
        // them.
        float left = 99, right = -99;
        for (const Particle& p : effect->particles()) {
            EXPECT_FLOAT_EQ(p.position.y, 4) << "on the gate's line";
            left = std::min(left, p.position.x);
            right = std::max(right, p.position.x);
        }
        // The burst is centred on x 2, so a length of 3 must stay within 0.5 and 3.5. The spread
        // needs to reach only 0.6 of the length, since scattered particles need not touch both
        // ends.
        EXPECT_GE(left, 2 - length / 2);
        EXPECT_LE(right, 2 + length / 2);
        EXPECT_GT(right - left, length * 0.6f) << "spread along the side";
    }
}

TEST_F(BlockBreakVfxTest, OtherDirectionsLeaveTurnAndScaleAlone) {
    effect->transform().SetRotation(33);
    effect->transform().localScale = {2, 2, 2};
    // A unit vector along neither axis. The burst still plays, only the turning and mirroring are
    // skipped.
    vfx->PlayBreakEffect(1, {0, 0, 0}, {0.6f, 0.8f});
    EXPECT_FLOAT_EQ(effect->transform().rotation(), 33);
    EXPECT_EQ(effect->transform().localScale, Vector3(2, 2, 2));
    EXPECT_TRUE(effect->isPlaying());
}

TEST_F(BlockBreakVfxTest, NothingPlaysWithoutColourEntryCatalogueOrEffect) {
    // Differs from the position passed to the calls, so an effect moved before the colour lookup
    // failed would show.
    effect->transform().SetPosition({5, 5, 0});
    vfx->PlayBreakEffect(99, {1, 1, 0}, {0, 1});
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(effect->transform().position(), Vector3(5, 5, 0));

    vfx->colorConfig = nullptr;
    vfx->PlayBreakEffect(1, {1, 1, 0}, {0, 1});
    EXPECT_FALSE(effect->isPlaying());

    // The catalogue is put back so that the particle system is the only thing missing in this last
    // case.
    vfx->colorConfig = ColorCatalogue();
    vfx->particleSystem = nullptr;
    vfx->PlayBreakEffect(1, {1, 1, 0}, {0, 1});
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(BlockBreakVfxTest, ANewBurstRestartsTheEffectAndItEndsAfterItsLifetime) {
    vfx->PlayBreakEffect(1, {0, 0, 0}, {0, 1});
    RunFor(effect->startLifetime * 0.5f);
    vfx->PlayBreakEffect(2, {3, 0, 0}, {1, 0});
    // Halfway through the first burst's lifetime its particles would still be alive. One burst's
    // count, not two, shows that the second call dropped them.
    ASSERT_EQ(effect->particles().size(), static_cast<size_t>(effect->burstCount));
    for (const Particle& p : effect->particles()) {
        // Along the one cell of the side that left, across the exit to the right.
        EXPECT_FLOAT_EQ(p.position.x, 3);
        EXPECT_LE(std::fabs(p.position.y), 0.5f);
        EXPECT_EQ(p.color, ColorCatalogue()->GetMaterialForColorId(2)->color);
    }
    // The small margin covers the frame in which the last particles run out.
    RunFor(effect->startLifetime + 0.05f);
    EXPECT_FALSE(effect->isPlaying());
}

}  // namespace
}  // namespace hg
