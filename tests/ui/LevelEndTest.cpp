// The end of a level as the player meets it: a won level always reaches its win screen and a
// timed-out one its out-of-time dialog, whatever the player taps in the moment before; a win
// costs no heart, and what it paid stays paid.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/support/GameScene.h"
#include "platform/prefs/PreferenceStore.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

PreferenceStore& Store() {
    return PreferenceStore::Instance();
}

class LevelEndTest : public GameSceneTest {
  protected:
    // Level 1 of tests/data/loop (one block that a tap sends out, 60 s), or of `levels`.
    void StartLevel(const char* levels = "../loop") {
        ASSERT_NO_FATAL_FAILURE(LoadAndStart(levels));
        Game().LoadGame();
        Frames(1);
    }
    // The block lies across its gate: a tap sends it out, and the level is won once it has
    // slid out.
    void TapTheBlockOut() { Drag({0, 0.5f}, {0, 0.5f}, 1); }
    void WinTheLevel() {
        TapTheBlockOut();
        RunFor(0.4);
        ASSERT_EQ(Game().currentState, GameState::LevelComplete);
    }
    // The 3 s level of tests/data/timeout runs out.
    void RunOutOfTime() {
        ASSERT_NO_FATAL_FAILURE(StartLevel("../timeout"));
        RunFor(3.05);
        ASSERT_EQ(Game().currentState, GameState::OutOfTimer);
    }
    UIGame& InGame() const { return *Screens().uiGame; }
    UIGameSuccess& Success() const { return *Screens().uiGameSuccess; }
    HeartManager& Hearts() const { return *HeartManager::Instance(); }

    // Taps, each in the moment between a level's end and its screen.
    struct Tap {
        const char* name;
        std::function<void(UIManager&)> act;
    };
    static std::vector<Tap> TapsBeforeTheEndScreen() {
        return {
            {"the pause button", [](UIManager& ui) { ui.uiGame->OnSetting(); }},
            {"the pause button, then continue",
             [](UIManager& ui) {
                 ui.uiGame->OnSetting();
                 ui.uiSetting->OnContinue();
             }},
            {"the shop", [](UIManager& ui) { ui.uiShop->Show(); }},
            {"the shop, then its close button",
             [](UIManager& ui) {
                 ui.uiShop->Show();
                 ui.uiShop->Hide();
             }},
            {"the replay button", [](UIManager& ui) { ui.uiGame->OnReplayBtnClick(); }},
        };
    }
};

TEST_F(LevelEndTest, AWonLevelReachesItsWinScreenWhateverIsTappedInItsLastSecond) {
    for (const Tap& tap : TapsBeforeTheEndScreen()) {
        SCOPED_TRACE(tap.name);
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        ASSERT_NO_FATAL_FAILURE(WinTheLevel());
        tap.act(Screens());
        EXPECT_EQ(Game().currentState, GameState::LevelComplete) << "a pause does not replace it";
        RunFor(1);
        EXPECT_TRUE(Success().IsShown());
        EXPECT_EQ(Game().currentState, GameState::LevelComplete);
        if (Screens().uiSetting->IsOpen()) Screens().uiSetting->OnContinue();
        EXPECT_EQ(Game().currentState, GameState::LevelComplete) << "closing it does not play on";
        EXPECT_EQ(Hearts().GetHeart(), 5);

        // And the win leads on: paid, and the next level.
        RunFor(1);
        Success().OnContinueClicked();
        RunFor(2.5);
        EXPECT_EQ(Game().CurrentCoins, 40);
        EXPECT_EQ(Game().GetCurrentLevel(), 2);
        EXPECT_EQ(Game().currentState, GameState::Playing);
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEndTest, AWonLevelIsNotLeftUnpaidThroughThePauseOpenedAsItsLastBlockLeft) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    TapTheBlockOut();
    Screens().uiGame->OnSetting();
    RunFor(0.4);
    ASSERT_EQ(Game().currentState, GameState::LevelComplete) << "won under the pause dialog";
    Screens().uiSetting->OnQuit();
    EXPECT_EQ(Game().currentState, GameState::LevelComplete);
    RunFor(1);
    EXPECT_TRUE(Success().IsShown()) << "the win screen comes, and its buttons lead on";
    EXPECT_FALSE(Screens().uiHome->IsShown());
    RunFor(1);
    Success().OnContinueClicked();
    EXPECT_EQ(Game().CurrentCoins, 40);
    EXPECT_EQ(Game().GetCurrentLevel(), 2);
}

