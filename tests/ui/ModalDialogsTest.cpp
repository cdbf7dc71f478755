// Every dialog of the shipped Game scene is modal: while it takes input, nothing under it (the
// screen it opened over, the board) takes a press, from its first frame on.

#include <gtest/gtest.h>

#include <functional>

#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

class ModalDialogsTest : public GameSceneTest {};

TEST_F(ModalDialogsTest, NoDialogLetsAPressReachTheLevelUnderItNotEvenWhileItGrows) {
    const struct {
        const char* name;
        std::function<UIDialog*(UIManager&)> dialog;
    } dialogs[] = {
        {"replay", [](UIManager& ui) -> UIDialog* { return ui.uiReplay.Get(); }},
        {"settings", [](UIManager& ui) -> UIDialog* { return ui.uiSetting.Get(); }},
        {"booster", [](UIManager& ui) -> UIDialog* { return ui.uiBuyItem.Get(); }},
        {"out of time", [](UIManager& ui) -> UIDialog* { return ui.uiOutOfTime.Get(); }},
        {"lost level", [](UIManager& ui) -> UIDialog* { return ui.uiGameFail.Get(); }},
        {"revive", [](UIManager& ui) -> UIDialog* { return ui.uiRevive.Get(); }},
        {"hearts", [](UIManager& ui) -> UIDialog* { return ui.uiHeartInfo.Get(); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
        Game().LoadGame();
        Frames(1);
        UIDialog* dialog = d.dialog(Screens());
        ASSERT_NE(dialog, nullptr);
        // Without its dimmed background, as a designer might make one: the dialog base alone
        // must keep the level from the press.
        for (Image* image : dialog->gameObject().GetComponentsInChildren<Image>()) {
            if (image->gameObject().name() == "Dim") image->raycastTarget = false;
        }
        // The bare effect, so the state stays Playing.
        dialog->ShowWithEffect();
        Frames(1);
        // A quick tap in the dialog's first frame, while it is still a small part of its size.
        EXPECT_EQ(ClicksOfATapOn(Screens().uiGame->btnSetting, true), 0) << "the pause button";
        EXPECT_EQ(ClicksOfATapOn(Screens().uiGame->replayBtn), 0) << "the replay button";
        // The level's one block lies against its gate: a tap on it would send it out.
        Drag({0, 0.5f}, {0, 0.5f}, 1);
        RunFor(0.5);
        EXPECT_EQ(Board().currentBlockCount, 1) << "a press on the board under the dialog";
        // Closed, it lets the level have its presses again at once. (The revive dialog's coin
        // button lies over the block: short of coins, it has opened the shop.)
        dialog->HideWithEffect();
        Screens().uiShop->Hide();
        ASSERT_EQ(Game().currentState, GameState::Playing);
        Drag({0, 0.5f}, {0, 0.5f}, 1);
        RunFor(0.5);
        EXPECT_EQ(Board().currentBlockCount, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(ModalDialogsTest, TheShopOverHomeTakesEveryPressItsButtonsDoNotUse) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    UIManager& ui = Screens();
    ASSERT_EQ(ClicksOfATapOn(ui.uiHome->btnCoin), 1);
    ASSERT_TRUE(ui.uiShop->IsShown());
    EXPECT_EQ(ClicksOfATapOn(ui.uiHome->playButton), 0) << "the play button under the shop";
    EXPECT_EQ(ClicksOfATapOn(ui.uiHome->btnSetting), 0);
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_TRUE(ui.uiShop->IsShown());
    ASSERT_EQ(ClicksOfATapOn(ui.uiShop->btnClose), 1);
    EXPECT_EQ(ClicksOfATapOn(ui.uiHome->playButton), 1) << "home takes its presses again";
    EXPECT_EQ(Game().currentState, GameState::Playing);
}

TEST_F(ModalDialogsTest, TheReplayDialogKeepsThePauseButtonSoHomeIsReachedOnlyThroughIt) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    Game().LoadGame();
    Frames(1);
    UIManager& ui = Screens();
    ASSERT_EQ(ClicksOfATapOn(ui.uiGame->replayBtn), 1);
    ASSERT_TRUE(ui.uiReplay->IsOpen());
    // In the moment it has just opened, and once it stands.
    EXPECT_EQ(ClicksOfATapOn(ui.uiGame->btnSetting, true), 0);
    RunFor(0.4);
    EXPECT_EQ(ClicksOfATapOn(ui.uiGame->btnSetting), 0);
    EXPECT_FALSE(ui.uiSetting->IsOpen());
    ASSERT_EQ(ClicksOfATapOn(ui.uiReplay->closeBtn), 1);
    EXPECT_EQ(ClicksOfATapOn(ui.uiGame->btnSetting), 1) << "closed, the level is the player's";
    EXPECT_TRUE(ui.uiSetting->IsOpen());
}

}  // namespace
}  // namespace hg::test
