// What stops a level and what gives it back: the clock stands while any of a freeze and the
// replay prompt (or the heart dialog in its place) holds it, and a pause over a booster that
// waits for its block gives the booster back.

#include <gtest/gtest.h>

#include <functional>

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropManager.h"
#include "game/support/GameScene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

class PauseAndHoldTest : public GameSceneTest {
  protected:
    // Level 3 of tests/data/boosters, where all three boosters are open (120 s).
    void StartLevel() { ASSERT_NO_FATAL_FAILURE(PlayLevelOf("../boosters", 3)); }
    // Real seconds, as a freeze counts them.
    void Wait(double seconds) { backend.Frames(HeadlessBackend::FramesFor(seconds)); }
    UIGame& InGame() const { return *Screens().uiGame; }
    float Left() const { return Game().currentGameTime; }
};

// The clock stands from the first hold to the last release, in either order.
TEST_F(PauseAndHoldTest, TheClockStandsUntilTheFreezeAndThePromptHaveBothLetGo) {
    const struct {
        const char* name;
        int32_t hearts;  // 0: the heart dialog comes in place of the replay dialog
        bool freeze;
        double promptAt, promptClosedAt;
    } cases[] = {
        {"the replay dialog", 5, false, 2, 6},
        {"the heart dialog", 0, false, 2, 6},
        {"the replay dialog closed mid-freeze", 5, true, 2, 6},
        {"the freeze ends under the replay dialog", 5, true, 15, 25},
        {"the heart dialog closed mid-freeze", 0, true, 2, 6},
        {"the freeze ends under the heart dialog", 0, true, 15, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        HeartManager::Instance()->SetHeart(c.hearts);
        UIDialog& prompt = c.hearts > 0 ? static_cast<UIDialog&>(*Screens().uiReplay)
                                        : static_cast<UIDialog&>(*Screens().uiHeartInfo);
        auto close = [&] {
            if (c.hearts > 0) {
                Screens().uiReplay->OnCloseBtnClick();
            } else {
                Screens().uiHeartInfo->Hide();
            }
        };
        if (c.freeze) PropManager::Instance()->Freezing();
        Wait(c.promptAt);
        InGame().OnReplayBtnClick();
        const float held = Left();
        ASSERT_TRUE(prompt.IsOpen());
        Wait(c.promptClosedAt - c.promptAt);
        EXPECT_EQ(Left(), held) << "held all the while";
        close();
        const double lastRelease = c.freeze && c.promptClosedAt < UIGame::kFreezeSeconds
                                       ? UIGame::kFreezeSeconds
                                       : c.promptClosedAt;
        Wait(lastRelease - c.promptClosedAt + 0.1);
        EXPECT_LT(Left(), held) << "counting once both have let go";
        EXPECT_GT(Left(), held - 0.2f);
        EXPECT_FALSE(InGame().isFreezing);
        TearDown();
        SetUp();
    }
}

// A pause over Hammer or Magic waiting for its block gives back the booster as it was: its
// state, its hint panel and the booster buttons hidden; the booster's own close then plays on.
TEST_F(PauseAndHoldTest, APauseOverAnArmedBoosterGivesTheBoosterBack) {
    const struct {
        const char* name;
        void (UIGame::*arm)();
        GameState armed;
    } boosters[] = {{"Hammer", &UIGame::OnHammer, GameState::InHammer},
                    {"Magic", &UIGame::OnMagic, GameState::InMagic}};
    const struct {
        const char* name;
        std::function<void(UIManager&)> pauseAndResume;
    } pauses[] = {
        {"the pause button and continue",
         [](UIManager& ui) {
             ui.uiGame->OnSetting();
             EXPECT_EQ(GameManager::Instance()->currentState, GameState::InPause);
             ui.uiSetting->OnContinue();
         }},
        {"the shop opened and closed",
         [](UIManager& ui) {
             ui.uiShop->Show();
             EXPECT_EQ(GameManager::Instance()->currentState, GameState::InPause);
             ui.uiShop->Hide();
         }},
        {"the shop over the settings, closed in turn",
         [](UIManager& ui) {
             ui.uiGame->OnSetting();
             ui.uiShop->Show();
             ui.uiShop->Hide();
             EXPECT_EQ(GameManager::Instance()->currentState, GameState::InPause)
                 << "the settings are still open";
             ui.uiSetting->OnContinue();
         }},
    };
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    for (const auto& booster : boosters) {
        for (const auto& pause : pauses) {
            SCOPED_TRACE(std::string(booster.name) + ", " + pause.name);
            (InGame().*booster.arm)();
            pause.pauseAndResume(Screens());
            EXPECT_EQ(Game().currentState, booster.armed);
            EXPECT_TRUE(InGame().boosterPanel->activeSelf());
            EXPECT_FALSE(InGame().btnHammer->activeSelf());
            const float left = Left();
            Frames(30);
            EXPECT_EQ(Left(), left) << "a waiting booster does not let the clock count";

            InGame().OnCloseBoosterPanel();
            EXPECT_EQ(Game().currentState, GameState::Playing);
            EXPECT_FALSE(InGame().boosterPanel->activeSelf());
            EXPECT_TRUE(InGame().btnHammer->activeSelf());
            EXPECT_TRUE(InGame().btnFreezing->activeSelf());
            EXPECT_TRUE(InGame().btnMagic->activeSelf());
        }
    }
}

// A pause changes nothing under it but the state, and gives that back: a freeze runs on
// through it, and the clock counts again after it only once the freeze is over.
TEST_F(PauseAndHoldTest, APauseDuringAFreezeGivesBackTheFreezeAsItWas) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    PropManager::Instance()->Freezing();
    const float frozen = Left();
    Wait(5);
    InGame().OnSetting();
    Wait(5);
    Screens().uiSetting->OnContinue();
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_TRUE(InGame().isFreezing);
    Wait(5);
    EXPECT_EQ(Left(), frozen);
    Wait(5.2);
    EXPECT_FALSE(InGame().isFreezing);
    EXPECT_LT(Left(), frozen);
}

}  // namespace
}  // namespace hg::test