TEST_F(LevelEndTest, ATimedOutLevelReachesItsDialogWhateverIsTappedInItsLastHalfSecond) {
    for (const Tap& tap : TapsBeforeTheEndScreen()) {
        SCOPED_TRACE(tap.name);
        ASSERT_NO_FATAL_FAILURE(RunOutOfTime());
        tap.act(Screens());
        EXPECT_EQ(Game().currentState, GameState::OutOfTimer) << "a pause does not replace it";
        RunFor(0.6);
        EXPECT_TRUE(Screens().uiOutOfTime->IsShown());
        if (Screens().uiSetting->IsOpen()) Screens().uiSetting->OnContinue();
        EXPECT_EQ(Game().currentState, GameState::OutOfTimer);
        EXPECT_EQ(Game().currentGameTime, 0);
        EXPECT_EQ(Hearts().GetHeart(), 5);
        Screens().uiOutOfTime->OnCloseClicked();
        EXPECT_EQ(Game().currentState, GameState::GameOver);
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEndTest, ALevelWonUnderItsOutOfTimeDialogIsPaidNotLost) {
    // A block released at 00:00 slides out after the dialog has come: the level is won under
    // it, and whatever the dialog's button, the win screen comes and nothing is spent.
    const struct {
        const char* button;
        void (*press)(UIOutOfTime&);
    } cases[] = {
        {"close", [](UIOutOfTime& d) { d.OnCloseClicked(); }},
        {"more time for coins", [](UIOutOfTime& d) { d.OnContinueByCoinClicked(); }},
        {"more time for a video", [](UIOutOfTime& d) { d.OnContinueByAdsClicked(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(RunOutOfTime());
        Game().AddCoins(1000);
        RunFor(0.6);
        ASSERT_TRUE(Screens().uiOutOfTime->IsShown());
        Game().GameWin();
        c.press(*Screens().uiOutOfTime);
        EXPECT_EQ(Game().currentState, GameState::LevelComplete);
        EXPECT_FALSE(Screens().uiGameFail->IsShown());
        EXPECT_EQ(Game().CurrentCoins, 1000);
        RunFor(1.1);
        EXPECT_TRUE(Success().IsShown());
        EXPECT_EQ(Hearts().GetHeart(), 5);
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEndTest, TheBoosterPanelGivesPlayBackOnlyToTheBoosterItWasOpenedFor) {
    // The panel may still stand when the level has ended under it (the monkey found it up at
    // 00:00): closing it then must not play on.
    for (const GameState ended : {GameState::OutOfTimer, GameState::GameOver}) {
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        InGame().OnHammer();
        ASSERT_EQ(Game().currentState, GameState::InHammer);
        Game().currentState = ended;
        InGame().OnCloseBoosterPanel();
        EXPECT_EQ(Game().currentState, ended);
        TearDown();
        SetUp();
    }
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    InGame().OnMagic();
    InGame().OnCloseBoosterPanel();
    EXPECT_EQ(Game().currentState, GameState::Playing) << "closed while it waits: play goes on";
}

// What the earlier mends kept: a level started or left in that moment gets no end screen of
// the level before.
TEST_F(LevelEndTest, ALevelLeftInThatMomentGetsNoEndScreenOverIt) {
    const struct {
        const char* meanwhile;
        void (*act)(GameManager&);
        GameState after;
    } cases[] = {
        {"home", [](GameManager& game) { game.ReturnToHome(); }, GameState::InHome},
        {"a replay", [](GameManager& game) { game.RePlay(); }, GameState::Playing},
        {"home and play again",
         [](GameManager& game) {
             game.ReturnToHome();
             game.LoadGame();
         },
         GameState::Playing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        ASSERT_NO_FATAL_FAILURE(WinTheLevel());
        c.act(Game());
        RunFor(1.2);
        EXPECT_FALSE(Success().IsShown()) << "after a win";
        EXPECT_EQ(Game().currentState, c.after);
        TearDown();
        SetUp();

        ASSERT_NO_FATAL_FAILURE(RunOutOfTime());
        c.act(Game());
        RunFor(0.7);
        EXPECT_FALSE(Screens().uiOutOfTime->IsShown()) << "after a time-out";
        TearDown();
        SetUp();
    }
}

// Home while the coins fly keeps the player at home, paid and one level further; playing on
// from there starts the next level once, not again when the last coin lands.
TEST_F(LevelEndTest, HomeWhileTheCoinsFlyStaysHomeWithTheWinPaid) {
    const struct {
        const char* name;
        bool playAgain;
    } cases[] = {{"home", false}, {"home, then play", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        ASSERT_NO_FATAL_FAILURE(WinTheLevel());
        RunFor(2.1);
        Success().OnContinueClicked();
        RunFor(0.5);
        Success().OnHomeClicked();
        EXPECT_EQ(Game().GetCurrentLevel(), 2);
        if (c.playAgain) {
            Screens().uiHome->OnPlayButtonClicked();
            RunFor(0.2);
        }
        const float left = Game().currentGameTime;
        RunFor(2.5);
        EXPECT_EQ(Game().CurrentCoins, 40);
        EXPECT_EQ(Store().GetInt("player_coins", 0), 40);
        EXPECT_EQ(Game().GetCurrentLevel(), 2);
        EXPECT_FALSE(Success().IsShown());
        if (c.playAgain) {
            EXPECT_EQ(Game().currentState, GameState::Playing);
            EXPECT_LT(Game().currentGameTime, left - 2) << "the level was not started again";
        } else {
            EXPECT_EQ(Game().currentState, GameState::InHome);
            EXPECT_TRUE(Screens().uiHome->IsShown());
            EXPECT_FALSE(InGame().IsShown());
            EXPECT_EQ(Board().currentBlockCount, 0);
            EXPECT_TRUE(Blocks().empty());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEndTest, AnEarlierWinsCoinsLandingDoNotMoveOnFromTheNextWin) {
    // Paid, home while the coins fly, play again and win that level too before the first
    // win's coins land: their landing belongs to the first win and must not load a level over
    // the second win's screen.
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    ASSERT_NO_FATAL_FAILURE(WinTheLevel());
    RunFor(2.1);
    Success().OnContinueClicked();
    RunFor(0.3);
    Success().OnHomeClicked();
    Screens().uiHome->OnPlayButtonClicked();
    Frames(1);
    ASSERT_NO_FATAL_FAILURE(WinTheLevel());
    RunFor(1.1);
    ASSERT_TRUE(Success().IsShown());
    RunFor(1.5);
    EXPECT_EQ(Game().currentState, GameState::LevelComplete);
    EXPECT_TRUE(Success().IsShown()) << "the second win waits for its own payment";
    EXPECT_EQ(Game().CurrentCoins, 40);
    EXPECT_EQ(Game().GetCurrentLevel(), 2);
    Success().OnContinueClicked();
    EXPECT_EQ(Game().CurrentCoins, 80);
    EXPECT_EQ(Game().GetCurrentLevel(), 3);
}

// The replay dialog may be open while the last block slides out, or the replay button
// tapped in the second before the win screen: a won level costs no heart, is not replayed,
// and its win screen comes over its own empty board.
TEST_F(LevelEndTest, AWonLevelIsNotReplayedAndCostsNoHeart) {
    const struct {
        const char* when;
        bool beforeTheWin;
    } cases[] = {{"replay tapped while the block slides out", true},
                 {"replay tapped in the second after the win", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        if (c.beforeTheWin) {
            TapTheBlockOut();
            InGame().OnReplayBtnClick();
            RunFor(0.4);
            ASSERT_EQ(Game().currentState, GameState::LevelComplete);
        } else {
            ASSERT_NO_FATAL_FAILURE(WinTheLevel());
            InGame().OnReplayBtnClick();
            RunFor(0.4);
        }
        if (Screens().uiReplay->IsOpen()) Screens().uiReplay->OnReplayBtnClick();
        RunFor(1);
        EXPECT_EQ(Hearts().GetHeart(), 5);
        EXPECT_FALSE(Hearts().HasHeartTimer());
        EXPECT_EQ(Game().currentState, GameState::LevelComplete);
        EXPECT_TRUE(Success().IsShown());
        EXPECT_EQ(Board().currentBlockCount, 0) << "no new board under the win screen";
        EXPECT_TRUE(Blocks().empty());
        TearDown();
        SetUp();
    }
}

// With no heart left the lost level's replay cannot be paid: the heart dialog comes, as from
// the home screen's play button, and the lost level stays lost under it.
TEST_F(LevelEndTest, ALostLevelIsNotReplayedWithoutAHeart) {
    ASSERT_NO_FATAL_FAILURE(RunOutOfTime());
    RunFor(0.6);
    Screens().uiOutOfTime->OnCloseClicked();
    RunFor(0.4);
    ASSERT_TRUE(Screens().uiGameFail->IsShown());
    Hearts().SetHeart(0);

    Screens().uiGameFail->OnReplay();
    RunFor(0.5);
    EXPECT_TRUE(Screens().uiHeartInfo->IsShown());
    EXPECT_TRUE(Screens().uiGameFail->IsShown()) << "still there for when the heart dialog closes";
    EXPECT_EQ(Game().currentState, GameState::GameOver);
    EXPECT_EQ(Game().currentGameTime, 0) << "no new clock";
    EXPECT_EQ(Hearts().GetHeart(), 0);

    // A heart bought meanwhile pays for the replay.
    Screens().uiHeartInfo->Hide();
    Hearts().SetHeart(1);
    Screens().uiGameFail->OnReplay();
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_EQ(Hearts().GetHeart(), 0);
    EXPECT_EQ(Game().currentGameTime, 3);
}

}  // namespace
}  // namespace hg::test
