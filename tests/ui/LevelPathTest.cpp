// The way through the levels on the home screen, and the best times its done levels show: a
// won level's time is kept at the win's pay, and only a better one replaces it.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UILevelCard.h"
#include "ui/UILevelPath.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

// Checks the home screen's level strip at two depths: the pure functions that pick the first shown
// level and format a time, then the strip of a running game read back as text. The strip tests put
// saved values in the store before the scene loads, since the cards are compared right after the
// start. The best-time tests play a level first and go home before reading the strip. They share
// one helper chain: win, read the time used, then pay.
PreferenceStore& Store() {
    return PreferenceStore::Instance();
}

TEST(LevelPath, ShowsTwoDoneBeforeTheCurrentAndAFullStripBeforeTheEnd) {
    struct Case {
        int32_t current, count, first;
    };
    // The start is current - 2, capped at count - 5 + 1 and never below 1. Level 7 of 110 gives 5,
    // so cards 5 to 9; level 110 would give 108 but is capped at 106, which keeps five cards
    // filled. With 3 levels the cap is -1, so the start is 1. The largest int32_t must not
    // overflow on the way, and zero levels still give 1.
    const Case cases[] = {
        {1, 110, 1},
        {2, 110, 1},
        {3, 110, 1},
        {7, 110, 5},
        {110, 110, 106},
        {111, 110, 106},
        {std::numeric_limits<int32_t>::max(), 110, 106},
        {1, 3, 1},
        {4, 3, 1},
        {1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstShownLevel(c.current, c.count, 5, 2), c.first)
            << "level " << c.current << " of " << c.count;
    }
}

TEST(LevelPath, FormatsABestTimeAsTheClockDoes) {
    // Minutes are not folded into hours: 6000 / 60 is 100, so the field grows to three digits. A
    // missing time gets dashes, which keeps it apart from a real time of 0.
    EXPECT_EQ(FormatBestTime(0), "00:00");
    EXPECT_EQ(FormatBestTime(83), "01:23");
    EXPECT_EQ(FormatBestTime(6000), "100:00");
    EXPECT_EQ(FormatBestTime(std::nullopt), "--:--");
}

// A missing label becomes a visible placeholder, so the comparison fails with a readable text
// instead of dereferencing null.
std::string TextOf(const Ref<Text>& text) {
    return text ? text->text : std::string("<no text>");
}

class LevelPathTest : public GameSceneTest {
  protected:
    UILevelPath& Path() const { return *Screens().uiHome->levelPath; }
    // Empty slots and inactive cards are skipped and the order of `cards` is kept, so the first
    // entry is the leftmost level a test expects.
    std::vector<UILevelCard*> ShownCards() const {
        std::vector<UILevelCard*> shown;
        for (const Ref<UILevelCard>& card : Path().cards) {
            if (card && card->gameObject().activeSelf()) shown.push_back(card.Get());
        }
        return shown;
    }
    // Each shown card as "number stage time", as a player reads the strip.
    std::vector<std::string> Strip() const {
        // Reading the strip also checks it: every call tests each shown card's button against its
        // stage. A time is added for done cards alone, so whatever the time label of another card
        // holds is not compared.
        std::vector<std::string> strip;
        for (const UILevelCard* card : ShownCards()) {
            const char* stage = card->ShownStage() == UILevelCard::Stage::Done      ? "done"
                                : card->ShownStage() == UILevelCard::Stage::Current ? "play"
                                                                                    : "ahead";
            std::string entry = TextOf(card->numberText) + " " + stage;
            if (card->ShownStage() == UILevelCard::Stage::Done) {
                entry += " " + TextOf(card->timeText);
            }
            EXPECT_EQ(card->button->interactable, card->ShownStage() == UILevelCard::Stage::Current)
                << "only the level to play next plays, card " << TextOf(card->numberText);
            strip.push_back(entry);
        }
        return strip;
    }
    using Strip_ = std::vector<std::string>;
};

TEST_F(LevelPathTest, AFreshInstallShowsLevelOneToPlayAndTheNextAhead) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());  // the ten classic levels
    EXPECT_EQ(Strip(), (Strip_{"1 play", "2 ahead", "3 ahead", "4 ahead", "5 ahead"}));
    // The card of the level to play next plays it, as the play button does.
    UILevelCard& current = *ShownCards().front();
    EXPECT_EQ(ClicksOfATapOn(current.button), 1);
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_FALSE(Screens().uiHome->IsShown());
}

TEST_F(LevelPathTest, DoneLevelsShowTheirBestTimes) {
    // Current level 4 starts the strip at 4 - 2 = 2, so levels 2 and 3 are the done ones. 75 s
    // reads as 01:15.
    Store().SetInt("CurrentLevel", 4);
    Store().SetInt("BestTime_3", 75);
    Store().SetInt("BestTime_2", -5);  // damaged: no time rather than a wrong one
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    EXPECT_EQ(Strip(), (Strip_{"2 done --:--", "3 done 01:15", "4 play", "5 ahead", "6 ahead"}));
    // A tap on a card that is not the next level does nothing.
    EXPECT_EQ(ClicksOfATapOn(ShownCards().front()->button), 0);
    EXPECT_EQ(Game().currentState, GameState::InHome);
}

