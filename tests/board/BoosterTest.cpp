/*
 * Checks the two boosters, Hammer and Magic, by setting the host's state and pressing on a board
 * of known blocks. A press on a block makes it the target, removes it or all blocks of its colour,
 * and has the host spend the booster, play the sound and close the panel. The block count drops at
 * once, while the blocks stay in the scene until the frame ends. If the count reaches zero, the
 * win is reported before the panel closes. The host records these calls in order, so tests compare
 * whole lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/support/BoardManagerFixture.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace hg::test {
namespace {

using Calls = std::vector<std::string>;

// 7 x 5 with six O1 blocks: colour 3 at (1,1) (3,1) (5,1) (2,3), colour 5 at (4,3) (5,3).
const Rows kRoom = {{-1, -1, -1, -1, -1, -1, -1},
                    {-1, 0, 0, 0, 0, 0, -1},
                    {-1, 0, 0, 0, 0, 0, -1},
                    {-1, 0, 0, 0, 0, 0, -1},
                    {-1, -1, -1, -1, -1, -1, -1}};
// The numbers pick block definitions, not colours: in BuildSix, 1 is the definition with colour 3
// and 2 the one with colour 5.
const Rows kSixBlocks = {{0, 0, 0, 0, 0, 0, 0},
                         {0, 1, 0, 1, 0, 1, 0},
                         {0, 0, 0, 0, 0, 0, 0},
                         {0, 0, 1, 0, 2, 2, 0},
                         {0, 0, 0, 0, 0, 0, 0}};

Vector2 Cell75(int column, int row) {
    return Cell(column, row, 7, 5);
}

class BoosterTest : public BoardManagerFixture {
  protected:
    void BuildSix() {
        Build(LevelOf(kRoom, kSixBlocks,
                      {BlockDef(BlockGroupName::O1, 3), BlockDef(BlockGroupName::O1, 5)}));
        ASSERT_EQ(board->currentBlockCount, 6);
    }
    std::vector<int32_t> ColoursLeft() const {
        std::vector<int32_t> colours;
        for (Block* block : Blocks()) colours.push_back(block->colorId);
        return colours;
    }
};

TEST_F(BoosterTest, HammerRemovesTheTappedBlockOnly) {
    BuildSix();
    host.state = GameState::InHammer;
    // Blocks come row by row, so index 1 is the one at (3, 1). The Ref turns false once the block
    // is destroyed, which a plain pointer could not show.
    Ref<Block> tapped = Blocks().at(1);

    Press(Cell75(3, 1));
    EXPECT_FALSE(tapped) << "gone at the end of the press frame";
    EXPECT_EQ(Blocks().size(), 5u);
    EXPECT_EQ(board->currentBlockCount, 5);
    EXPECT_EQ(host.calls, (Calls{"SpendBooster Hammer", "Sound useHammer 1", "CloseBoosterPanel"}));
    EXPECT_EQ(host.state, GameState::Playing);
    EXPECT_FALSE(board->targetDestroyBlock);
    EXPECT_FALSE(board->isDragging) << "the press that the booster used starts no drag";
}

TEST_F(BoosterTest, MagicRemovesEveryBlockOfTheTappedColour) {
    BuildSix();
    host.state = GameState::InMagic;

    Press(Cell75(4, 1));  // empty floor: nothing happens, the booster waits
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.state, GameState::InMagic);
    // Ends the first press, so that the next one does not arrive while the pointer is still down.
    Release(Cell75(4, 1));

    Press(Cell75(2, 3));
    // The pressed block has colour 3, so the four blocks of that colour go and the two of colour 5
    // stay: 6 - 4 = 2.
    EXPECT_EQ(ColoursLeft(), (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(board->currentBlockCount, 2);
    EXPECT_EQ(host.calls, (Calls{"SpendBooster Magic", "Sound useHammer 1", "CloseBoosterPanel"}));
    EXPECT_EQ(host.state, GameState::Playing);
    EXPECT_FALSE(board->isDragging);
}

TEST_F(BoosterTest, BlocksVanishAtTheEndOfTheFrame) {
    BuildSix();
    Ref<Block> target = Blocks().at(0);
    // Setting the target by hand and calling the method directly lets the next checks run before
    // the frame ends; Press would already have run that frame.
    board->targetDestroyBlock = target.Get();
    board->DestroyBlocksWithSameColor();
    EXPECT_TRUE(target) << "still in the scene until the frame ends";
    EXPECT_EQ(board->currentBlockCount, 2);
    Frames(1);
    EXPECT_FALSE(target);
}

TEST_F(BoosterTest, MagicWithoutATargetDoesNothing) {
    BuildSix();
    board->targetDestroyBlock.Reset();
    board->DestroyBlocksWithSameColor();
    Frames(1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(board->currentBlockCount, 6);
}

TEST_F(BoosterTest, BoosterOnTheLastBlocksWinsBeforeThePanelCloses) {
    struct Case {
        GameState state;
        const char* spend;
    };
    const Case cases[] = {{GameState::InHammer, "SpendBooster Hammer"},
                          {GameState::InMagic, "SpendBooster Magic"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("{0}", c.state));
        host.calls.clear();
        // Hammer meets one block; Magic the two of the last colour.
        const Rows objects = c.state == GameState::InHammer ? Rows{{0, 0, 0, 0, 0, 0, 0},
                                                                   {0, 1, 0, 0, 0, 0, 0},
                                                                   {0, 0, 0, 0, 0, 0, 0},
                                                                   {0, 0, 0, 0, 0, 0, 0},
                                                                   {0, 0, 0, 0, 0, 0, 0}}
                                                            : Rows{{0, 0, 0, 0, 0, 0, 0},
                                                                   {0, 1, 0, 0, 0, 1, 0},
                                                                   {0, 0, 0, 0, 0, 0, 0},
                                                                   {0, 0, 0, 0, 0, 0, 0},
                                                                   {0, 0, 0, 0, 0, 0, 0}};
        Build(LevelOf(kRoom, objects, {BlockDef(BlockGroupName::O1, 3)}));
        host.state = c.state;

        Press(Cell75(1, 1));
        EXPECT_EQ(board->currentBlockCount, 0);
        EXPECT_EQ(host.calls,
                  (Calls{c.spend, "Sound useHammer 1", "WinLevel", "CloseBoosterPanel"}));
        // The state ends as LevelComplete, not as the Playing that a booster leaves behind while
        // blocks remain.
        EXPECT_EQ(host.state, GameState::LevelComplete);
        EXPECT_TRUE(Blocks().empty());
        Release(Cell75(1, 1));
        board->ClearBoard();
        Frames(1);
    }
}

// A button over the board (the whole canvas here) takes the press: the block under it is
// neither destroyed by an armed booster nor picked for a drag.
TEST_F(BoosterTest, APressOnAButtonOverABlockNeverReachesTheBoard) {
    BuildSix();
    GameObject* cover = GameObject::Create("Cover");
    auto* rect = cover->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    int clicks = 0;
    cover->AddComponent<Button>()->onClick.Subscribe([&clicks] { ++clicks; });

    // Playing is in the list because an uncovered press there would start a drag instead of using
    // a booster.
    for (GameState state : {GameState::InHammer, GameState::InMagic, GameState::Playing}) {
        host.state = state;
        host.calls.clear();
        Press(Cell75(3, 1));
        Release(Cell75(3, 1));
        EXPECT_EQ(Blocks().size(), 6u) << EnumName(state);
        EXPECT_TRUE(host.calls.empty()) << EnumName(state);
        EXPECT_FALSE(board->isDragging) << EnumName(state);
        EXPECT_FALSE(board->targetDestroyBlock) << EnumName(state);
    }
    // One click for each of the three states shows that the presses did arrive at the button, so
    // the untouched blocks are not the result of presses that went nowhere.
    EXPECT_EQ(clicks, 3) << "the button had each press";

    // Without the cover the same press is the board's again.
    Destroy(cover);
    // The cover lasts until the frame ends; without this frame it would still take the next press.
    Frames(1);
    host.state = GameState::InHammer;
    Press(Cell75(3, 1));
    EXPECT_EQ(Blocks().size(), 5u);
}

}  // namespace
}  // namespace hg::test
