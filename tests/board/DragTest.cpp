#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/support/BoardManagerFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hg::test {
namespace {

// 7 x 5: floor columns 1..5 (x -2..2) and rows 1..3 (y 1..-1) inside a wall ring.
const Rows kRoom = {{-1, -1, -1, -1, -1, -1, -1},
                    {-1, 0, 0, 0, 0, 0, -1},
                    {-1, 0, 0, 0, 0, 0, -1},
                    {-1, 0, 0, 0, 0, 0, -1},
                    {-1, -1, -1, -1, -1, -1, -1}};

Rows ObjectsAt(std::vector<std::pair<int, int>> cells) {
    Rows objects(5, std::vector<int32_t>(7, 0));
    int32_t definition = 1;
    for (auto [column, row] : cells)
        objects[static_cast<size_t>(row)][static_cast<size_t>(column)] = definition++;
    return objects;
}

Vector2 Cell75(int column, int row) {
    return Cell(column, row, 7, 5);
}

class DragTest : public BoardManagerFixture {
  protected:
    // One O1 block of colour 1 at cell (1, 2), the room's left middle, x -2 y 0.
    Block& OneBlock(BlockGroupMoveType moveType) {
        Build(LevelOf(kRoom, ObjectsAt({{1, 2}}), {BlockDef(BlockGroupName::O1, 1, moveType)}));
        return *Blocks().at(0);
    }
};

TEST_F(DragTest, BlockFollowsThePointerOnlyAlongItsAxis) {
    struct Case {
        BlockGroupMoveType moveType;
        Vector2 expected;
    };
    const Case cases[] = {{BlockGroupMoveType::Horizontal, {0, 0}},
                          {BlockGroupMoveType::Vertical, {-2, 1}},
                          {BlockGroupMoveType::None, {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("{0}", c.moveType));
        Block& block = OneBlock(c.moveType);
        Press({-2, 0});
        MoveTo({0, 1}, 30);  // diagonally up and right, then held there
        EXPECT_NEAR(PositionOf(block).x, c.expected.x, 0.02);
        EXPECT_NEAR(PositionOf(block).y, c.expected.y, 0.02);
        Release({0, 1});
        EXPECT_EQ(PositionOf(block), c.expected) << "snapped exactly onto the cell";
        board->ClearBoard();
        Frames(1);
    }
}

TEST_F(DragTest, PressMakesTheBlockADynamicBodyAndReleaseMakesItRestAgain) {
    Block& block = OneBlock(BlockGroupMoveType::None);
    Press({-1.8f, 0.3f});
    EXPECT_TRUE(board->isDragging);
    EXPECT_EQ(board->currentDraggingBlock.Get(), &block);
    EXPECT_EQ(board->currentBlock.Get(), &block);
    EXPECT_NEAR(board->dragOffset.x, -0.2f, 1e-4);
    EXPECT_NEAR(board->dragOffset.y, -0.3f, 1e-4);
    const Rigidbody2D& body = *block.rb;
    EXPECT_EQ(body.bodyType, RigidbodyType2D::Dynamic);
    EXPECT_EQ(body.gravityScale, 0);
    EXPECT_TRUE(body.freezeRotation);
    EXPECT_EQ(body.interpolation, RigidbodyInterpolation2D::Interpolate);
    EXPECT_EQ(body.collisionDetectionMode, CollisionDetectionMode2D::Continuous);
    EXPECT_EQ(body.sleepMode, RigidbodySleepMode2D::NeverSleep);
    ASSERT_TRUE(block.draggingObj);
    EXPECT_TRUE(block.draggingObj->activeSelf());

    Release({-1.8f, 0.3f});
    EXPECT_FALSE(board->isDragging);
    EXPECT_FALSE(board->currentDraggingBlock);
    EXPECT_FALSE(board->currentBlock);
    EXPECT_EQ(body.bodyType, RigidbodyType2D::Static);
    EXPECT_EQ(body.linearDrag, 0.5f);
    EXPECT_EQ(body.angularDrag, 0.5f);
    EXPECT_FALSE(block.draggingObj->activeSelf());
    EXPECT_EQ(PositionOf(block), Cell75(1, 2));
}

TEST_F(DragTest, WallsAndOtherBlocksStopADraggedBlock) {
    struct Case {
        const char* what;
        bool obstacle;
        Vector2 snapped;
    };
    const Case cases[] = {{"wall", false, Cell75(5, 2)}, {"block", true, Cell75(3, 2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, int>> cells{{1, 2}};
        if (c.obstacle) cells.emplace_back(4, 2);
        Build(LevelOf(kRoom, ObjectsAt(cells),
                      {BlockDef(BlockGroupName::O1, 1, BlockGroupMoveType::Horizontal),
                       BlockDef(BlockGroupName::O1, 2)}));
        Block& dragged = *Blocks().at(0);
        Press(Cell75(1, 2));
        MoveTo({12, 0}, 60);
        EXPECT_LT(PositionOf(dragged).x, c.snapped.x + 0.1f) << "stopped before it";
        EXPECT_GT(PositionOf(dragged).x, c.snapped.x - 0.1f) << "but went as far as it could";
        Release({12, 0});
        EXPECT_EQ(PositionOf(dragged), c.snapped);
        if (c.obstacle) {
            EXPECT_EQ(PositionOf(*Blocks().at(1)), Cell75(4, 2));
        }
        board->ClearBoard();
        Frames(1);
    }
}

TEST_F(DragTest, NearestFloorCellPrefersReadingOrderOnTies) {
    Build(LevelOf(kRoom));
    struct Case {
        Vector2 at;
        Vector2 snapped;
    };
    const Case cases[] = {
        {{-1.5f, 0}, Cell75(1, 2)},      // between two columns: the left one
        {{-1, 0.5f}, Cell75(2, 1)},      // between two rows: the upper one
        {{-0.5f, -0.5f}, Cell75(2, 2)},  // among four: the upper left
        {{3.4f, 0.2f}, Cell75(5, 2)},    // over the wall: the floor beside it
        {{40, -40}, Cell75(5, 3)},       // however far away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("({0}, {1})", c.at.x, c.at.y));
        EXPECT_EQ(board->FindNearestGridPosition(c.at), c.snapped);
    }
}

TEST_F(DragTest, NearestFloorCellWithoutFloorIsThePositionItself) {
    Build(LevelOf({{-1, -1}, {-1, -1}}));
    EXPECT_EQ(board->FindNearestGridPosition({0.3f, -7}), Vector2(0.3f, -7));
}

TEST_F(DragTest, ReleasedHalfwayTheBlockSnapsToTheUpperCell) {
    Block& block = OneBlock(BlockGroupMoveType::None);
    Press(Cell75(1, 2));
    // Frozen time keeps the drag from moving it, so it rests exactly between rows 1 and 2.
    Time::timeScale = 0;
    block.transform().SetPosition({-1, 0.5f, 0});
    Frames(1);
    Release({-1, 0.5f});
    EXPECT_EQ(PositionOf(block), Cell75(2, 1));
}

TEST_F(DragTest, FrozenTimeFreezesTheDrag) {
    Block& block = OneBlock(BlockGroupMoveType::Horizontal);
    Press(Cell75(1, 2));
    Time::timeScale = 0;
    MoveTo({1, 0}, 30);
    EXPECT_EQ(PositionOf(block), Cell75(1, 2));
    Time::timeScale = 1;
    Frames(30);
    EXPECT_NEAR(PositionOf(block).x, 1, 0.02);
}

TEST_F(DragTest, SmoothingNeverOvershootsItsTarget) {
    const float dt = 1.0f / 60;
    // Approaching from rest: it closes in and never passes.
    Vector2 position{};
    Vector2 velocity{};
    for (int i = 0; i < 120; ++i) {
        const SmoothedStep step = SmoothTowards(position, {1, 0}, velocity, 0.05f, 30, dt);
        ASSERT_GE(step.position.x, position.x) << "step " << i;
        ASSERT_LE(step.position.x, 1.0f) << "step " << i;
        position = step.position;
        velocity = step.velocity;
    }
    EXPECT_NEAR(position.x, 1, 1e-4);

    // Coming in fast: the step that would pass lands on the target and stops.
    const SmoothedStep fast = SmoothTowards({0.9f, 0}, {1, 0}, {50, 0}, 0.05f, 30, dt);
    EXPECT_EQ(fast.position, Vector2(1, 0));
    EXPECT_EQ(fast.velocity, Vector2(0, 0));

    // No time, no motion, and the state carries over untouched.
    const SmoothedStep still = SmoothTowards({0.2f, 0.3f}, {1, 0}, {4, 1}, 0.05f, 30, 0);
    EXPECT_NEAR(still.position.x, 0.2f, 1e-6);
    EXPECT_NEAR(still.position.y, 0.3f, 1e-6);
    EXPECT_EQ(still.velocity, Vector2(4, 1));
}

TEST_F(DragTest, SmoothingKeepsToTheHighestSpeed) {
    // Far away, the distance the smoothing works with is cut to dragSpeed x smoothTime.
    const SmoothedStep step = SmoothTowards({0, 0}, {100, 0}, {}, 0.05f, 30, 1.0f / 60);
    const SmoothedStep near = SmoothTowards({0, 0}, {1.5f, 0}, {}, 0.05f, 30, 1.0f / 60);
    EXPECT_FLOAT_EQ(step.position.x, near.position.x);
    EXPECT_FLOAT_EQ(step.velocity.x, near.velocity.x);
}

TEST_F(DragTest, PressOutsidePlayingPicksTheTargetButStartsNoDrag) {
    const GameState states[] = {GameState::InHome,    GameState::InPause,
                                GameState::Preparing, GameState::OutOfTimer,
                                GameState::GameOver,  GameState::LevelComplete};
    Block& block = OneBlock(BlockGroupMoveType::None);
    for (GameState state : states) {
        SCOPED_TRACE(Format("{0}", state));
        host.state = state;
        board->targetDestroyBlock.Reset();
        Press(Cell75(1, 2));
        EXPECT_EQ(board->targetDestroyBlock.Get(), &block);
        EXPECT_FALSE(board->isDragging);
        EXPECT_FALSE(board->currentDraggingBlock);
        EXPECT_EQ(block.rb->bodyType, RigidbodyType2D::Static);
        Release(Cell75(1, 2));
    }
}

TEST_F(DragTest, PressOnEmptyFloorKeepsTheLastTarget) {
    Block& block = OneBlock(BlockGroupMoveType::None);
    Tap(Cell75(1, 2));
    Press(Cell75(4, 1));
    EXPECT_EQ(board->targetDestroyBlock.Get(), &block);
    EXPECT_FALSE(board->isDragging);
}

TEST_F(DragTest, DragGoesOnAndIsReleasedWhateverTheStateBecomes) {
    Block& block = OneBlock(BlockGroupMoveType::Horizontal);
    Press(Cell75(1, 2));
    host.state = GameState::OutOfTimer;
    MoveTo(Cell75(3, 2), 30);
    Release(Cell75(3, 2));
    EXPECT_EQ(PositionOf(block), Cell75(3, 2));
    EXPECT_FALSE(board->isDragging);
}

TEST_F(DragTest, SecondPressWithoutReleaseRepicksAndPutsTheFirstBlockDown) {
    Build(LevelOf(kRoom, ObjectsAt({{1, 1}, {1, 3}}),
                  {BlockDef(BlockGroupName::O1, 1), BlockDef(BlockGroupName::O1, 2)}));
    Block& first = *Blocks().at(0);
    Block& second = *Blocks().at(1);
    Press(Cell75(1, 1));
    MoveTo({-1.4f, 1}, 20);
    // The release never arrives; the next press is on the other block.
    Press(Cell75(1, 3));
    EXPECT_EQ(board->currentDraggingBlock.Get(), &second);
    EXPECT_EQ(first.rb->bodyType, RigidbodyType2D::Static);
    EXPECT_EQ(PositionOf(first), Cell75(2, 1));
    Frames(30);
    EXPECT_EQ(PositionOf(first), Cell75(2, 1)) << "the block left behind stays put";
}

// ---- faults seen in play: one table of pointer sequences, frame by frame ----

// What the pointer does in one frame, and how long that frame lasts.
struct PointerFrame {
    std::vector<std::pair<char, Vector2>> events;  // 'd' down, 'm' move, 'u' up, in order
    double seconds = 1.0 / 60;
    int repeat = 1;
};

struct DragCase {
    const char* name;
    std::vector<PointerFrame> frames;
    Vector2 snapped;  // where the horizontal block rests at the end
};

// Shown by name in test output, not as raw bytes.
void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.name;
}

// A horizontal block at (1, 2), x -2 y 0, and a vertical one at (5, 1), x 2 y 1.
const Vector2 kLeft = Cell75(1, 2);
const Vector2 kRight = Cell75(5, 1);

const DragCase kPointerCases[] = {
    // Down and up in the same frame (a quick tap, a trackpad's tap-to-click, a slow frame):
    // the block is put down at once, and the next press elsewhere does not carry it off.
    {"TapInOneFrame",
     {{{{'d', kLeft}, {'u', kLeft}}},
      {{{'d', {1, 0}}}, 1.0 / 60, 30},
      {{{'m', {2, 0}}}, 1.0 / 60, 30},
      {{{'u', {2, 0}}}}},
     kLeft},
    // A quick flick: the finger went down on the block and had moved on, to empty floor or
    // onto the other block, before the frame read it. The block under the press is dragged.
    {"FlickInOneFrame",
     {{{{'d', kLeft}, {'m', {-1, 0}}, {'m', {0, 0}}}, 1.0 / 60, 30}, {{{'u', {0, 0}}}}},
     Cell75(3, 2)},
    {"FlickOntoAnotherBlock",
     {{{{'d', kLeft}, {'m', kRight}}, 1.0 / 60, 30}, {{{'u', kRight}}}},
     Cell75(5, 2)},
    // The last drag's speed (the vertical block let go while still moving) does not push a
    // horizontal block held still off its row.
    {"VelocityOfTheLastDrag",
     {{{{'d', kRight}}},
      {{{'m', {2, -1}}}, 1.0 / 60, 2},
      {{{'u', {2, -1}}}},
      {{{'d', kLeft}}},
      {{}, 1.0 / 60, 30},
      {{{'u', kLeft}}}},
     kLeft},
    // One long frame (0.1 s) with the pointer 0.4 ahead: every physics step of it moves
    // toward the pointer and none past it, so the block stays nearer its own cell.
    {"SlowFrame", {{{{'d', kLeft}}}, {{{'m', {-1.6f, 0}}}, 0.1}, {{{'u', {-1.6f, 0}}}}}, kLeft},
    // A fast drag at a steady frame rate reaches the pointer and snaps under it.
    {"FastDrag",
     {{{{'d', kLeft}}}, {{{'m', {0, 0}}}, 1.0 / 60, 20}, {{{'u', {0, 0}}}}},
     Cell75(3, 2)},
};

class PointerSequenceTest : public BoardManagerFixture,
                            public testing::WithParamInterface<DragCase> {
  protected:
    void Queue(char kind, Vector2 world) {
        const Vector2 screen = ScreenPoint(world);
        if (kind == 'd') Input::QueuePointerDown(screen);
        if (kind == 'm') Input::QueuePointerMove(screen);
        if (kind == 'u') Input::QueuePointerUp(screen);
    }
};

TEST_P(PointerSequenceTest, BlockKeepsToItsRowAndNeverPassesThePointer) {
    Build(LevelOf(kRoom, ObjectsAt({{1, 2}, {5, 1}}),
                  {BlockDef(BlockGroupName::O1, 1, BlockGroupMoveType::Horizontal),
                   BlockDef(BlockGroupName::O1, 2, BlockGroupMoveType::Vertical)}));
    Block& block = *Blocks().at(1);  // built row by row: the vertical block comes first
    ASSERT_EQ(block.moveType, BlockGroupMoveType::Horizontal);
    Vector2 pointer = kLeft;
    int frame = 0;
    for (const PointerFrame& step : GetParam().frames) {
        for (int i = 0; i < step.repeat; ++i, ++frame) {
            if (i == 0) {
                for (auto [kind, at] : step.events) {
                    Queue(kind, at);
                    pointer = at;
                }
            }
            const Vector2 before = PositionOf(block);
            const bool dragged = board->isDragging && board->currentDraggingBlock.Get() == &block;
            const Vector2 target{pointer.x + board->dragOffset.x, before.y};
            Engine::Get().Frame(step.seconds);
            const Vector2 after = PositionOf(block);
            EXPECT_NEAR(after.y, kLeft.y, 1e-4) << "frame " << frame << ": off its row";
            if (dragged && board->isDragging) {
                EXPECT_LE(Vector2::Dot(target - before, after - target), 1e-6)
                    << "frame " << frame << ": passed the pointer, at " << after.x
                    << " for a target " << target.x;
            }
        }
    }
    EXPECT_FALSE(board->isDragging);
    EXPECT_EQ(block.rb->bodyType, RigidbodyType2D::Static);
    EXPECT_EQ(PositionOf(block), GetParam().snapped);
}

INSTANTIATE_TEST_SUITE_P(Faults, PointerSequenceTest, testing::ValuesIn(kPointerCases),
                         [](const testing::TestParamInfo<DragCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace hg::test

namespace hg::test {
namespace {

// The cells a resting block covers: its colliders' centres, rounded to the grid.
std::vector<std::pair<int, int>> RestingCells(const Block& block, int width, int height) {
    std::vector<std::pair<int, int>> cells;
    for (const BoxCollider2D* box : block.gameObject().GetComponents<BoxCollider2D>()) {
        Vector2 centre{};
        for (const Vector2 corner : box->WorldCorners()) centre = centre + corner * 0.25f;
        cells.emplace_back(static_cast<int>(std::lround(centre.x + (width - 1) * 0.5f)),
                           static_cast<int>(std::lround((height - 1) * 0.5f - centre.y)));
    }
    return cells;
}

// A column under a top gate of colour 3: an O1 of colour 3 under the gate, and below it an O1
// of colour 5 that drags up and down.
BoardData UnderALeavingBlock() {
    const Rows map = {{-1, -1, 1, -1, -1}, {-1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1},
                      {-1, 0, 0, 0, -1},   {-1, 0, 0, 0, -1}, {-1, -1, -1, -1, -1}};
    Rows objects(6, std::vector<int32_t>(5, 0));
    objects[1][2] = 1;
    objects[2][2] = 2;
    return LevelOf(map, objects,
                   {BlockDef(BlockGroupName::O1, 3),
                    BlockDef(BlockGroupName::O1, 5, BlockGroupMoveType::Vertical)},
                   {GateDef(ColorGateName::Gate1, 3, ColorBlockRotate::Rotate180)});
}

TEST_F(DragTest, ABlockPushedAfterALeavingOneNeverComesToRestOnTheCellItSpringsBackTo) {
    // The player taps the block under the gate and, with the same finger at once, pushes the
    // one behind it up into the cell being vacated, holding it there a few frames. The
    // leaving block meets it and springs back; whatever the frame rate and however long the
    // push, no two blocks may rest on one cell afterwards.
    for (const int fps : {30, 45, 60}) {
        for (int held = 1; held <= 10; ++held) {
            SCOPED_TRACE(Format("{0} frames a second, pushed for {1} frames", fps, held));
            Build(UnderALeavingBlock());
            const double dt = 1.0 / fps;
            Block& leaving = *Blocks().at(0);
            const Vector2 from = PositionOf(*Blocks().at(1));
            const Vector2 into = from + Vector2{0, 1};
            Input::QueuePointerDown(ScreenPoint(PositionOf(leaving)));
            Engine::Get().Frame(dt);
            // The tap's release and the next press fall in one frame.
            Input::QueuePointerUp(ScreenPoint(PositionOf(leaving)));
            Input::QueuePointerDown(ScreenPoint(from));
            Engine::Get().Frame(dt);
            for (int i = 0; i < held; ++i) {
                Input::QueuePointerMove(ScreenPoint(into));
                Engine::Get().Frame(dt);
            }
            Input::QueuePointerUp(ScreenPoint(into));
            for (int i = 0; i < fps; ++i) Engine::Get().Frame(dt);

            std::vector<std::pair<int, int>> taken;
            for (const Block* block : Blocks()) {
                EXPECT_FALSE(block->isMoving());
                for (const auto& cell : RestingCells(*block, 5, 6)) {
                    EXPECT_EQ(std::count(taken.begin(), taken.end(), cell), 0)
                        << "two blocks on cell (" << cell.first << ", " << cell.second << ")";
                    taken.push_back(cell);
                }
            }
            board->ClearBoard();
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace hg::test
