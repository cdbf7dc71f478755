// A level that brings in something new opens with a one-line tip: a modal card that pauses the
// level until a tap anywhere dismisses it, once for good. Which level has which tip is data:
// the tips file the level generator writes beside the levels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/BoardManager.h"
#include "board/model/LevelTips.h"
#include "game/GameManager.h"
#include "game/LocalizationManager.h"
#include "game/support/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/files/WholeFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "support/ScratchFolder.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

namespace fs = std::filesystem;

class LevelTipTest : public GameSceneTest {
  protected:
    // tests/data/game/tips: two one-block levels (60 s); level 2 opens with "tip_vertical".
    void OpenLevel(int32_t level) {
        PreferenceStore::Instance().SetInt("CurrentLevel", level);
        Game().LoadGame();
        Frames(1);
    }
    UITip& Tip() const { return *Screens().uiTip; }
};

TEST_F(LevelTipTest, TheLevelOpensWithItsTipAndWaitsForATapAnywhere) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("tips"));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(2));
    ASSERT_TRUE(Tip().IsOpen());
    EXPECT_EQ(Tip().txtTip->text, "带↕的方块上下移动");
    EXPECT_EQ(Game().currentState, GameState::InPause);
    EXPECT_EQ(Screens().uiGame->timerText->text, "01:00") << "the level's time under the card";
    const float left = Game().currentGameTime;
    RunFor(3);
    EXPECT_EQ(Game().currentGameTime, left) << "the clock waits for the tip";
    EXPECT_TRUE(Tip().IsOpen()) << "it stays until tapped";

    // The tap lands in the middle of the screen, over the board: the card takes it, the board
    // does not.
    const int32_t blocks = Board().currentBlockCount;
    EXPECT_EQ(ClicksOfATapOn(Tip().btnDismiss), 1);
    RunFor(0.5);
    EXPECT_FALSE(Tip().IsOpen());
    EXPECT_EQ(Board().currentBlockCount, blocks);
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_LT(Game().currentGameTime, left) << "the clock counts again";
    EXPECT_EQ(PreferenceStore::Instance().GetInt(UITip::ShownKey(2)), 1);
}

TEST_F(LevelTipTest, ALevelWithoutATipAndADismissedTipOpenStraightIntoPlay) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("tips"));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(1));
    EXPECT_FALSE(Tip().IsOpen());
    EXPECT_EQ(Game().currentState, GameState::Playing);

    ASSERT_NO_FATAL_FAILURE(OpenLevel(2));
    ASSERT_TRUE(Tip().IsOpen());
    Tip().OnDismiss();
    Game().RePlay();
    Frames(1);
    EXPECT_FALSE(Tip().IsOpen()) << "seen once, never again";
    EXPECT_EQ(Game().currentState, GameState::Playing);
}

// A tip the player did not dismiss (the level left under it) comes again; a dismissed one
// stays gone after the game is closed and started again.
TEST_F(LevelTipTest, TheTipIsShownOnceAcrossARestartOfTheGame) {
    const fs::path folder = testing_support::ScratchFolder("level_tip");
    fs::create_directories(folder);
    const fs::path saves = folder / "prefs.json";
    const auto start = [&] {
        Engine::Get().ResetForTest();
        ASSERT_EQ(PreferenceStore::Open(saves), std::nullopt);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("tips"));
        ASSERT_NO_FATAL_FAILURE(OpenLevel(2));
    };
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(Tip().IsOpen());
    Game().ReturnToHome();
    Frames(1);
    EXPECT_FALSE(Tip().IsOpen());
    EXPECT_EQ(Game().currentState, GameState::InHome) << "no pause left behind";

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(Tip().IsOpen()) << "not dismissed yet";
    EXPECT_EQ(ClicksOfATapOn(Tip().btnDismiss), 1);

    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(Tip().IsOpen());
    EXPECT_EQ(Game().currentState, GameState::Playing);
    Engine::Get().ResetForTest();
    PreferenceStore::UseInMemory();
    fs::remove_all(folder);
}

// Every tip the shipped levels open with has its line in both languages.
TEST(ShippedLevelTips, EachHasItsTextInChineseAndInEnglish) {
    const Loaded<LevelTips> tips =
        ReadLevelTips(fs::path(HG_TEST_ASSETS) / "levels" / kLevelTipsFile);
    ASSERT_TRUE(tips.Ok()) << tips.error;
    ASSERT_FALSE(tips.data->empty());
    const fs::path table = fs::path(HG_TEST_ASSETS) / "My" / "lang.txt";
    const FileRead text = ReadWholeFile(table);
    ASSERT_TRUE(text);
    const LocalizationManager::Table parsed = LocalizationManager::Parse(text.text);
    for (const auto& [level, key] : *tips.data) {
        SCOPED_TRACE("level " + std::to_string(level) + ": " + key);
        EXPECT_TRUE(parsed.chinese.contains(key));
        EXPECT_TRUE(parsed.english.contains(key));
    }
}

}  // namespace
}  // namespace hg::test
