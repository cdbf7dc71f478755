#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BlockBreakVfx.h"
#include "board/support/BoardManagerFixture.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace hg::test {
namespace {

// 5 x 4, as the level format's example: a top-wall gate over columns 2..3 and the floor
// below it (x -1..1, y 0.5 and -0.5).
Rows TopGateRoom(std::vector<int32_t> topRow = {-1, -1, 1, -1, -1}) {
    return {std::move(topRow), {-1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1}, {-1, -1, -1, -1, -1}};
}

Vector2 Cell54(int column, int row) {
    return Cell(column, row, 5, 4);
}

// An I2 block of colour 3 under the gate (cells (2, 1) and (3, 1)), and optionally an O1 of
// colour 5 at (1, 2) that stays on the board.
BoardData UnderTheGate(std::vector<ColorGate> gates, bool withBystander = true,
                       std::vector<int32_t> topRow = {-1, -1, 1, -1, -1}) {
    Rows objects = {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    if (withBystander) objects[2][1] = 2;
    return LevelOf(TopGateRoom(std::move(topRow)), objects,
                   {BlockDef(BlockGroupName::I2, 3, BlockGroupMoveType::Horizontal),
                    BlockDef(BlockGroupName::O1, 5)},
                   std::move(gates));
}

// How much a gate's picture is swollen by its pulse.
float DrawnScaleOf(const Gate& gate) {
    return gate.mainSprite->transform().localScale.x;
}

const ColorGate kWideGate = GateDef(ColorGateName::Gate2, 3, ColorBlockRotate::Rotate180);

// Where the I2 block is pressed: the middle of its anchor cell (the gap between its two
// cells' colliders would find nothing).
const Vector2 kI2Anchor{0, 0.5f};

class AbsorptionTest : public BoardManagerFixture {
  protected:
    BlockBreakVfx& AddBurst() {
        GameObject* object = GameObject::Create("BlockBreakVfx");
        object->AddComponent<ParticleSystem>();
        BlockBreakVfx* burst = object->AddComponent<BlockBreakVfx>();
        burst->colorConfig = ColorCatalogue();
        board->blockBreakVfx = burst;
        return *burst;
    }
};

TEST_F(AbsorptionTest, BlockLeavesThroughAGateOfItsColourThatCoversItsSide) {
    Build(UnderTheGate({kWideGate}));
    ASSERT_EQ(board->currentBlockCount, 2);
    Ref<Block> block = Blocks().at(0);

    Tap(kI2Anchor);
    EXPECT_EQ(host.Count("Sound blockBreak 1"), 1);
    EXPECT_TRUE(block->isMovingToGate());
    EXPECT_TRUE(block->isMoving());
    EXPECT_TRUE(block->isAbsorbing());
    EXPECT_EQ(block->LastSnapPosition(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(board->currentBlockCount, 2) << "counted when it is gone, not when it sets off";

    RunFor(0.2f);
    ASSERT_TRUE(block);
    EXPECT_GT(PositionOf(*block).y, 0.5f) << "slides up, out through the gate";
    EXPECT_EQ(PositionOf(*block).x, 0);

    RunFor(0.1f);
    EXPECT_FALSE(block);
    EXPECT_EQ(board->currentBlockCount, 1);
    EXPECT_EQ(host.Count("WinLevel"), 0);
}

TEST_F(AbsorptionTest, BlockOnItsWayOutCannotBeDraggedBack) {
    Build(UnderTheGate({kWideGate}));
    Ref<Block> block = Blocks().at(0);
    Tap(kI2Anchor);
    Press(PositionOf(*block));
    EXPECT_FALSE(board->isDragging);
    EXPECT_EQ(board->targetDestroyBlock.Get(), block.Get()) << "still a booster's target";
    Release(PositionOf(*block));
    RunFor(0.3f);
    EXPECT_FALSE(block);
    EXPECT_EQ(board->currentBlockCount, 1);
}

TEST_F(AbsorptionTest, ShorterGateOrAnotherColourKeepsTheBlockIn) {
    struct Case {
        const char* what;
        ColorGate gate;
    };
    const Case cases[] = {
        {"one-cell gate", GateDef(ColorGateName::Gate1, 3, ColorBlockRotate::Rotate180)},
        {"other colour", GateDef(ColorGateName::Gate2, 4, ColorBlockRotate::Rotate180)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(UnderTheGate({c.gate}));
        Block& block = *Blocks().at(0);
        Tap(kI2Anchor);
        RunFor(0.5f);
        EXPECT_EQ(PositionOf(block), Cell54(2, 1));
        EXPECT_FALSE(block.isAbsorbing());
        EXPECT_EQ(board->currentBlockCount, 2);
        EXPECT_EQ(host.Count("Sound blockBreak 1"), 0);
        board->ClearBoard();
        Frames(1);
    }
}

TEST_F(AbsorptionTest, TwoGatesSideBySideLetAWideBlockOutAndTheOneItMeetsReacts) {
    // An I3 across the whole floor row, under a one-cell gate (column 1) and a two-cell gate
    // (columns 2..3) of its colour. The one-cell gate is first in the list; the block's
    // middle meets the two-cell one.
    const Rows objects = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    Build(LevelOf(TopGateRoom({-1, 1, 2, -1, -1}), objects, {BlockDef(BlockGroupName::I3, 3)},
                  {GateDef(ColorGateName::Gate1, 3, ColorBlockRotate::Rotate180),
                   GateDef(ColorGateName::Gate2, 3, ColorBlockRotate::Rotate180)}));
    BlockBreakVfx& burst = AddBurst();
    ASSERT_EQ(board->gateList.size(), 2u);
    Gate& shortGate = *board->gateList[0];
    Gate& wideGate = *board->gateList[1];
    Ref<Block> block = Blocks().at(0);
    const Vector3 wideAtRest = wideGate.mainSprite->transform().localScale;

    Tap(Cell54(2, 1));
    ASSERT_TRUE(block->isAbsorbing());
    Frames(4);
    EXPECT_GT(DrawnScaleOf(wideGate), wideAtRest.x);
    EXPECT_EQ(DrawnScaleOf(shortGate), 1.0f);

    RunFor(0.3f);
    EXPECT_FALSE(block);
    // At the wide gate's centre (x 0.5) as the pulse had scaled it, not at the short one's (x -1).
    EXPECT_NEAR(burst.transform().position().x, 0.5f, 0.06f);
    EXPECT_EQ(burst.transform().position().y, wideGate.centerPoint->position().y);
    EXPECT_EQ(burst.particleSystem->startColor,
              ColorCatalogue()->GetConfigForColorId(3)->material->color);
    EXPECT_EQ(burst.particleSystem->shapeLength, 3) << "as wide as the I3's side";
    EXPECT_EQ(burst.particleSystem->particles().size(),
              static_cast<size_t>(3 * burst.particlesPerCell));

    RunFor(0.5f);
    EXPECT_EQ(wideGate.mainSprite->transform().localScale, wideAtRest)
        << "the pulse ends at the picture's own size, stretched along the opening";
}

// A second block leaves through a wide gate while the first one's pulse still runs: the
// pictures, stretched along the opening as the templates draw them, come back to that size.
TEST_F(AbsorptionTest, APulseOverAPulseEndsAtThePicturesOwnSize) {
    const Rows objects = {{0, 0, 0, 0, 0}, {0, 0, 1, 2, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    Build(LevelOf(TopGateRoom({-1, -1, 1, -2, -1}), objects,
                  {BlockDef(BlockGroupName::O1, 3), BlockDef(BlockGroupName::O1, 3)}, {kWideGate}));
    Gate& gate = *board->gateList.at(0);
    const Vector3 stretched{3, 1, 1};
    gate.mainSprite->transform().localScale = stretched;
    gate.shadowSprite->transform().localScale = stretched;

    Tap(Cell54(2, 1));
    Frames(12);
    Tap(Cell54(3, 1));
    RunFor(1.5f);
    EXPECT_EQ(board->currentBlockCount, 0);
    EXPECT_EQ(gate.mainSprite->transform().localScale, stretched);
    EXPECT_EQ(gate.shadowSprite->transform().localScale, stretched);
}

TEST_F(AbsorptionTest, APulsingGateNeitherGrowsItsOpeningNorKeepsItsNeighboursBlockIn) {
    // Two one-cell gates side by side in the top wall, colours 3 and 5, each over its block.
    const Rows objects = {{0, 0, 0, 0, 0}, {0, 1, 2, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    Build(LevelOf(TopGateRoom({-1, 1, 2, -1, -1}), objects,
                  {BlockDef(BlockGroupName::O1, 3), BlockDef(BlockGroupName::O1, 5)},
                  {GateDef(ColorGateName::Gate1, 3, ColorBlockRotate::Rotate180),
                   GateDef(ColorGateName::Gate1, 5, ColorBlockRotate::Rotate180)}));
    Gate& first = *board->gateList[0];
    Ref<Block> left = Blocks().at(0);
    Ref<Block> right = Blocks().at(1);

    Tap(PositionOf(*left));
    Frames(4);
    Tap(PositionOf(*right));
    EXPECT_TRUE(right->isAbsorbing()) << "released beside the pulsing gate, it leaves by its own";
    EXPECT_GT(DrawnScaleOf(first), 1.0f) << "the first gate is pulsing";
    EXPECT_EQ(first.transform().localScale, Vector3(1, 1, 1)) << "its opening keeps its size";
    RunFor(0.4f);
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
    EXPECT_EQ(board->currentBlockCount, 0);
}

TEST_F(AbsorptionTest, CornerBlockLeavesThroughTheGateFirstInTheList) {
    // A top gate and a left gate of its colour meet at the corner cell (1, 1); the top one
    // comes first in reading order.
    const Rows map = {{-1, 1, -1, -1}, {2, 0, 0, -1}, {-1, 0, 0, -1}, {-1, -1, -1, -1}};
    const Rows objects = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    Build(LevelOf(map, objects, {BlockDef(BlockGroupName::O1, 3)},
                  {GateDef(ColorGateName::Gate1, 3, ColorBlockRotate::Rotate180),
                   GateDef(ColorGateName::Gate1, 3, ColorBlockRotate::Rotate270)}));
    Ref<Block> block = Blocks().at(0);
    const Vector2 start = PositionOf(*block);

    Tap(start);
    RunFor(0.15f);
    ASSERT_TRUE(block);
    EXPECT_EQ(PositionOf(*block).x, start.x);
    EXPECT_GT(PositionOf(*block).y, start.y);
    EXPECT_GT(DrawnScaleOf(*board->gateList[0]), 1.0f);
    EXPECT_EQ(DrawnScaleOf(*board->gateList[1]), 1.0f);
}

TEST_F(AbsorptionTest, TwoBlocksReleasedInTurnBothLeaveAndEachRemovalIsChecked) {
    // Colour 3 leaves through the top (columns 2..3), colour 5 through the bottom (1..2).
    const Rows map = {{-1, -1, 1, -1, -1},
                      {-1, 0, 0, 0, -1},
                      {-1, 0, 0, 0, -1},
                      {-1, 0, 0, 0, -1},
                      {-1, 2, -1, -1, -1}};
    const Rows objects = {
        {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}};
    Build(LevelOf(map, objects, {BlockDef(BlockGroupName::I2, 3), BlockDef(BlockGroupName::I2, 5)},
                  {GateDef(ColorGateName::Gate2, 3, ColorBlockRotate::Rotate180),
                   GateDef(ColorGateName::Gate2, 5, ColorBlockRotate::None)}));
    Ref<Block> upper = Blocks().at(0);
    Ref<Block> lower = Blocks().at(1);

    Tap(PositionOf(*upper));
    Frames(6);
    Tap(PositionOf(*lower));
    ASSERT_TRUE(upper) << "the first is still on its way out";
    EXPECT_TRUE(lower->isAbsorbing());

    Frames(10);
    EXPECT_FALSE(upper);
    EXPECT_TRUE(lower);
    EXPECT_EQ(board->currentBlockCount, 1);
    EXPECT_EQ(host.Count("WinLevel"), 0);

    Frames(10);
    EXPECT_FALSE(lower);
    EXPECT_EQ(board->currentBlockCount, 0);
    EXPECT_EQ(host.Count("WinLevel"), 1);
}

TEST_F(AbsorptionTest, SlideThatMeetsAnotherBlockSpringsBackAndCountsNothing) {
    // A block of another colour stands in the gate's way, beyond the wall.
    BoardData level = UnderTheGate({kWideGate}, false);
    level.objectMap.arrays[0].ints[2] = 2;
    Build(level);
    Ref<Block> block = Blocks().at(1);  // the one in the way comes first in reading order
    ASSERT_EQ(block->colorId, 3);
    ASSERT_EQ(board->currentBlockCount, 2);

    Tap(kI2Anchor);
    ASSERT_TRUE(block->isMovingToGate());
    RunFor(1.0f);
    ASSERT_TRUE(block);
    EXPECT_EQ(PositionOf(*block), Cell54(2, 1));
    EXPECT_FALSE(block->isMovingToGate());
    EXPECT_FALSE(block->isAbsorbing());
    EXPECT_FALSE(block->isMoving());
    EXPECT_EQ(block->rb->bodyType, RigidbodyType2D::Static);
    EXPECT_EQ(board->currentBlockCount, 2);
    EXPECT_EQ(host.Count("WinLevel"), 0);
    EXPECT_EQ(board->gateList[0]->transform().localScale, Vector3(1, 1, 1));
}

TEST_F(AbsorptionTest, LastExitWinsTheLevel) {
    Build(UnderTheGate({kWideGate}, false));
    Tap(kI2Anchor);
    RunFor(0.2f);
    EXPECT_EQ(host.Count("WinLevel"), 0);
    RunFor(0.1f);
    EXPECT_EQ(board->currentBlockCount, 0);
    EXPECT_EQ(host.Count("WinLevel"), 1);
    EXPECT_EQ(host.state, GameState::LevelComplete);
}

TEST_F(AbsorptionTest, HapticPatternPlaysOnlyWithVibrationOn) {
    struct Case {
        bool vibration;
        std::vector<std::string> impacts;
    };
    const Case cases[] = {{false, {}}, {true, {"Medium", "Medium", "Light", "Light", "Light"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vibration ? "on" : "off");
        host.vibration = c.vibration;
        const size_t before = HapticImpacts().size();
        Build(UnderTheGate({kWideGate}));
        Tap(kI2Anchor);
        const size_t atRelease = HapticImpacts().size() - before;
        EXPECT_EQ(atRelease, c.impacts.empty() ? 0u : 1u) << "the first tap comes with the release";
        RunFor(0.5f);
        const std::vector<std::string> all = HapticImpacts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  c.impacts);
        EXPECT_EQ(board->currentBlockCount, 1) << "the exit itself is the same";
        board->ClearBoard();
        Frames(1);
    }
}

// A block taken off the board while it slides out is counted by whatever took it, once:
// also when that happens just before the frame in which its slide would have ended.
TEST_F(AbsorptionTest, BlockRemovedOtherwiseDuringItsSlideIsNotCountedAgain) {
    // How many frames after the release the slide takes to remove the block.
    Build(UnderTheGate({kWideGate}));
    Ref<Block> probe = Blocks().at(0);
    Tap(kI2Anchor);
    int slideFrames = 0;
    while (probe && slideFrames < 120) {
        Frames(1);
        ++slideFrames;
    }
    ASSERT_FALSE(probe);
    board->ClearBoard();
    Frames(1);

    struct Case {
        const char* how;
        int countAfter;
    };
    const Case cases[] = {{"magic", 1}, {"clear", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        host.calls.clear();
        Build(UnderTheGate({kWideGate}));
        Ref<Block> block = Blocks().at(0);
        Tap(kI2Anchor);
        Frames(slideFrames - 1);
        ASSERT_TRUE(block) << "its slide ends in the coming frame";
        if (std::string(c.how) == "magic") {
            board->targetDestroyBlock = block.Get();
            board->DestroyBlocksWithSameColor();
        } else {
            board->ClearBoard();
        }
        Frames(1);
        EXPECT_FALSE(block);
        EXPECT_EQ(board->currentBlockCount, c.countAfter);
        EXPECT_EQ(host.Count("WinLevel"), 0);
        board->ClearBoard();
        Frames(1);
    }
}

}  // namespace
}  // namespace hg::test
