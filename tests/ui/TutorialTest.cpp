// The first level's hint: the hand shows the drag that wins the level, read from the board,
// whatever way its block moves.

#include <gtest/gtest.h>

#include <cmath>

#include "board/Block.h"
#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

class TutorialTest : public GameSceneTest {
  protected:
    // Where the hand's fingertip (its pivot, at its anchored position from the panel's
    // centre) points on the board.
    Vector2 HandOnTheBoard() const {
        const UITutorial& tutorial = *Screens().uiTutorial;
        const auto* hand = tutorial.transform().Find("Hand")->GetComponent<RectTransform>();
        const Rect panel = CanvasLayout::RectOf(tutorial.gameObject());
        const Vector2 canvas{panel.x + panel.width / 2 + hand->anchoredPosition.x,
                             panel.y + panel.height / 2 + hand->anchoredPosition.y};
        const Vector2 screen = CanvasLayout::CanvasToScreen(canvas);
        const Vector3 world = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
        return {world.x, world.y};
    }
};

TEST_F(TutorialTest, TheHandShowsTheDragThatWinsTheFirstLevel) {
    const struct {
        const char* level;
        const char* levels;
        Vector2 move;  // from the press to the release, in cells
    } cases[] = {
        {"the shipped first level: its block one cell to the left", "../tutorial", {-1, 0}},
        {"a block already across its gate: a press on it", "../loop", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart(c.levels));
        Game().LoadGame();
        ASSERT_TRUE(Screens().uiTutorial->IsShown());
        const Vector2 press = HandOnTheBoard();
        Vector2 release = press;
        for (int frame = 0; frame < 100; ++frame) {
            Frames(1);
            const Vector2 at = HandOnTheBoard();
            if ((at - press).Magnitude() > (release - press).Magnitude()) release = at;
        }
        ASSERT_EQ(Blocks().size(), 1u);
        const Vector3 block = Blocks()[0]->transform().position();
        EXPECT_NEAR(press.x, block.x, 0.01) << "the hand presses on the block";
        EXPECT_NEAR(press.y, block.y, 0.01);
        EXPECT_NEAR(release.x - press.x, c.move.x, 0.02);
        EXPECT_NEAR(release.y - press.y, c.move.y, 0.02);

        // The drag the hand shows wins the level.
        Drag(press, release);
        RunFor(0.5);
        EXPECT_EQ(Game().currentState, GameState::LevelComplete);
        TearDown();
        SetUp();
    }
}

// The hint shows the drag of its own board: leaving the first level takes it away, and the
// player who left that soon gets it again on the first level.
TEST_F(TutorialTest, TheHintGoesWithItsBoard) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    Game().LoadGame();
    RunFor(1);
    ASSERT_TRUE(Screens().uiTutorial->IsShown());
    Game().ReturnToHome();
    EXPECT_FALSE(Screens().uiTutorial->IsShown());
    Game().SaveCurrentLevel(2);
    Game().LoadGame();
    EXPECT_FALSE(Screens().uiTutorial->IsShown());
    RunFor(5);
    EXPECT_FALSE(Screens().uiTutorial->IsShown());
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("Tutorial"));

    Game().SaveCurrentLevel(1);
    Game().RePlay();
    EXPECT_TRUE(Screens().uiTutorial->IsShown());
    RunFor(5.1);
    EXPECT_FALSE(Screens().uiTutorial->IsShown());
    EXPECT_TRUE(PreferenceStore::Instance().HasKey("Tutorial"));
}

}  // namespace
}  // namespace hg::test