TEST_F(LevelPathTest, PastTheLastLevelTheLastOnesAreAllDone) {
    // Level 11 of ten is past the end: the start is capped at 10 - 5 + 1 = 6 and no card is left
    // to play.
    Store().SetInt("CurrentLevel", 11);
    Store().SetInt("BestTime_10", 605);
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    EXPECT_EQ(Strip(), (Strip_{"6 done --:--", "7 done --:--", "8 done --:--", "9 done --:--",
                               "10 done 10:05"}));
}

TEST_F(LevelPathTest, FewerLevelsThanCardsSitInTheMiddle) {
    Store().SetInt("CurrentLevel", 2);
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));  // two levels
    EXPECT_EQ(Strip(), (Strip_{"1 done --:--", "2 play"}));
    const std::vector<UILevelCard*> shown = ShownCards();
    const float left = shown[0]->gameObject().GetComponent<RectTransform>()->anchoredPosition.x;
    const float right = shown[1]->gameObject().GetComponent<RectTransform>()->anchoredPosition.x;
    // Opposite x positions mean the pair is centred on the anchor, and a positive right one rules
    // out both cards lying at 0.
    EXPECT_FLOAT_EQ(left, -right);
    EXPECT_GT(right, 0);
    EXPECT_FALSE(shown[0]->link->activeSelf()) << "no path leads to the first card";
    EXPECT_TRUE(shown[1]->link->activeSelf());
}

// The level of tests/data/loop: one block that a tap sends out, 60 s.
class BestTimeTest : public LevelPathTest {
  protected:
    // Must be called inside ASSERT_NO_FATAL_FAILURE, because a failed ASSERT leaves this helper
    // but not the test. `seconds` is the play time before the tap; the slide out adds up to 0.4 s
    // to it.
    void WinLevelOneAfter(double seconds) {
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
        Game().LoadGame();
        RunFor(seconds);
        Drag({0, 0.5f}, {0, 0.5f}, 1);
        RunFor(0.4);
        ASSERT_EQ(Game().currentState, GameState::LevelComplete);
        RunFor(1.1);  // the win screen
    }
    // Needs the win screen up. Loading the next level starts the time used afresh, so a test must
    // read LevelTimeUsed before calling this.
    void PayAndGoHome() {
        Screens().uiGameSuccess->OnContinueClicked();
        RunFor(2.5);  // the coins land and the next level loads
        Game().ReturnToHome();
    }
};

TEST_F(BestTimeTest, AWinKeepsItsTimeWithItsPayAndShowsItOnThePath) {
    ASSERT_NO_FATAL_FAILURE(WinLevelOneAfter(3));
    const int32_t used = Game().LevelTimeUsed();
    EXPECT_GE(used, 3);
    EXPECT_LE(used, 4) << "the clock's time, not the second of the win screen";
    EXPECT_FALSE(Game().GetBestTime(1)) << "kept with the pay, not before";
    PayAndGoHome();
    EXPECT_EQ(Game().GetBestTime(1), used);
    EXPECT_EQ(Store().GetInt("BestTime_1", 0), used);
    EXPECT_EQ(Strip(), (Strip_{"1 done " + FormatBestTime(used), "2 play"}));
}

TEST_F(BestTimeTest, OnlyABetterTimeReplacesTheKeptOne) {
    // The win takes 3 to 4 s on the clock: better than 50, not better than 2.
    for (const int32_t kept : {50, 2}) {
        SCOPED_TRACE(kept);
        Store().SetInt("BestTime_1", kept);
        ASSERT_NO_FATAL_FAILURE(WinLevelOneAfter(3));
        const int32_t used = Game().LevelTimeUsed();
        PayAndGoHome();
        EXPECT_EQ(Game().GetBestTime(1), kept == 50 ? used : 2);
        // GoogleTest runs these hooks once per test, so the loop calls them itself to give the
        // second round a new scene.
        TearDown();
        SetUp();
    }
}

TEST_F(BestTimeTest, TimeBoughtWhenTheClockRanOutCountsInTheTime) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../timeout"));  // 3 s
    Game().LoadGame();
    RunFor(3.05);
    ASSERT_EQ(Game().currentState, GameState::OutOfTimer);
    // The time is added while the clock stands at zero, before play resumes.
    Game().ExtendTimer(20);
    Game().SetGameState(GameState::Playing);
    RunFor(1);
    Game().GameWin();
    // The 3 s that ran out plus 1 s of the bought 20 make 4. Measured against the level's own 3 s
    // alone, the 19 s left would give -16.
    EXPECT_GE(Game().LevelTimeUsed(), 4);
    EXPECT_LE(Game().LevelTimeUsed(), 5);
    Game().LoadGame();
    Frames(1);
    EXPECT_LE(Game().LevelTimeUsed(), 1) << "the next level starts without the bought time";
}

}  // namespace
}  // namespace hg::test
