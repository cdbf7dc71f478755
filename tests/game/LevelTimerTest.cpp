/*
 * Plays levels frame by frame and follows the level clock: when it counts, what it tells its
 * subscribers, and how a time-out leads to the dialog. StartLevel starts the scene, records each
 * OnTimerChanged value in notified and then loads the level; the tests run frames and compare the
 * recorded values with the game's state. The clock moves only while its running flag is set and
 * the state is Playing, so several tests set the state by hand. Frames are 1/60 second long, so 60
 * of them make one second at normal speed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace hg::test {
namespace {

class LevelTimerTest : public GameSceneTest {
  protected:
    // Starts the scene, subscribes to the clock and loads the current level.
    void StartLevel(std::optional<std::string_view> levelFolder = std::nullopt) {
        // A fatal failure leaves only the function it happens in, so callers wrap StartLevel in
        // the same macro to end the test as well.
        ASSERT_NO_FATAL_FAILURE(LoadAndStart(levelFolder));
        // Subscribed before LoadGame, so a notification sent while loading would be recorded too.
        Game().OnTimerChanged.Subscribe([this](float left) { notified.push_back(left); });
        Game().LoadGame();
    }

    std::vector<float> notified;
};

// A limit of 0 runs out at the first tick of play: the negative time is told first, then 0.
TEST_F(LevelTimerTest, AZeroLimitRunsOutAtTheFirstTickAndTheDialogFollowsHalfASecondLater) {
    ASSERT_NO_FATAL_FAILURE(StartLevel("zero_time"));
    EXPECT_EQ(Game().gameTimeLimit, 0);
    EXPECT_TRUE(Game().isTimerRunning);
    EXPECT_TRUE(notified.empty());

    Frames(1);
    ASSERT_EQ(notified.size(), 2u);
    // The frame takes 1/60 from 0 and tells about -0.0167 before the time is set to 0 and told
    // again. Subscribers must therefore cope with a negative value.
    EXPECT_LT(notified[0], 0);
    EXPECT_NEAR(notified[0], -1.0 / 60, 1e-5);
    EXPECT_EQ(notified[1], 0);
    EXPECT_EQ(Game().currentGameTime, 0);
    EXPECT_EQ(Game().currentState, GameState::OutOfTimer);
    EXPECT_FALSE(Game().isTimerRunning);
    EXPECT_EQ(Screens().uiGame->timerText->text, "00:00");

    // 29 frames after the time-out are 0.483 s and 31 are 0.517 s. Checking on either side of
    // frame 30 keeps rounding at exactly 0.5 s from deciding the result.
    Frames(29);
    EXPECT_FALSE(Screens().uiOutOfTime->IsShown()) << "less than 0.5 s after the time-out";
    EXPECT_FALSE(Screens().uiCoinDisplay->IsShown());
    Frames(2);
    EXPECT_TRUE(Screens().uiOutOfTime->IsShown());
    EXPECT_TRUE(Screens().uiCoinDisplay->IsShown());
    EXPECT_EQ(notified.size(), 2u) << "a stopped clock tells nothing more";
}

TEST_F(LevelTimerTest, TheClockCountsOnlyInPlaying) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    for (GameState state : {GameState::InHome, GameState::InPause, GameState::Preparing,
                            GameState::InHammer, GameState::InMagic, GameState::OutOfTimer,
                            GameState::GameOver, GameState::LevelComplete}) {
        // Set directly, without the game's own transitions, so the running flag stays on and the
        // state alone holds the clock at 60.
        Game().currentState = state;
        Frames(30);
        EXPECT_EQ(Game().currentGameTime, 60) << EnumName(state);
        EXPECT_TRUE(Game().isTimerRunning) << EnumName(state);
    }
    EXPECT_TRUE(notified.empty());
    Game().currentState = GameState::Playing;
    Frames(30);
    EXPECT_NEAR(Game().currentGameTime, 59.5, 1e-4);
    ASSERT_EQ(notified.size(), 30u) << "one notification a frame";
    // Compared exactly: the value told is the stored time itself, not a rounded copy.
    EXPECT_EQ(notified.back(), Game().currentGameTime);
}

TEST_F(LevelTimerTest, TheClockCountsScaledGameTime) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Time::timeScale = 0.5f;
    // 60 frames at half speed take 0.5 s off the clock; at scale 0 the next 60 take nothing.
    Frames(60);
    EXPECT_NEAR(Game().currentGameTime, 59.5, 1e-3);
    Time::timeScale = 0;
    Frames(60);
    EXPECT_NEAR(Game().currentGameTime, 59.5, 1e-3);
}

TEST_F(LevelTimerTest, ExtendingAfterTheTimeOutGivesExactlyTwentySeconds) {
    ASSERT_NO_FATAL_FAILURE(StartLevel("zero_time"));
    Frames(1);
    ASSERT_EQ(Game().currentState, GameState::OutOfTimer);
    // Drops the two values told at the time-out, leaving only what ExtendTimer tells.
    notified.clear();
    Game().ExtendTimer(20);
    // The exact comparison would catch the 1/60 s overshoot of the time-out leaking into the new
    // time.
    EXPECT_EQ(Game().currentGameTime, 20);
    EXPECT_TRUE(Game().isTimerRunning);
    EXPECT_EQ(notified, std::vector<float>{20});
    EXPECT_EQ(Game().currentState, GameState::OutOfTimer) << "the dialog sets Playing, not this";
    // Does the dialog's part. Without it the clock would stay at 20, running flag or not.
    Game().currentState = GameState::Playing;
    Frames(60);
    EXPECT_NEAR(Game().currentGameTime, 19, 1e-3);
}

TEST_F(LevelTimerTest, StartTimerSetsTheFullTimeOnlyWhenTheClockIsStopped) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Frames(60);
    const float left = Game().currentGameTime;
    Game().StartTimer();
    EXPECT_EQ(Game().currentGameTime, left) << "a running clock keeps its time";
    Game().StopTimer();
    EXPECT_EQ(Game().currentGameTime, left);
    // Starting a stopped clock refills it: about 59 seconds were left and now there are 60. To go
    // on after a stop without losing the time played, use ResumeTimer.
    Game().StartTimer();
    EXPECT_TRUE(Game().isTimerRunning);
    EXPECT_EQ(Game().currentGameTime, 60);
    const size_t told = notified.size();
    Game().StopTimer();
    Game().ResumeTimer();
    EXPECT_EQ(Game().currentGameTime, 60) << "resuming goes on from the time left";
    EXPECT_TRUE(Game().isTimerRunning);
    EXPECT_EQ(notified.size(), told) << "starting, stopping and resuming tell nothing";
}

TEST_F(LevelTimerTest, ResetTimerStopsTheClockAtItsFullTimeAndTellsIt) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Frames(60);
    notified.clear();
    Game().ResetTimer();
    EXPECT_FALSE(Game().isTimerRunning);
    EXPECT_EQ(Game().currentGameTime, 60);
    // The saved pause time is reset along with the clock, so no earlier value stays in it.
    EXPECT_EQ(Game().pausedTime, 60);
    EXPECT_EQ(notified, std::vector<float>{60});
    Frames(30);
    EXPECT_EQ(Game().currentGameTime, 60);
}

TEST_F(LevelTimerTest, TheTimeTextIsWholeMinutesAndSeconds) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    // Fractions are cut, not rounded: 125.7 becomes 125, which is 2 minutes and 5 seconds, and
    // 59.99 stays below a minute. Minutes do not roll over into hours, so 6000 seconds give 100
    // minutes and a third digit.
    const struct {
        float left;
        const char* text;
    } cases[] = {{125.7f, "02:05"}, {59.99f, "00:59"}, {0, "00:00"},      {6000, "100:00"},
                 {60, "01:00"},     {9.5f, "00:09"},   {3599.5f, "59:59"}};
    for (const auto& c : cases) {
        Game().currentGameTime = c.left;
        EXPECT_EQ(Game().GetFormattedTime(), c.text) << c.left;
    }
}

// The out-of-time dialog comes half a second after the time-out only if the level is still
// out of time then: a block that was mid-drag at 00:00 may leave and win the level meanwhile.
TEST_F(LevelTimerTest, TheOutOfTimeDialogComesOnlyWhileStillOutOfTime) {
    const struct {
        const char* meanwhile;
        // A plain function pointer is enough because the lambdas capture nothing; the game is
        // passed in.
        void (*act)(GameManager&);
        bool dialog;
        GameState after;
    } cases[] = {
        {"nothing", [](GameManager&) {}, true, GameState::OutOfTimer},
        {"the last block leaves", [](GameManager& game) { game.GameWin(); }, false,
         GameState::LevelComplete},
        {"the player goes home", [](GameManager& game) { game.ReturnToHome(); }, false,
         GameState::InHome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        ASSERT_NO_FATAL_FAILURE(StartLevel("zero_time"));
        Frames(1);
        ASSERT_EQ(Game().currentState, GameState::OutOfTimer);
        // Ten frames are about 0.17 s, so the act falls inside the half-second wait. The two
        // seconds after it go well past the moment the dialog would come.
        Frames(10);
        c.act(Game());
        RunFor(2);
        EXPECT_EQ(Screens().uiOutOfTime->IsShown(), c.dialog);
        EXPECT_EQ(Game().currentState, c.after);
        // Rebuilds the scene between cases by hand. The order leaves the fixture set up after the
        // last case, ready for the framework's own TearDown. The notified list is not cleared, so
        // do not read it here without clearing it.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace hg::test
