/*
 * Drives the whole game through its managers and screens, from the home screen into a level, to a
 * win, a replay, the next level or a refused load. A typical test writes preferences first,
 * because the game reads them once the scene starts, then calls LoadAndStart, acts on the
 * GameManager or a screen, and compares state, clock, board, screens, log and stored values. Time
 * passes only when a test runs frames, so checks made before the next frame see the exact values
 * an action left behind. Managers outlive scene loads, so tests that loop over cases reset the
 * engine or rebuild the fixture between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/BoardHost.h"
#include "board/BoardManager.h"
#include "board/LevelManager.h"
#include "board/model/LevelFile.h"
#include "game/GameManager.h"
#include "game/LocalizationManager.h"
#include "game/PropManager.h"
#include "game/SoundManager.h"
#include "game/VibrationManager.h"
#include "game/support/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "support/ScratchFolder.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

PreferenceStore& Store() {
    return PreferenceStore::Instance();
}

// Each cell with a value above zero stands for one block, so the same definition in two cells
// counts twice. Zero and negative cells count as no block.
int32_t BlocksIn(const BoardData& level) {
    int32_t count = 0;
    for (const MyArray& row : level.objectMap.arrays) {
        for (int32_t value : row.ints) count += value > 0 ? 1 : 0;
    }
    return count;
}

// A missing label gives a marker text, so the comparison fails with a readable message instead of
// reading through an empty reference.
std::string TextOf(const Ref<Text>& text) {
    return text ? text->text : std::string("<no text>");
}

class GameFlowTest : public GameSceneTest {
  protected:
    // These follow the screens' links without a check, so they can be used only after a scene has
    // been loaded.
    UIHome& Home() const { return *Screens().uiHome; }
    UIGame& InGame() const { return *Screens().uiGame; }
    UIGameSuccess& Success() const { return *Screens().uiGameSuccess; }

    // An unknown level fails the test but still returns a valid reference, to an empty static
    // record. EXPECT is used because gtest's ASSERT macros need a function that returns void.
    const BoardData& Record(int32_t level) const {
        const BoardData* record = Levels().GetLevelData(level);
        EXPECT_NE(record, nullptr) << level;
        static const BoardData none;
        return record ? *record : none;
    }

    // The board holds exactly this record, with its blocks built.
    void ExpectBoardOf(const BoardData& level) {
        // Guards the dereference on the next line. A failure leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(Board().levelData.has_value());
        EXPECT_EQ(*Board().levelData, level);
        // The counter must be right at once, while the number of live objects may still include
        // the old board's until a frame has run.
        EXPECT_EQ(Board().currentBlockCount, BlocksIn(level));
        Frames(1);  // objects of a cleared board go at the end of the frame
        EXPECT_EQ(static_cast<int32_t>(Blocks().size()), BlocksIn(level));
    }
};

TEST_F(GameFlowTest, StartsAtHomeWithTheCoinsLoadedAndTheClockStopped) {
    // Stored before the scene starts, because the coins are expected to be there as soon as it
    // has.
    Store().SetInt("player_coins", 1000);
    LoadAndStart();
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_EQ(Game().CurrentCoins, 1000);
    EXPECT_FALSE(Game().isTimerRunning);
    EXPECT_TRUE(Home().IsShown());
    EXPECT_FALSE(InGame().IsShown());
    EXPECT_EQ(TextOf(Home().levelText), "1");
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_EQ(BoardHost::Current(), &Game());
}

TEST_F(GameFlowTest, AFreshInstallPlaysLevelOne) {
    LoadAndStart();
    EXPECT_EQ(Game().GetCurrentLevel(), 1);
    Game().LoadGame();
    EXPECT_FALSE(Store().HasKey("CurrentLevel")) << "playing does not write the level";
    ExpectBoardOf(Record(1));
}

// A save can be damaged or edited by hand: a level number below 1 plays level 1, and the next
// win moves on to level 2.
TEST_F(GameFlowTest, AStoredLevelBelowOnePlaysLevelOne) {
    // The lowest int32 is included because arithmetic on it, such as subtracting one or changing
    // its sign, would overflow.
    for (int32_t stored : {0, -1, -7, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(stored);
        // The pass before ended with level 2 in the store, so each one begins from an empty store.
        Store().DeleteAll();
        Store().SetInt("CurrentLevel", stored);
        LoadAndStart();
        EXPECT_EQ(Game().GetCurrentLevel(), 1);
        Game().LoadGame();
        EXPECT_EQ(Game().currentState, GameState::Playing);
        ExpectBoardOf(Record(1));
        Game().GameWin();
        // The success screen comes one second after the win; 1.1 seconds goes safely past it.
        RunFor(1.1);
        Game().LoadNextLevel();
        // The next level is counted from the level played, not from the stored number: -7 leads to
        // 2, not to -6.
        EXPECT_EQ(Store().GetInt("CurrentLevel", -1), 2);
        // Without this the old GameManager would survive into the next pass and the new scene
        // would give way to it.
        Engine::Get().ResetForTest();
    }
}

TEST_F(GameFlowTest, LoadGameBuildsTheStoredLevelAndStartsItsFullClockSilently) {
    Store().SetInt("CurrentLevel", 3);
    LoadAndStart();
    std::vector<float> notified;
    // Subscribed before the level loads, or a notification sent during loading would be missed.
    Game().OnTimerChanged.Subscribe([&notified](float left) { notified.push_back(left); });

    Game().LoadGame();
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_FALSE(Home().IsShown());
    EXPECT_TRUE(InGame().IsShown());
    EXPECT_EQ(TextOf(InGame().txtLevel), "第3关");
    EXPECT_EQ(Game().gameTimeLimit, 75);
    // The time and the empty list are checked before ExpectBoardOf, which runs a frame in which
    // the clock counts.
    EXPECT_EQ(Game().currentGameTime, 75);
    EXPECT_TRUE(Game().isTimerRunning);
    EXPECT_TRUE(notified.empty()) << "loading sends no time notification";
    ExpectBoardOf(Record(3));
}

TEST_F(GameFlowTest, WinningLevelThreeStoresFourBeforeLevelFourIsBuilt) {
    Store().SetInt("CurrentLevel", 3);
    LoadAndStart();
    Game().LoadGame();
    Game().GameWin();
    RunFor(1.1);
    ASSERT_TRUE(Success().IsShown());

    Game().LoadNextLevel();
    EXPECT_EQ(Store().GetInt("CurrentLevel", -1), 4);
    // LoadGame picks the record by the stored number, so level 4's board proves the order.
    ExpectBoardOf(Record(4));
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_EQ(Game().gameTimeLimit, 90);
    EXPECT_EQ(TextOf(InGame().txtLevel), "第4关");
}

// Past the last level there is nothing to build: the player goes home, where the next level
// will appear once it ships.
TEST_F(GameFlowTest, PastTheLastLevelThePlayerIsBackHomeAndTheClockIsLeftAlone) {
    Store().SetInt("CurrentLevel", 10);
    LoadAndStart();
    Game().LoadGame();
    // Lets the clock fall below its limit, so that setting it back to full by mistake would show
    // in the checks below.
    RunFor(2);
    Game().GameWin();
    RunFor(1.1);
    const float left = Game().currentGameTime;
    // Clears earlier messages, so the line looked for must come from the call that follows.
    log->Clear();

    Game().LoadNextLevel();
    // The number moves on although no such level exists, which lets the player continue from there
    // when one is added.
    EXPECT_EQ(Store().GetInt("CurrentLevel", -1), 11);
    EXPECT_TRUE(Logged("E ❌ Không tìm thấy dữ liệu level 11!"));
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_FALSE(InGame().IsShown());
    EXPECT_TRUE(Home().IsShown());
    EXPECT_EQ(TextOf(Home().levelText), "11");
    EXPECT_EQ(Board().currentBlockCount, 0);
    EXPECT_FALSE(Game().isTimerRunning) << "stopped by the win, and not started again";
    // Still level 10's limit: the failed load changed neither the limit nor the time left.
    EXPECT_EQ(Game().gameTimeLimit, 180);
    EXPECT_EQ(Game().currentGameTime, left);
    RunFor(1);
    EXPECT_TRUE(Blocks().empty());
    EXPECT_EQ(Game().currentGameTime, left);
}

// A level that cannot be built leaves the player at home: no state of play, no running clock,
// nothing spent. Before, the flow stayed in Playing with no board and, from a level in play or
// in test mode, a running clock. The player is told why, in the game's language.
TEST_F(GameFlowTest, ALevelThatCannotBeBuiltLeavesThePlayerAtHome) {
    struct Case {
        const char* name;
        // The folder of level files to load instead of the usual ones; empty for the usual levels.
        std::optional<std::string_view> levels;
        std::function<void()> start;
        const char* logged;
        const char* lang;
        const char* told;
    };
    const char* const kCannotLoad = "这一关无法载入";
    // The actions call Home, Game and Levels when they run, not when the table is built, so they
    // reach the game that SetUp has just rebuilt for their case.
    const std::vector<Case> cases = {
        {"a refused level file, from the play button", "refused_level",
         [this] { Home().OnPlayButtonClicked(); }, "E ❌ Không tìm thấy dữ liệu level 1!", "zh",
         kCannotLoad},
        {"a refused level file, in English", "refused_level",
         [this] { Home().OnPlayButtonClicked(); }, "E ❌ Không tìm thấy dữ liệu level 1!", "en",
         "This level cannot be loaded"},
        {"a level past the list, while a level runs", std::nullopt,
         [this] {
             Game().LoadGame();
             RunFor(1);
             // LoadNextLevel adds one before it loads, so storing 11 makes it look for level 12,
             // as the expected message says. The clock of the level in play is running at this
             // point and has to be stopped.
             Game().SaveCurrentLevel(11);
             Game().LoadNextLevel();
         },
         "E ❌ Không tìm thấy dữ liệu level 12!", "zh", "所有关卡都已通过，更多关卡敬请期待"},
        {"past the last level, from the play button, in English", std::nullopt,
         [this] {
             // The play button loads the stored number as it is, so here the message names level
             // 11.
             Game().SaveCurrentLevel(11);
             Home().OnPlayButtonClicked();
         },
         "E ❌ Không tìm thấy dữ liệu level 11!", "en", "Every level cleared, more to come"},
        {"test mode without a test level", std::nullopt,
         [this] {
             // Level 1 has a record, so the only thing missing is the test level, and the logged
             // message must say so.
             Game().isTestMode = true;
             Levels().testLevel.reset();
             Game().LoadGame();
         },
         "E Test mode is on but the level list has no test level", "zh", kCannotLoad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // a fresh game each time: the managers outlive scene loads
        SetUp();
        Store().SetInt("player_coins", 500);
        LoadAndStart(c.levels);
        LocalizationManager::GetInstance().setLang(c.lang);
        c.start();
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_TRUE(Screens().uiToast->isShowing);
        EXPECT_EQ(TextOf(Screens().uiToast->uiTxt), c.told);
        EXPECT_EQ(Game().currentState, GameState::InHome);
        EXPECT_FALSE(Game().isTimerRunning);
        EXPECT_TRUE(Home().IsShown());
        EXPECT_FALSE(InGame().IsShown());
        // Two more seconds show that the clock really stands, which the flag alone would not
        // prove.
        const float left = Game().currentGameTime;
        RunFor(2);
        EXPECT_EQ(Game().currentState, GameState::InHome);
        EXPECT_EQ(Game().currentGameTime, left);
        EXPECT_TRUE(Blocks().empty());
        EXPECT_EQ(Game().CurrentCoins, 500);
    }
}

TEST_F(GameFlowTest, HardModeNeverExists) {
    LoadAndStart();
    EXPECT_EQ(Game().GetCurrentHardLevel(), 1);
    // Every pairing of a missing or stored level with a missing or stored hard level is tried,
    // twelve in all.
    for (std::optional<int32_t> level :
         {std::optional<int32_t>(), std::optional(0), std::optional(5), std::optional(10)}) {
        for (std::optional<int32_t> hard :
             {std::optional<int32_t>(), std::optional(0), std::optional(5)}) {
            // Needed for the missing values: a key left by the pairing before would otherwise
            // still be there.
            Store().DeleteAll();
            if (level) Store().SetInt("CurrentLevel", *level);
            if (hard) Store().SetInt("PlayerHardLevel", *hard);
            EXPECT_FALSE(Game().IsHardMode()) << level.value_or(-1) << " " << hard.value_or(-1);
            // The stored hard level comes back unchanged, even 0, and 1 is only the answer for a
            // missing key. The ordinary level differs, as it raises anything below 1.
            EXPECT_EQ(Game().GetCurrentHardLevel(), hard.value_or(1));
        }
    }
}

TEST_F(GameFlowTest, ReplayRebuildsTheSameLevelWithAFullClock) {
    // Both ways to start over must behave alike, so the same checks run through a pointer to each
    // method.
    for (void (GameManager::*replay)() : {&GameManager::RePlay, &GameManager::RestartLevel}) {
        Store().DeleteAll();
        LoadAndStart();
        Game().LoadGame();
        ASSERT_EQ(Blocks().size(), 1u);
        // One cell to the left: the block no longer lies under the gate, so it stays.
        Drag({0, 0.5f}, {-1, 0.5f});
        // Takes the clock well below 60, so that a full clock after the replay proves it was set
        // again.
        RunFor(2);
        ASSERT_EQ(Blocks().size(), 1u);
        // The reference turns empty once the block is destroyed, which is how the check further
        // down tells the old block from the new one.
        const Ref<Block> moved(Blocks()[0]);
        ASSERT_NEAR(moved->transform().position().x, -1, 1e-3);
        ASSERT_LT(Game().currentGameTime, 59);

        (Game().*replay)();
        EXPECT_EQ(Game().currentState, GameState::Playing);
        EXPECT_EQ(Game().currentGameTime, 60);
        EXPECT_EQ(Game().gameTimeLimit, 60);
        EXPECT_TRUE(Game().isTimerRunning);
        EXPECT_FALSE(Store().HasKey("CurrentLevel"));
        ExpectBoardOf(Record(1));
        // Holds only after the frame that ExpectBoardOf runs, since cleared objects stay until the
        // end of a frame.
        EXPECT_FALSE(moved) << "the old block is gone";
        ASSERT_EQ(Blocks().size(), 1u);
        EXPECT_NEAR(Blocks()[0]->transform().position().x, 0, 1e-3);
        EXPECT_NEAR(Blocks()[0]->transform().position().y, 0.5, 1e-3);
        Engine::Get().ResetForTest();
    }
}

TEST_F(GameFlowTest, TestModeBuildsTheTestLevelOnTheCurrentLevelsClock) {
    Store().SetInt("CurrentLevel", 2);
    LoadAndStart();
    LevelLoadResult loaded = LoadLevelFile(DataPath("test_mode/test_level.json"));
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    Levels().testLevel = *loaded.data;
    Game().isTestMode = true;

    Game().LoadGame();
    // The limit comes from level 2's record although the board is built from the test level.
    EXPECT_EQ(Game().gameTimeLimit, Record(2).limitTime);
    EXPECT_EQ(Game().currentGameTime, Record(2).limitTime);
    // Makes sure the two limits differ; if they were equal, the checks above could not tell which
    // one was used.
    EXPECT_NE(Record(2).limitTime, loaded.data->limitTime);
    EXPECT_EQ(Board().currentBlockCount, 2) << "one definition in two cells makes two blocks";
    ExpectBoardOf(*loaded.data);

    // Without a record for the current level, nothing is built, test level or not.
    Game().StopTimer();
    // Read after the clock was stopped, so both a restart and a refill would be noticed below.
    const float left = Game().currentGameTime;
    Game().SaveCurrentLevel(11);
    log->Clear();
    Game().RePlay();
    EXPECT_TRUE(Logged("E ❌ Không tìm thấy dữ liệu level 11!"));
    // The failed replay still clears the board that was in play, and its objects go with the next
    // frame.
    EXPECT_EQ(Board().currentBlockCount, 0);
    Frames(1);
    EXPECT_TRUE(Blocks().empty());
    EXPECT_FALSE(Game().isTimerRunning);
    EXPECT_EQ(Game().currentGameTime, left);
}

TEST_F(GameFlowTest, ReturnToHomeLeavesTheClockRunningButNotCounting) {
    LoadAndStart();
    Game().LoadGame();
    RunFor(2);
    Game().ReturnToHome();
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_TRUE(Home().IsShown());
    EXPECT_FALSE(InGame().IsShown());
    // The flag stays set and the state holds the time still, so code that asks whether time is
    // passing must look at both.
    EXPECT_TRUE(Game().isTimerRunning) << "going home does not stop the clock";
    const float left = Game().currentGameTime;
    RunFor(3);
    EXPECT_EQ(Game().currentGameTime, left) << "it counts only in Playing";
    EXPECT_TRUE(Blocks().empty());
    EXPECT_EQ(Board().currentBlockCount, 0);

    Game().SaveCurrentLevel(3);
    Game().ReturnToHome();
    EXPECT_EQ(TextOf(Home().levelText), "3") << "the home screen shows the level to play";
    Game().LoadGame();
    EXPECT_EQ(Game().gameTimeLimit, 75);
    EXPECT_EQ(Game().currentGameTime, 75);
    // One frame in Playing is enough to show that the new clock counts down.
    Frames(1);
    EXPECT_LT(Game().currentGameTime, 75);
}

TEST_F(GameFlowTest,
       TheManagersOfAReloadedSceneGiveWayToTheFirstOnesWhichBindToItsBoardAndScreens) {
    LoadAndStart();
    Game().LoadGame();
    GameManager* game = &Game();
    // A plain pointer cannot tell that its object was destroyed, so this reference watches whether
    // the first manager survives.
    const Ref<GameManager> gameAlive(game);
    LevelManager* levels = &Levels();
    PropManager* props = PropManager::Instance();
    SoundManager* sound = SoundManager::Instance();
    VibrationManager* vibration = VibrationManager::Instance();
    ASSERT_TRUE(props && sound && vibration);

    Scenes::Load("Game");
    Frames(2);
    ASSERT_TRUE(gameAlive);
    EXPECT_EQ(GameManager::Instance(), game);
    EXPECT_EQ(LevelManager::Instance(), levels);
    EXPECT_EQ(PropManager::Instance(), props);
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_EQ(VibrationManager::Instance(), vibration);
    // Finding the old instance is not enough: a count of one shows that the copy from the new
    // scene is gone as well.
    EXPECT_EQ(Engine::Get().FindComponents<GameManager>().size(), 1u);
    EXPECT_EQ(Engine::Get().FindComponents<LevelManager>().size(), 1u);
    EXPECT_EQ(Engine::Get().FindComponents<PropManager>().size(), 1u);
    EXPECT_EQ(Engine::Get().FindComponents<SoundManager>().size(), 1u);
    EXPECT_EQ(Engine::Get().FindComponents<VibrationManager>().size(), 1u);
    EXPECT_EQ(BoardHost::Current(), game) << "the copy never took the board over";
    EXPECT_EQ(Engine::Get().FindComponents<UIManager>().size(), 1u) << "the scene itself went";
    // The survivor plays on the new scene's board and screens, from home: the level that was
    // playing went with the old board.
    EXPECT_EQ(game->boardManager.Get(), Engine::Get().FindComponent<BoardManager>());
    EXPECT_EQ(game->uiManager.Get(), &Engine::Get().FindComponent<UIManager>()->gameObject());
    EXPECT_EQ(game->currentState, GameState::InHome);
    EXPECT_TRUE(Engine::Get().FindComponent<UIHome>()->IsShown());
    // Playing a level proves that the links to the new board and screens work, not just that they
    // are set.
    game->LoadGame();
    Frames(1);
    EXPECT_EQ(game->currentState, GameState::Playing);
    EXPECT_GT(Board().currentBlockCount, 0);
    EXPECT_TRUE(Engine::Get().FindComponent<UIGame>()->IsShown());
}

// The win: the last block leaves, and one second of game time later the success screen comes
// with the fireworks.
TEST_F(GameFlowTest, TheSuccessScreenAndFireworksComeOneSecondAfterTheLastExit) {
    LoadAndStart();
    Game().LoadGame();
    // The block moves less than half a cell and can leave. The replay test drags a full cell,
    // which takes it out from under the gate.
    Drag({0, 0.5f}, {0.4f, 0.5f});
    // A negative time means not seen yet; it ends the search on the first winning frame and marks
    // a failure if 60 frames pass without one.
    double wonAt = -1;
    for (int frame = 0; frame < 60 && wonAt < 0; ++frame) {
        Frames(1);
        if (Game().currentState == GameState::LevelComplete) wonAt = Time::time();
    }
    ASSERT_GE(wonAt, 0) << "the block did not leave";
    EXPECT_EQ(Board().currentBlockCount, 0);
    EXPECT_FALSE(Game().isTimerRunning);
    // Throws away the sounds of the exit, so the loop below hears only what follows the win.
    TakeSounds();

    double shownAt = -1;
    bool fireworksBefore = false;
    for (int frame = 0; frame < 120 && shownAt < 0; ++frame) {
        Frames(1);
        const std::vector<std::string> sounds = TakeSounds();
        // Exactly one is required, so fireworks started twice in the same frame count as wrong.
        const bool fireworks = std::ranges::count(sounds, "fireworks") == 1;
        if (Success().IsShown()) {
            shownAt = Time::time();
            EXPECT_TRUE(fireworks) << "the fireworks start with the screen";
        } else {
            fireworksBefore = fireworksBefore || fireworks;
        }
    }
    EXPECT_FALSE(fireworksBefore);
    ASSERT_GE(shownAt, 0);
    // Both moments are seen only at frame steps, so a difference of up to one and a half frames,
    // 0.025 seconds, is allowed.
    EXPECT_NEAR(shownAt - wonAt, 1.0, 1.5 / 60);
    EXPECT_EQ(TextOf(Success().uiLevel), "第1关");
    EXPECT_EQ(TextOf(Success().uiTextReward), "40");
    EXPECT_EQ(TextOf(Success().uiTextX2Reward), "80");
    EXPECT_EQ(Game().currentState, GameState::LevelComplete);
}

TEST_F(GameFlowTest, TheWinWaitsWhileGameTimeStands) {
    LoadAndStart();
    Game().LoadGame();
    Game().GameWin();
    // With game time standing still, 180 frames, three seconds at 60 a second, must not bring the
    // screen any nearer.
    Time::timeScale = 0;
    Frames(180);
    EXPECT_FALSE(Success().IsShown());
    Time::timeScale = 1;
    // The whole delay still has to pass after time moves again.
    RunFor(1);
    EXPECT_TRUE(Success().IsShown());
}

// The win does not look at the state it ends: a dialog may be up, or the time may be up.
TEST_F(GameFlowTest, AWinFromAnyStateShowsTheSuccessScreen) {
    for (GameState before : {GameState::InPause, GameState::OutOfTimer, GameState::InHammer}) {
        LoadAndStart();
        Game().LoadGame();
        // Sets the state directly, without opening the dialog that belongs to it, because only the
        // state matters to this test.
        Game().currentState = before;
        Game().GameWin();
        EXPECT_EQ(Game().currentState, GameState::LevelComplete) << EnumName(before);
        EXPECT_FALSE(Game().isTimerRunning);
        RunFor(1);
        EXPECT_TRUE(Success().IsShown()) << EnumName(before);
        Engine::Get().ResetForTest();
    }
}

// The win screen comes a second after the win only if the level is still won then: a level
// started or a return home in that second must not get the win screen over it.
TEST_F(GameFlowTest, TheSuccessScreenComesOnlyWhileTheLevelIsStillWon) {
    const struct {
        const char* meanwhile;
        // A plain function pointer is enough, as the actions capture nothing and get the current
        // game passed in.
        void (*act)(GameManager&);
        bool shown;
        GameState after;
    } cases[] = {
        {"nothing", [](GameManager&) {}, true, GameState::LevelComplete},
        {"the player goes home", [](GameManager& game) { game.ReturnToHome(); }, false,
         GameState::InHome},
        {"another level starts",
         [](GameManager& game) {
             game.ReturnToHome();
             game.LoadGame();
         },
         false, GameState::Playing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        LoadAndStart();
        Game().LoadGame();
        Game().GameWin();
        // The action falls in the middle of the one-second delay. The full second run after it
        // goes past the moment when the screen would have come.
        RunFor(0.5);
        c.act(Game());
        RunFor(1);
        EXPECT_EQ(Success().IsShown(), c.shown);
        EXPECT_EQ(Game().currentState, c.after);
        Engine::Get().ResetForTest();
    }
}

// A booster that removed the last block has won: closing its panel must not reopen play.
TEST_F(GameFlowTest, ClosingTheBoosterPanelReturnsToPlayUnlessTheLevelIsWon) {
    const struct {
        GameState before;
        GameState after;
    } cases[] = {{GameState::InHammer, GameState::Playing},
                 {GameState::InMagic, GameState::Playing},
                 {GameState::LevelComplete, GameState::LevelComplete}};
    LoadAndStart();
    Game().LoadGame();
    for (const auto& c : cases) {
        // One loaded level serves all cases, because the panel and the state are set by hand
        // before each.
        InGame().boosterPanel->SetActive(true);
        Game().currentState = c.before;
        // Called through the host interface, the way the board reaches the game.
        BoardHost::Current()->CloseBoosterPanel();
        EXPECT_EQ(Game().currentState, c.after) << EnumName(c.before);
        EXPECT_FALSE(InGame().boosterPanel->activeSelf());
    }
}

TEST_F(GameFlowTest, TheBoardSeesTheGamesStateLevelSwitchAndBoosters) {
    Store().SetInt("CurrentLevel", 4);
    Store().SetInt("Shock", 0);
    LoadAndStart();
    BoardHost& host = *BoardHost::Current();
    EXPECT_EQ(host.CurrentState(), GameState::InHome);
    EXPECT_EQ(host.CurrentLevel(), 4);
    EXPECT_FALSE(host.VibrationOn());
    // Changes the manager's flag alone, so the answer must follow the flag and not the 0 stored
    // before the start.
    VibrationManager::Instance()->isShock = 1;
    EXPECT_TRUE(host.VibrationOn());

    host.SpendBooster(PropType::Hammer);
    // The manager's count and the stored value must agree after a use is spent.
    EXPECT_EQ(PropManager::Instance()->GetPropUses(PropType::Hammer), 2);
    EXPECT_EQ(Store().GetInt("Prop_Hammer", -1), 2);
    // Empties the list first, because the next check compares every sound played since.
    TakeSounds();
    host.PlaySoundEffect("blockBreak", 1);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"blockBreak"});
}

// A level that can never be won, or whose blocks could leave through the wall, is refused
// as it loads, with the file, the place and the problem logged: the message `levels check`
// gives for the same file. Before, the first played as a board without blocks until its
// clock ran out and the second let a block slide off the board.
TEST_F(GameFlowTest, ALevelThePlayerCouldNeverFinishIsRefusedWithItsFault) {
    const struct {
        const char* folder;
        // The part of the message after the file's path; the full line is put together in the
        // loop.
        const char* fault;
    } cases[] = {
        {"no_blocks", "objectMap: the level has no blocks, so it can never be won"},
        {"ring_hole",
         "map (column 4, row 2): a hole in the wall ring that no gate covers lets blocks off "
         "the board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TearDown();
        SetUp();
        LoadAndStart(c.folder);
        Home().OnPlayButtonClicked();
        const std::string file = DataPath(std::string(c.folder) + "/level001.json");
        EXPECT_TRUE(Logged("E " + file + ": " + c.fault)) << testing::PrintToString(log->Lines());
        // Follows from the refusal: the refused file leaves no record for level 1, so the game
        // reports the level as missing too.
        EXPECT_TRUE(Logged("E ❌ Không tìm thấy dữ liệu level 1!"));
        EXPECT_EQ(TextOf(Screens().uiToast->uiTxt), "这一关无法载入");
        EXPECT_EQ(Game().currentState, GameState::InHome);
        EXPECT_FALSE(Game().isTimerRunning);
        // Long enough for a delayed win screen, so a board without blocks that counted as won
        // would change the state checked below.
        RunFor(1.1);
        EXPECT_TRUE(Blocks().empty());
        EXPECT_EQ(Game().currentState, GameState::InHome);
    }
}

// A kill at any moment keeps the level number the player reached: it is on disk the moment
// it changes, and it never wraps.
TEST_F(GameFlowTest, TheLevelNumberIsOnDiskTheMomentItChanges) {
    // Adding one to this value would overflow, so the level is expected to stay where it is.
    constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t before;
        void (*change)(GameManager&);
        int32_t onDisk;
    } cases[] = {
        {1, [](GameManager& game) { game.LoadNextLevel(); }, 2},
        {41, [](GameManager& game) { game.LoadNextLevel(); }, 42},
        {kLast, [](GameManager& game) { game.LoadNextLevel(); }, kLast},
        {3, [](GameManager& game) { game.SaveCurrentLevel(7); }, 7},
    };
    const std::filesystem::path folder = testing_support::ScratchFolder("game_flow_level_on_disk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // Removes the preferences of the case before, so each case opens a store that has no file
        // yet.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "prefs.json";
        // Open answers with an error or nothing, so an empty result means it worked, also when the
        // file does not exist.
        ASSERT_EQ(PreferenceStore::Open(file), std::nullopt);
        Store().SetInt("CurrentLevel", c.before);
        // Puts the old number on disk first. The new one can then get there only if the change
        // itself saves.
        Store().Save();
        // This folder's level is refused, so no board gets built and only the level number is
        // under test. The wrapper ends the test if a fatal check inside LoadAndStart fails, which
        // would otherwise end only that helper.
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("no_blocks"));
        c.change(Game());

        // A second store reads the file anew; asking the one in use would hide a value that was
        // changed in memory but not written.
        PreferenceStore onDisk(file);  // what a restart after a kill would read
        ASSERT_EQ(onDisk.Load(), std::nullopt);
        EXPECT_EQ(onDisk.GetInt("CurrentLevel", -1), c.onDisk);
        EXPECT_EQ(Game().GetCurrentLevel(), c.onDisk);
        // Rebuilds the fixture so that the next case starts with a new game.
        TearDown();
        SetUp();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace hg::test
