// What the clock tells the player besides the time: its last ten seconds turn it red, make it
// beat and tick once a second down to 00:00; a running freeze counts its own seconds beside
// it; and a lost level is heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/PropManager.h"
#include "game/SoundManager.h"
#include "game/support/GameScene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "ui/ClockWarning.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

class ClockFeedbackTest : public GameSceneTest {
  protected:
    // Level 3 of tests/data/boosters (120 s), where the freeze is open.
    void StartLevel() {
        ASSERT_NO_FATAL_FAILURE(PlayLevelOf("../boosters", 3));
        ASSERT_NO_FATAL_FAILURE(FindWarning());
    }
    void FindWarning() {
        warning = Screens().uiGame->timerText->transform().parent()->GetComponent<ClockWarning>();
        ASSERT_NE(warning, nullptr) << "the clock carries its warning";
        TakeSounds();
    }
    void Wait(double seconds) { backend.Frames(HeadlessBackend::FramesFor(seconds)); }
    // Runs for `seconds`, counting the ticks heard (and muted ones apart) and whether the clock
    // beat.
    struct Heard {
        int ticks = 0;
        int mutedTicks = 0;
        bool beat = false;
    };
    Heard Listen(double seconds) {
        Heard heard;
        for (int64_t i = 0; i < HeadlessBackend::FramesFor(seconds); ++i) {
            Frames(1);
            for (const std::string& sound : TakeSounds()) {
                if (sound == "clockTick") ++heard.ticks;
                if (sound == "clockTick (muted)") ++heard.mutedTicks;
            }
            if (ClockScale() > 1.001f) heard.beat = true;
        }
        return heard;
    }
    float ClockScale() const { return warning->transform().localScale.x; }
    Color ClockColor() const { return Screens().uiGame->timerText->color; }
    std::string ClockText() const { return Screens().uiGame->timerText->text; }

    ClockWarning* warning = nullptr;
};

TEST_F(ClockFeedbackTest, TheLastTenSecondsTurnTheClockRedAndTickOnceASecondDownTo0000) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    const Color normal = ClockColor();
    Game().currentGameTime = 13.5f;
    const Heard before = Listen(3.4);
    EXPECT_EQ(before.ticks, 0) << "above ten seconds the clock is quiet";
    EXPECT_FALSE(before.beat);
    EXPECT_EQ(ClockColor(), normal);
    EXPECT_FALSE(warning->IsWarning());

    const Heard last = Listen(12);
    EXPECT_EQ(last.ticks, 10) << "one for each of 00:09 down to 00:00, none at the time-out";
    EXPECT_TRUE(last.beat);
    EXPECT_EQ(Game().currentState, GameState::OutOfTimer);
    EXPECT_EQ(ClockText(), "00:00");
    EXPECT_EQ(ClockColor(), warning->warningColor) << "still red at 00:00";
    EXPECT_FLOAT_EQ(ClockScale(), 1) << "a clock run out stands still";

    // More time takes the warning away at once.
    Game().AddCoins(1000);
    Screens().uiOutOfTime->OnContinueByCoinClicked();
    Frames(1);
    EXPECT_EQ(ClockColor(), normal);
    EXPECT_FALSE(warning->IsWarning());
}

// A level that starts with ten seconds or less ticks each second it counts down from its own
// full time: here the 3 s level of tests/data/timeout, started again over the 20 s bought at
// its end.
TEST_F(ClockFeedbackTest, AShortLevelTicksOnlyForTheSecondsItCountsDown) {
    ASSERT_NO_FATAL_FAILURE(PlayLevelOf("../timeout", 1));
    ASSERT_NO_FATAL_FAILURE(FindWarning());
    RunFor(3.6);
    ASSERT_TRUE(Screens().uiOutOfTime->IsOpen());
    Game().AddCoins(1000);
    Screens().uiOutOfTime->OnContinueByCoinClicked();
    RunFor(1);
    ASSERT_GT(Game().currentGameTime, 18);
    Game().RePlay();
    TakeSounds();
    EXPECT_EQ(Listen(3.2).ticks, 3) << "00:02, 00:01 and 00:00";
}

TEST_F(ClockFeedbackTest, WithTheSoundOffTheLastSecondsAreSilent) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Game().ToggleSound();
    Game().currentGameTime = 5.5f;
    const Heard heard = Listen(6);
    EXPECT_EQ(heard.ticks, 0);
    EXPECT_EQ(heard.mutedTicks, 5) << "the effects are muted, ticks and all";
    EXPECT_TRUE(heard.beat) << "the clock still beats";
}

// A clock that does not count does not tick: the pause dialog, a freeze.
TEST_F(ClockFeedbackTest, AStandingClockNeitherBeatsNorTicks) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Game().currentGameTime = 8.5f;
    Screens().uiGame->OnSetting();
    Heard heard = Listen(3);
    EXPECT_EQ(heard.ticks, 0);
    EXPECT_FALSE(heard.beat);
    EXPECT_EQ(ClockColor(), warning->warningColor) << "red while it stands, too";
    Screens().uiSetting->OnContinue();

    PropManager::Instance()->Freezing();
    Frames(2);
    TakeSounds();
    heard = Listen(5);
    EXPECT_EQ(heard.ticks, 0);
    EXPECT_FALSE(heard.beat);
    EXPECT_FLOAT_EQ(Game().currentGameTime, 8.5f);
}

TEST_F(ClockFeedbackTest, AFreezeCountsItsSecondsBesideTheClockAndTheyGoWithIt) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    UIGame& game = *Screens().uiGame;
    ASSERT_TRUE(game.freezingCountdown);
    EXPECT_FALSE(game.freezingCountdown->activeSelf());
    PropManager::Instance()->Freezing();
    Frames(1);
    EXPECT_TRUE(game.freezingCountdown->activeSelf());
    EXPECT_EQ(game.freezingSecondsText->text, "20");
    Wait(5.5);
    EXPECT_EQ(game.freezingSecondsText->text, "15");
    Wait(14);
    EXPECT_EQ(game.freezingSecondsText->text, "1") << "its last second";
    Wait(1);
    EXPECT_FALSE(game.isFreezing);
    EXPECT_FALSE(game.freezingCountdown->activeSelf()) << "gone with the freeze";

    // A freeze ended by a new level takes its count away too.
    PropManager::Instance()->Freezing();
    Wait(2);
    ASSERT_TRUE(game.freezingCountdown->activeSelf());
    Game().RePlay();
    Frames(1);
    EXPECT_FALSE(game.freezingCountdown->activeSelf());
}

TEST_F(ClockFeedbackTest, LosingTheLevelIsHeard) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Game().currentGameTime = 0.5f;
    Wait(1.5);
    ASSERT_TRUE(Screens().uiOutOfTime->IsOpen());
    std::vector<std::string> sounds = TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "levelFail"), 0)
        << "more time is still on offer";
    Screens().uiOutOfTime->OnCloseClicked();
    Frames(1);
    sounds = TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "levelFail"), 1);
}

}  // namespace
}  // namespace hg::test
