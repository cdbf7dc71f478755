/*
 * Checks the screens' effects, clocks, prices and counters by calling their click handlers
 * directly and reading their public state, with no taps sent. Most tests load a fixture level
 * through StartLevel, or stay at home with LoadAndStart, then let time pass and compare. Game,
 * hearts, boosters and preferences are shared singletons, so a saved balance or level that the
 * game should start from is written to the store before the scene loads. The time formats at the
 * end are tested without a scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropButton.h"
#include "game/PropManager.h"
#include "game/support/GameScene.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIPointerTarget.h"
#include "support/ScratchFolder.h"
#include "ui/HeartCounter.h"
#include "ui/SafeArea.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

PreferenceStore& Store() {
    return PreferenceStore::Instance();
}

// A missing text gives a readable placeholder, so the comparison fails with a message instead of
// dereferencing null.
std::string TextOf(const Ref<Text>& text) {
    return text ? text->text : std::string("<no text>");
}

// The rect's position is a corner, so half the size is added: x 100 and width 40 give 120.
Vector2 CentreOf(const GameObject& object) {
    const Rect rect = CanvasLayout::RectOf(object);
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// The screens on the shipped Game scene, over the fixture levels of tests/data/loop (two
// one-block levels of 60 s) unless a test names others.
class ScreensTest : public GameSceneTest {
  protected:
    // Loads the scene, enters the saved level and runs one frame. A fatal failure returns from
    // this helper alone, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE again.
    void StartLevel(const char* levels = "../loop") {
        ASSERT_NO_FATAL_FAILURE(LoadAndStart(levels));
        Game().LoadGame();
        Frames(1);
    }
    // Looks up the button found at this one's centre and compares the two, so a button that is
    // missing, covered by another or closed to input counts as not taking the press.
    bool Takes(const Ref<Button>& button) const {
        return button && UIPointerTarget::ButtonAt(CentreOf(button->gameObject())) == button.Get();
    }
    HeartManager& Hearts() const { return *HeartManager::Instance(); }
};

TEST_F(ScreensTest, ADialogTakesInputWhileItGrowsAndNoneWhileItShrinks) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    UIReplay& dialog = *Screens().uiReplay;
    // The effect scales the canvas group's transform, so that is the one to watch, not the dialog
    // object's.
    Transform& scaled = dialog.canvasGroup->transform();
    EXPECT_FALSE(Takes(dialog.closeBtn)) << "hidden";

    dialog.Show();
    Frames(6);
    EXPECT_GT(scaled.localScale.x, 0);
    EXPECT_LT(dialog.canvasGroup->alpha, 1) << "still fading in";
    EXPECT_TRUE(Takes(dialog.closeBtn)) << "a growing dialog can be clicked";
    RunFor(0.3);
    EXPECT_FLOAT_EQ(scaled.localScale.x, dialog.originalScale.x);
    EXPECT_FLOAT_EQ(dialog.canvasGroup->alpha, 1);

    dialog.Hide();
    Frames(3);
    EXPECT_TRUE(dialog.IsShown()) << "still visible while it shrinks";
    EXPECT_FALSE(Takes(dialog.closeBtn)) << "a shrinking dialog cannot be clicked";
    RunFor(0.25);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FLOAT_EQ(scaled.localScale.x, 0);
    EXPECT_TRUE(dialog.gameObject().activeSelf()) << "hidden, never deactivated";

    // Shown again while visible: the effect starts over from nothing.
    dialog.Show();
    // Long enough for the dialog to stand at full size. The second Show is then checked without a
    // frame in between, so the reset to zero must happen inside Show itself.
    RunFor(0.4);
    dialog.Show();
    EXPECT_FLOAT_EQ(dialog.canvasGroup->alpha, 0);
    EXPECT_FLOAT_EQ(scaled.localScale.x, 0);
}

TEST_F(ScreensTest, AToastWhileAnotherShowsIsDroppedAndOneAfterItsFadeIsShown) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    UIToast& toast = *Screens().uiToast;
    toast.ShowToast("first", 1);
    EXPECT_TRUE(toast.isShowing);
    EXPECT_FLOAT_EQ(toast.uiToast->alpha, 1);
    toast.ShowToast("second", 1);
    EXPECT_EQ(TextOf(toast.uiTxt), "first");
    // The toast lasts 1 s and holds still for the first 0.5 s, so 0.45 s is just before it starts
    // to move. The next 0.6 s brings the total to 1.05 s, past its end.
    RunFor(0.45);
    EXPECT_FLOAT_EQ(toast.uiToast->alpha, 1) << "still for the first half";
    EXPECT_FLOAT_EQ(toast.uiBack->anchoredPosition.y, 0);
    RunFor(0.6);
    EXPECT_FALSE(toast.isShowing);
    EXPECT_FLOAT_EQ(toast.uiBack->anchoredPosition.y, UIToast::kRise);
    toast.ShowToast("third", 1);
    EXPECT_EQ(TextOf(toast.uiTxt), "third");
    // The toast before left the back at kRise, so showing a new one must put it down to 0 first.
    EXPECT_FLOAT_EQ(toast.uiBack->anchoredPosition.y, 0);
}

TEST_F(ScreensTest, SafeAreaAnchorsFollowTheScreensSafeArea) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    // The insets are set before SafeArea is added, and the anchors are read without running a
    // frame, so the component has to apply them as it is added.
    auto anchorsWith = [](ScreenInsets insets) {
        Screen::SimulateInsets(insets);
        GameObject* object = GameObject::Create("Safe");
        auto* rect = object->AddComponent<RectTransform>();
        object->AddComponent<SafeArea>();
        return std::pair{rect->anchorMin, rect->anchorMax};
    };
    auto [fullMin, fullMax] = anchorsWith({});
    EXPECT_EQ(fullMin, (Vector2{0, 0}));
    EXPECT_EQ(fullMax, (Vector2{1, 1}));
    auto [min, max] = anchorsWith(Screen::kNotchedPhone);
    // The anchors are fractions of the screen: the notched phone loses 2.5% at the bottom and 5.5%
    // at the top, which leaves y from 0.025 to 0.945.
    EXPECT_NEAR(min.y, 0.025f, 1e-5);
    EXPECT_NEAR(max.y, 1 - 0.055f, 1e-5);
    EXPECT_NEAR(max.x, 1, 1e-5);
    // The insets belong to the static Screen, not to the test's objects, so they are put back to
    // none by hand.
    Screen::SimulateInsets({});
}

TEST_F(ScreensTest, AFreezeLastsTwentyRealSecondsAtHalfSpeedAndCannotBeStacked) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    UIGame& game = *Screens().uiGame;
    PropManager& props = *PropManager::Instance();
    // At half speed a freeze counted in game time would take 40 real seconds, which the checks
    // around the 20 s mark would catch.
    Time::timeScale = 0.5f;
    props.Freezing();
    EXPECT_TRUE(game.isFreezing);
    EXPECT_FALSE(Game().IsClockRunning());
    const float left = Game().currentGameTime;
    backend.Frames(HeadlessBackend::FramesFor(10));
    // Asked again at 10 s. Had this restarted the freeze it would run to 30 s, but it still holds
    // at 19.9 s and is gone at 20.1 s.
    props.Freezing();
    EXPECT_EQ(props.GetPropUses(PropType::Freezing), 1) << "a running freeze takes no use";
    backend.Frames(HeadlessBackend::FramesFor(9.9));
    EXPECT_TRUE(game.isFreezing) << "not extended, and not slowed by the time scale either";
    backend.Frames(HeadlessBackend::FramesFor(0.2));
    EXPECT_FALSE(game.isFreezing);
    EXPECT_TRUE(Game().IsClockRunning());
    // About 0.1 real seconds pass after the freeze ends, worth 0.05 on the level's clock at half
    // speed, so the margin of 0.1 covers them.
    EXPECT_GT(Game().currentGameTime, left - 0.1f) << "the clock stood still all the while";
}

TEST_F(ScreensTest, LoadingALevelEndsAFreezeAndItsRoutineForGood) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    PropManager::Instance()->Freezing();
    RunFor(5);
    Game().RePlay();
    EXPECT_FALSE(Screens().uiGame->isFreezing);
    EXPECT_TRUE(Game().IsClockRunning());
    // The replay dialog stops the clock; the old freeze must not start it again at its 20 s.
    Screens().uiGame->OnReplayBtnClick();
    EXPECT_FALSE(Game().IsClockRunning());
    // 5 s before the replay and 16 s after it make 21 s, past the moment when the old freeze would
    // have ended and released the clock.
    RunFor(16);
    EXPECT_FALSE(Game().IsClockRunning());
}

TEST_F(ScreensTest, TheDoubledRewardPaysEightyInAllAndASecondWinReusesTheCoins) {
    Store().SetInt("player_coins", 5);
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    UIGameSuccess& win = *Screens().uiGameSuccess;
    Game().GameWin();
    RunFor(2.1);
    ASSERT_TRUE(win.IsShown());
    ASSERT_EQ(win.coinPool.size(), 10u);
    // Kept just to compare addresses after the second win: the same pointer at the front shows
    // that the pool was reused, not rebuilt.
    const GameObject* firstCoin = win.coinPool.front().Get();
    win.OnX2CoinClicked();
    // 5 stored coins plus 80 make 85. The same total is checked again after the next level loads,
    // so the flying coins must not pay a second time.
    EXPECT_EQ(Game().CurrentCoins, 85) << "paid at the click";
    EXPECT_FALSE(win.btnContinue->interactable);
    EXPECT_FALSE(win.btnX2Coin->interactable);
    // The level advances at the click, before the coins land. It must still be 2 once the next
    // level has loaded, so the end of the animation may not advance it again.
    EXPECT_EQ(Game().GetCurrentLevel(), 2) << "stored with the pay";
    RunFor(2.1);
    EXPECT_TRUE(win.IsShown()) << "the last coin is still on its way";
    EXPECT_EQ(Game().currentState, GameState::LevelComplete);
    RunFor(0.15);
    EXPECT_EQ(Game().GetCurrentLevel(), 2);
    EXPECT_EQ(Game().currentState, GameState::Playing) << "the next level loaded";
    EXPECT_EQ(Game().CurrentCoins, 85);
    EXPECT_FALSE(win.IsShown());

    Game().GameWin();
    RunFor(2.1);
    EXPECT_EQ(win.coinPool.size(), 10u);
    EXPECT_EQ(win.coinPool.front().Get(), firstCoin);
}

TEST_F(ScreensTest, HomeFromTheWinScreenPaysNothingAndKeepsTheLevel) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Game().GameWin();
    RunFor(2.1);
    // Leaving by home claims nothing: the balance stays at 0 and the saved level at 1, so the won
    // level is the one to be played next.
    Screens().uiGameSuccess->OnHomeClicked();
    EXPECT_EQ(Game().CurrentCoins, 0);
    EXPECT_EQ(Game().GetCurrentLevel(), 1);
    EXPECT_EQ(Game().currentState, GameState::InHome);
}

// A lost level costs one heart whichever way the fail dialog is left, none while hearts are
// infinite; a replay from the replay dialog costs one too.
TEST_F(ScreensTest, LosingOrReplayingCostsOneHeartUnlessHeartsAreInfinite) {
    struct Case {
        const char* name;
        bool infinite;
        void (*leave)(UIManager&);
    };
    const Case cases[] = {
        {"fail replay", false, [](UIManager& ui) { ui.uiGameFail->OnReplay(); }},
        {"fail home", false, [](UIManager& ui) { ui.uiGameFail->OnClose(); }},
        {"replay dialog", false, [](UIManager& ui) { ui.uiReplay->OnReplayBtnClick(); }},
        {"fail replay, infinite", true, [](UIManager& ui) { ui.uiGameFail->OnReplay(); }},
        {"fail home, infinite", true, [](UIManager& ui) { ui.uiGameFail->OnClose(); }},
    };
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    for (const Case& c : cases) {
        // The rows share one scene, so hearts go back to 5 and the infinite flag is cleared before
        // each of them.
        Hearts().RefillHeart();
        Hearts().isInfiniteHeart = false;
        if (c.infinite) Hearts().ActivateInfiniteHeart(600);
        Game().LoadGame();
        // The handler is called without losing the level or opening its dialog first, so the row
        // measures what leaving costs: 5 hearts become 4, or stay 5 while infinite.
        c.leave(Screens());
        EXPECT_EQ(Hearts().GetHeart(), c.infinite ? 5 : 4) << c.name;
    }
}

TEST_F(ScreensTest, TheReplayButtonStopsTheClockAndClosingTheReplayDialogResumesIt) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    RunFor(1);
    UIGame& game = *Screens().uiGame;
    game.OnReplayBtnClick();
    const float left = Game().currentGameTime;
    RunFor(0.4);
    EXPECT_TRUE(Screens().uiReplay->IsShown());
    EXPECT_FLOAT_EQ(Game().currentGameTime, left);
    Screens().uiReplay->OnCloseBtnClick();
    EXPECT_TRUE(Game().IsClockRunning());
    // No frame has run since the close, so the clock must resume from exactly the time it was
    // stopped at.
    EXPECT_FLOAT_EQ(Game().currentGameTime, left);
    // Opening and closing the prompt is free; the heart is charged when the replay is confirmed.
    EXPECT_EQ(Hearts().GetHeart(), 5);

    // With no heart the heart dialog comes instead; it holds the clock while it is open, and
    // closing it lets the level go on.
    Hearts().SetHeart(0);
    game.OnReplayBtnClick();
    const float held = Game().currentGameTime;
    RunFor(0.4);
    EXPECT_TRUE(Screens().uiHeartInfo->IsShown());
    EXPECT_FALSE(Screens().uiReplay->IsShown());
    EXPECT_FLOAT_EQ(Game().currentGameTime, held);
    Screens().uiHeartInfo->Hide();
    RunFor(1);
    EXPECT_TRUE(Game().IsClockRunning());
    // One second has run since the heart dialog closed, and 0.9 leaves room for frame rounding.
    EXPECT_LT(Game().currentGameTime, held - 0.9f);
}

TEST_F(ScreensTest, TheOutOfTimeCoinButtonNeedsAThousandCoins) {
    Store().SetInt("player_coins", 999);
    ASSERT_NO_FATAL_FAILURE(StartLevel("zero_time"));
    RunFor(0.6);
    UIOutOfTime& dialog = *Screens().uiOutOfTime;
    ASSERT_TRUE(dialog.IsShown());
    // One coin short: the click must take nothing and leave the game out of time.
    dialog.OnContinueByCoinClicked();
    EXPECT_EQ(Game().CurrentCoins, 999);
    EXPECT_EQ(Game().currentState, GameState::OutOfTimer);
    // Brings the balance to exactly 1000, which shows that the price itself is enough.
    Game().AddCoins(1);
    dialog.OnContinueByCoinClicked();
    EXPECT_EQ(Game().CurrentCoins, 0);
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_EQ(TextOf(Screens().uiGame->timerText), "00:20");
    // The coin display and the home screen must both show the new balance, although home is not
    // the current screen.
    EXPECT_EQ(TextOf(Screens().uiCoinDisplay->coinText), "0");
    EXPECT_EQ(TextOf(Screens().uiHome->coinText), "0");
}

TEST_F(ScreensTest, TheVideoButtonsRewardAtOnceWithoutAVideoHost) {
    ASSERT_NO_FATAL_FAILURE(StartLevel("zero_time"));
    RunFor(0.6);
    // No host answer is set here, so the reward arrives inside the call and the state is checked
    // without running a frame.
    Screens().uiOutOfTime->OnContinueByAdsClicked();
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_FLOAT_EQ(Game().currentGameTime, 20);
    EXPECT_TRUE(Game().isTimerRunning);
}

TEST_F(ScreensTest, ABoosterButtonLocksBelowItsLevel) {
    Store().SetInt("CurrentLevel", 4);
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    PropButton& hammer = *Screens().uiGame->btnHammer->GetComponent<PropButton>();
    // Set by the test so that the result does not depend on the scene's own value: the saved level
    // 4 is one below it.
    hammer.requiredLevel = 5;
    hammer.RefreshPropBtn();
    EXPECT_TRUE(hammer.lockMask->activeSelf());
    EXPECT_EQ(TextOf(hammer.levelText), "Lv.5");
    EXPECT_FALSE(hammer.button->interactable);
    // A locked button hides both the stock count and the add sign, whatever the stock is.
    EXPECT_FALSE(hammer.countObject->activeSelf());
    EXPECT_FALSE(hammer.addObject->activeSelf());
    // Reaching the required level is enough, 5 against 5. The button is then refreshed by hand,
    // unlike after the stock change below.
    Game().SaveCurrentLevel(5);
    hammer.RefreshPropBtn();
    EXPECT_FALSE(hammer.lockMask->activeSelf());
    EXPECT_TRUE(hammer.button->interactable);
    EXPECT_TRUE(hammer.countObject->activeSelf());
    // A stock change reaches every button of the booster through the event.
    PropManager::Instance()->AddPropUses(PropType::Hammer, -3);
    // The stock of 3 is now 0, so the add sign appears without a call to RefreshPropBtn.
    EXPECT_TRUE(hammer.addObject->activeSelf());
    EXPECT_EQ(TextOf(hammer.usesText), "0");
}

TEST_F(ScreensTest, TheHomeHeartButtonOffersHeartsOnlyWhenSomeAreMissing) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    UIHome& home = *Screens().uiHome;
    // Hearts are full at the start, so there is nothing to offer.
    EXPECT_FALSE(home.btnHeart->interactable);
    EXPECT_FALSE(home.addHeartObj->activeSelf());
    Hearts().SpendHeart();
    EXPECT_TRUE(home.btnHeart->interactable);
    EXPECT_TRUE(home.addHeartObj->activeSelf());
    // 7384 s is 2 x 3600 + 3 x 60 + 4, hence 02:03:04. The button closes again although one heart
    // is still missing.
    Hearts().ActivateInfiniteHeart(7384);
    EXPECT_FALSE(home.btnHeart->interactable);
    EXPECT_EQ(TextOf(Screens().barHeartManager->heartValueText), "∞");
    EXPECT_EQ(TextOf(Screens().barHeartManager->timerText), "02:03:04");
}

// Both heart counters count infinite hearts down every second, in either language.
TEST_F(ScreensTest, TheInfiniteHeartsCountdownCountsDownOnBothCounters) {
    // Switched before the scene loads, so that the end of the infinite hearts is measured on the
    // clock the test moves.
    Clock::UseManual(1'766'400'000);
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    Hearts().ActivateInfiniteHeart(7384);
    for (int second = 1; second <= 3; ++second) {
        // Both have to move: the clock shortens the time left, and the frames let the counters
        // redraw it. After three rounds 7384 has become 7381, or 02:03:01.
        Clock::Advance(1);
        RunFor(1);
    }
    for (const HeartCounter* counter :
         {static_cast<HeartCounter*>(Screens().barHeartManager.Get()),
          static_cast<HeartCounter*>(Screens().uiHeartDisplay.Get())}) {
        EXPECT_EQ(TextOf(counter->heartValueText), "∞");
        EXPECT_EQ(TextOf(counter->timerText), "02:03:01");
        EXPECT_TRUE(counter->timerObject->activeSelf());
    }
    Clock::UseReal();
}

TEST_F(ScreensTest, RefillingHeartsCostsAThousandOrOpensTheShop) {
    Store().SetInt("player_coins", 999);
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    Hearts().SpendHeart();
    UIHeartInfo& info = *Screens().uiHeartInfo;
    info.Show();
    // With 999 coins the purchase is refused and the hearts stay at 4.
    info.OnBuyHeart();
    EXPECT_EQ(Hearts().GetHeart(), 4);
    EXPECT_TRUE(Screens().uiHeartDisplay->IsShown());
    EXPECT_TRUE(Screens().uiCoinDisplay->IsShown());
    Game().AddCoins(1);
    info.OnBuyHeart();
    EXPECT_EQ(Game().CurrentCoins, 0);
    EXPECT_EQ(Hearts().GetHeart(), 5);
    // With hearts full again there is nothing left to wait for, so the refill timer must be gone
    // too.
    EXPECT_FALSE(Hearts().HasHeartTimer());
    EXPECT_FALSE(Screens().uiCoinDisplay->IsShown()) << "the dialog's hide puts them away";
    EXPECT_FALSE(info.canvasGroup->blocksRaycasts);
}

TEST_F(ScreensTest, EveryCoinDisplayFollowsTheBalanceAndRegistersOnce) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    // The coin display over dialogs and the in-game screen's own counter.
    ASSERT_EQ(Game().coinDisplays.size(), 2u);
    UICoinDisplay& overlay = *Screens().uiCoinDisplay;
    // This display is already registered by the scene, so both calls are repeats and the list must
    // keep its two entries.
    Game().RegisterCoinDisplay(&overlay);
    Game().RegisterCoinDisplay(&overlay);
    EXPECT_EQ(Game().coinDisplays.size(), 2u);
    Game().AddCoins(40);
    EXPECT_EQ(Store().GetInt("player_coins", 0), 40);
    for (const Ref<Component>& display : Game().coinDisplays) {
        // A cast to a reference throws when the type is wrong, so a registered component of
        // another kind fails the test instead of being skipped.
        EXPECT_EQ(TextOf(dynamic_cast<UICoinDisplay&>(*display).coinText), "40");
    }
    EXPECT_EQ(TextOf(Screens().uiHome->coinText), "40");
    EXPECT_TRUE(Game().SpendCoins(40));
    EXPECT_EQ(TextOf(overlay.coinText), "0");
    EXPECT_EQ(TextOf(Screens().uiHome->coinText), "0");
}

// FormatTime has no hours and lets minutes pass 59: 6000 s is 100:00. FormatInfiniteTime adds
// hours from 3600 s on, so 3599 s still reads 59:59.
TEST(HeartCounterTest, TimesReadAsThePlayerExpects) {
    EXPECT_EQ(HeartCounter::FormatTime(725), "12:05");
    EXPECT_EQ(HeartCounter::FormatTime(0), "00:00");
    EXPECT_EQ(HeartCounter::FormatTime(6000), "100:00");
    EXPECT_EQ(HeartCounter::FormatInfiniteTime(7384), "02:03:04");
    EXPECT_EQ(HeartCounter::FormatInfiniteTime(3599), "59:59");
    EXPECT_EQ(HeartCounter::FormatInfiniteTime(3600), "01:00:00");
}

// A store that cannot keep the player's progress says so on screen, once, not only in the log.
TEST_F(ScreensTest, AStoreThatCannotSaveIsToldOnScreenOnce) {
    namespace fs = std::filesystem;
    const fs::path folder = testing_support::ScratchFolder("screens_save_problem");
    const struct {
        const char* what;
        fs::path file;
    } cases[] = {
        {"the store's path is a folder", folder / "a_folder"},
        {"its parent is a file", folder / "a_file" / "prefs.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both paths are built anew for each row: one names a directory, the other lies below a
        // regular file, so neither can be written as the store's file.
        fs::remove_all(folder);
        fs::create_directories(folder / "a_folder");
        // The temporary stream closes at the end of the statement, so the file exists on disk
        // before the store is opened.
        std::ofstream(folder / "a_file") << "not a folder";
        PreferenceStore::Open(c.file);
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        Store().SetInt("player_coins", 5);
        Store().Save();
        Frames(2);
        UIToast& toast = *Screens().uiToast;
        EXPECT_TRUE(toast.isShowing);
        EXPECT_EQ(TextOf(toast.uiTxt), "进度无法保存");
        // One second beyond the toast's own time, so the second save is made with no toast showing
        // and a repeated message could not be hidden by the first.
        RunFor(UIManager::kSaveProblemSeconds + 1);
        EXPECT_FALSE(toast.isShowing);
        Store().Save();
        Frames(2);
        EXPECT_FALSE(toast.isShowing) << "told once, not at every save";
        TearDown();
        SetUp();
    }
    // The store outlives the test, so it is moved off the folder before the folder is deleted.
    PreferenceStore::UseInMemory();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace hg::test
