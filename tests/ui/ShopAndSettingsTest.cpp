// The booster dialog, the shop's offers, the short-of-coins notice, the counters and the
// settings dialog on the shipped Game scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/LocalizationManager.h"
#include "game/PropButton.h"
#include "game/PropManager.h"
#include "game/support/GameScene.h"
#include "host/ButtonMgr.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/host/HostActivity.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/MyShop.h"
#include "ui/ShowInfo1.h"
#include "ui/ShowMoneyNotEnoygh.h"
#include "ui/ShowNotEnough.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

using Sounds = std::vector<std::string>;

// Leaves out notices whose object is already being destroyed, so a count taken from this covers
// only those that are still alive.
std::vector<ShowMoneyNotEnoygh*> Notices() {
    std::vector<ShowMoneyNotEnoygh*> notices;
    for (ShowMoneyNotEnoygh* notice : Engine::Get().FindComponents<ShowMoneyNotEnoygh>()) {
        if (!notice->gameObject().IsBeingDestroyed()) notices.push_back(notice);
    }
    return notices;
}

class ShopAndSettingsTest : public GameSceneTest {
  protected:
    // The assertion macro returns only from this helper when loading fails, so callers wrap
    // StartLevel in ASSERT_NO_FATAL_FAILURE as well; without that a test would run on with no
    // level loaded. The frame after LoadGame lets the screens settle before a test touches them.
    void StartLevel() {
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
        Game().LoadGame();
        Frames(1);
    }
    // Saves as well as sets, so the stored balance starts out equal to the one in memory. The shop
    // test compares "player_coins" even where nothing is bought, which would fail if only the
    // field were set.
    void SetCoins(int32_t coins) {
        Game().CurrentCoins = coins;
        Game().SaveCoin();
    }
    // The recorder stands in for an Android host from now on: a video is asked of it and pays
    // only when it sends the reward.
    void BecomeAndroid() {
        HostActivity::StartMessageDelivery();
        backend.recorder().SetHostAnswer("getChannel", "vivo");
    }
    // Plays the host's part by reporting a video watched to its end. The frame gives the game time
    // to act on the message before the test looks at the result.
    void SendReward() {
        HostActivity::SendMessage("RewardNode", "RewardSuccess", "");
        Frames(1);
    }
    int32_t Uses(PropType type) const { return PropManager::Instance()->GetPropUses(type); }
    HeartManager& Hearts() const { return *HeartManager::Instance(); }
    UIBuyItem& BuyItem() const { return *Screens().uiBuyItem; }
    UISetting& Setting() const { return *Screens().uiSetting; }
    // Takes whichever MyShop is found first under the shop screen, which is enough for handlers
    // that are told the offer by index or need none. The tests that depend on the video coins
    // offer look it up by object name instead.
    MyShop& Shop() const {
        return *Screens().uiShop->gameObject().GetComponentInChildren<MyShop>();
    }
};

// Tests both sides of the price. With 999 coins nothing is sold, the dialog stays open over the
// paused level and one notice appears; with 1000 the balance drops to 0, one booster is added, the
// dialog closes and play resumes.
TEST_F(ShopAndSettingsTest, TheBoosterDialogSellsOneBoosterForAThousandCoins) {
    struct Case {
        int32_t coins;
        int32_t coinsAfter;
        int32_t usesAfter;
        bool openAfter;
        GameState stateAfter;
        size_t notices;
    };
    for (const Case c : {Case{999, 999, 0, true, GameState::InPause, 1},
                         Case{1000, 0, 1, false, GameState::Playing, 0}}) {
        SCOPED_TRACE(c.coins);
        ASSERT_NO_FATAL_FAILURE(StartLevel());
        // Adding minus the current count empties the stock, for example 3 - 3 = 0. The button has
        // to find no hammer left, since that is when its click offers one for sale.
        PropManager::Instance()->AddPropUses(PropType::Hammer, -Uses(PropType::Hammer));
        SetCoins(c.coins);
        Screens().uiGame->btnHammer->GetComponent<PropButton>()->OnButtonClick();
        EXPECT_EQ(Game().currentState, GameState::InPause);
        EXPECT_EQ(BuyItem().currentBoosterType, PropType::Hammer);
        EXPECT_EQ(BuyItem().uiTextTitle->text, "锤子");
        EXPECT_EQ(BuyItem().uiTextDesc->text, "消除选择的一个方块");
        BuyItem().BuyBoosterWithCoin();
        Frames(1);
        EXPECT_EQ(Game().CurrentCoins, c.coinsAfter);
        EXPECT_EQ(Uses(PropType::Hammer), c.usesAfter);
        EXPECT_EQ(BuyItem().IsOpen(), c.openAfter);
        // The coin counter belongs to the dialog here: it stays up while the dialog does and goes
        // when a purchase closes it.
        EXPECT_EQ(Screens().uiCoinDisplay->IsShown(), c.openAfter);
        EXPECT_EQ(Game().currentState, c.stateAfter);
        EXPECT_EQ(Notices().size(), c.notices);
        // Rebuilds the whole fixture by hand so that coins, boosters and notices of one case don't
        // reach the next. The order matters: gtest has run SetUp before the body and will run
        // TearDown after it, so each pass must end with a fresh SetUp for that last TearDown to
        // match.
        TearDown();
        SetUp();
    }
}

TEST_F(ShopAndSettingsTest, TheBoosterDialogNamesEachBooster) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    const struct {
        PropType type;
        const char* title;
        const char* desc;
    } cases[] = {{PropType::Freezing, "冻结", "暂停游戏时间"},
                 {PropType::Hammer, "锤子", "消除选择的一个方块"},
                 {PropType::Magic, "飞碟", "选择一个方块清除全部同色"}};
    for (const auto& c : cases) {
        // The dialog is shown again without being hidden in between, so each Show has to replace
        // the title, description and icon of the booster before it.
        BuyItem().Show(c.type);
        EXPECT_EQ(BuyItem().uiTextTitle->text, c.title);
        EXPECT_EQ(BuyItem().uiTextDesc->text, c.desc);
        EXPECT_EQ(BuyItem().rewardIcon->sprite, PropManager::Instance()->GetPropData(c.type)->icon);
    }
    // The loop leaves the dialog open on Magic, the last case, so its title has to turn from 飞碟
    // into the English one. The new text is read a frame after the switch.
    ButtonMgr::changeLang();
    Frames(1);
    EXPECT_EQ(BuyItem().uiTextTitle->text, "UFO") << "the open dialog follows the language";
}

// Follows one video from request to reward. The request alone changes neither the stock nor the
// pause; the first reward adds one booster, closes the dialog and resumes the level; a repeated
// reward does nothing.
TEST_F(ShopAndSettingsTest, ABoosterVideoPaysOnlyWhenWatchedAndOnlyOnce) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    BecomeAndroid();
    BuyItem().Show(PropType::Magic);
    const int32_t before = Uses(PropType::Magic);
    BuyItem().BuyBoosterWithVideo();
    // Thirty frames pass with no reward message, so a payout made on the request itself, or a
    // little after it, would show up in the checks below.
    Frames(30);
    EXPECT_EQ(backend.recorder().TakeHostCalls(), std::vector<std::string>{"openVideo"});
    EXPECT_EQ(Uses(PropType::Magic), before) << "a video not watched to its end pays nothing";
    EXPECT_TRUE(BuyItem().IsOpen());
    EXPECT_EQ(Game().currentState, GameState::InPause);
    SendReward();
    EXPECT_EQ(Uses(PropType::Magic), before + 1);
    EXPECT_FALSE(BuyItem().IsOpen());
    EXPECT_EQ(Game().currentState, GameState::Playing);
    // Going home first makes the second report tell more: besides paying again, a leftover handler
    // could set the state to Playing as the first reward did, and the InHome check would catch
    // that.
    Game().ReturnToHome();
    SendReward();
    EXPECT_EQ(Uses(PropType::Magic), before + 1) << "a second report of the same video";
    EXPECT_EQ(Game().currentState, GameState::InHome);
}

TEST_F(ShopAndSettingsTest, TheShopSellsForAThousandCoinsAndRefundsAHeartWhenHeartsAreFull) {
    // The value must stay apart from the indices in the table, which run from 0 to 5, two of them
    // for offers that don't exist.
    constexpr int32_t kHintOffer = -1;  // OnBuyHintClick rather than an index
    struct Case {
        const char* name;
        int32_t index;
        int32_t coins;
        int32_t hearts;
        int32_t coinsAfter;
        int32_t heartsAfter;
        std::vector<int32_t> usesAfter;  // Freezing, Hammer, Magic, Hint
        size_t notices;
    };
    // Each booster starts at 3 and hearts are full at 5, so a row shows a sale as a 4 among its
    // uses or as one heart more. In "a heart while full" the balance ends at 1000, where it began,
    // and no notice appears, which sets it apart from being short of coins.
    const Case cases[] = {
        {"Freezing", 1, 1000, 5, 0, 5, {4, 3, 3, 3}, 0},
        {"Hammer", 2, 1500, 5, 500, 5, {3, 4, 3, 3}, 0},
        {"Magic", 3, 1000, 5, 0, 5, {3, 3, 4, 3}, 0},
        {"a heart", 4, 1000, 3, 0, 4, {3, 3, 3, 3}, 0},
        {"a heart while full", 4, 1000, 5, 1000, 5, {3, 3, 3, 3}, 0},
        {"Hint, its own offer", kHintOffer, 1000, 5, 0, 5, {3, 3, 3, 4}, 0},
        {"Hint short of coins", kHintOffer, 999, 5, 999, 5, {3, 3, 3, 3}, 1},
        {"short of coins", 1, 999, 5, 999, 5, {3, 3, 3, 3}, 1},
        {"no such offer", 5, 1000, 5, 1000, 5, {3, 3, 3, 3}, 0},
        {"index 0", 0, 1000, 5, 1000, 5, {3, 3, 3, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
        SetCoins(c.coins);
        Hearts().SetHeart(c.hearts);
        if (c.index == kHintOffer) {
            Shop().OnBuyHintClick();
        } else {
            Shop().OnBuyClick(c.index);
        }
        Frames(1);
        EXPECT_EQ(Game().CurrentCoins, c.coinsAfter);
        // Checks the stored balance too, because a sale or refund that changed only the field in
        // memory would pass the line above and be lost at the next start.
        EXPECT_EQ(PreferenceStore::Instance().GetInt("player_coins"), c.coinsAfter);
        EXPECT_EQ(Hearts().GetHeart(), c.heartsAfter);
        // The order must match the comment on usesAfter. The extra parentheses keep the commas
        // inside the braces from being read as separators of the macro's arguments.
        EXPECT_EQ((std::vector<int32_t>{Uses(PropType::Freezing), Uses(PropType::Hammer),
                                        Uses(PropType::Magic), Uses(PropType::Hint)}),
                  c.usesAfter);
        EXPECT_EQ(Notices().size(), c.notices);
        TearDown();
        SetUp();
    }
}

TEST_F(ShopAndSettingsTest, TheShopsVideosPayCoinsOrAHeartAndNoVideoIsOfferedWithHeartsFull) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    BecomeAndroid();
    Hearts().SetHeart(5);
    Shop().OnAddHeartClick();
    EXPECT_TRUE(backend.recorder().TakeHostCalls().empty()) << "no video while hearts are full";

    Hearts().SetHeart(3);
    Shop().OnAddHeartClick();
    EXPECT_EQ(backend.recorder().TakeHostCalls(), std::vector<std::string>{"openVideo"});
    // The reward has to add to the count at the time it is paid: 4 + 1 = 5. A handler that
    // remembered the 3 hearts from the click would end at 4.
    Hearts().SetHeart(4);  // a heart came back while the video played
    SendReward();
    EXPECT_EQ(Hearts().GetHeart(), 5);

    GameObject& offer = Screens().uiShop->gameObject();
    // Several objects carry a MyShop, so the one that pays coins is picked by its object's name.
    // The assertion after the loop stops the test before a null pointer is used if the scene no
    // longer has that name.
    MyShop* coins = nullptr;
    for (MyShop* shop : Engine::Get().FindComponents<MyShop>()) {
        if (shop->gameObject().name() == "VideoCoins") coins = shop;
    }
    ASSERT_NE(coins, nullptr);
    coins->OnAddMoneyClick();
    Frames(10);
    // The balance starts at 0 in this test, so this shows that ten frames without a reward pay
    // nothing, and the 2000 below is the amount of one video.
    EXPECT_EQ(Game().CurrentCoins, 0) << "not watched to its end";
    EXPECT_TRUE(coins->gameObject().activeSelf());
    SendReward();
    EXPECT_EQ(Game().CurrentCoins, 2000);
    EXPECT_EQ(PreferenceStore::Instance().GetInt("player_coins"), 2000);
    EXPECT_TRUE(coins->gameObject().activeSelf()) << "the offer stays for the next video";
    EXPECT_TRUE(offer.activeSelf());
}

// Works through taps on the buttons rather than direct calls to their handlers, so it also fails
// if the offer can no longer be tapped after paying. A result of 1 means the tap came through as
// exactly one click.
TEST_F(ShopAndSettingsTest, TheVideoCoinsOfferStaysForTheNextVideo) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    ASSERT_EQ(ClicksOfATapOn(Screens().uiHome->btnCoin), 1);
    MyShop* coins = nullptr;
    for (MyShop* shop : Engine::Get().FindComponents<MyShop>()) {
        if (shop->gameObject().name() == "VideoCoins") coins = shop;
    }
    ASSERT_NE(coins, nullptr);
    const Ref<Button> offer(coins->GetComponent<Button>());
    // Without a video host each video pays at once.
    for (int video = 1; video <= 3; ++video) {
        SCOPED_TRACE(video);
        EXPECT_EQ(ClicksOfATapOn(offer), 1);
        // The total grows with each pass, 2000, 4000, 6000, so a video that paid nothing or paid
        // twice fails in its own pass. The fourth one, after the shop is opened again, brings it
        // to 8000.
        EXPECT_EQ(Game().CurrentCoins, 2000 * video);
        EXPECT_TRUE(coins->gameObject().activeInHierarchy());
    }
    // Closed and opened again, the shop still offers it.
    ASSERT_EQ(ClicksOfATapOn(Screens().uiShop->btnClose), 1);
    ASSERT_EQ(ClicksOfATapOn(Screens().uiHome->btnCoin), 1);
    EXPECT_EQ(ClicksOfATapOn(offer), 1);
    EXPECT_EQ(Game().CurrentCoins, 8000);
}

// The same reward arrives twice, once with the shop open and once after it closed. Both pay 2000,
// but only the second raises a toast, as the player no longer has the shop's counter in view.
TEST_F(ShopAndSettingsTest, AShopVideoRewardedAfterTheShopClosedStillPaysAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    BecomeAndroid();
    MyShop* coins = nullptr;
    for (MyShop* shop : Engine::Get().FindComponents<MyShop>()) {
        if (shop->gameObject().name() == "VideoCoins") coins = shop;
    }
    ASSERT_NE(coins, nullptr);
    const Ref<Button> offer(coins->GetComponent<Button>());
    UIToast& toast = *Screens().uiToast;
    ASSERT_EQ(ClicksOfATapOn(Screens().uiHome->btnCoin), 1);
    ASSERT_EQ(ClicksOfATapOn(offer), 1);
    SendReward();
    EXPECT_EQ(Game().CurrentCoins, 2000);
    EXPECT_FALSE(toast.isShowing) << "in the shop the counter shows it";

    ASSERT_EQ(ClicksOfATapOn(offer), 1);
    // Closing comes after the video was asked for and before its reward, so the payout has to work
    // without the shop being on screen and must not open it again.
    ASSERT_EQ(ClicksOfATapOn(Screens().uiShop->btnClose), 1);
    SendReward();
    EXPECT_EQ(Game().CurrentCoins, 4000);
    EXPECT_TRUE(toast.isShowing);
    EXPECT_EQ(toast.uiTxt->text, "视频奖励：2000金币");
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_FALSE(Screens().uiShop->IsShown());
}

// Both passes expect the same end state. With the shop open, LoadGame has to close it as well, and
// that closing must neither leave a counter up nor leave the level paused.
TEST_F(ShopAndSettingsTest, LoadingALevelHidesTheCountersTheScreenBeforeLeftUp) {
    for (const bool shopOpen : {false, true}) {
        SCOPED_TRACE(shopOpen ? "the shop open" : "the shop closed");
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
        // Left up as the win screen's home button and the out-of-time dialog leave them.
        Screens().uiCoinDisplay->Show();
        Screens().uiHeartDisplay->Show();
        if (shopOpen) Screens().uiShop->Show();
        Game().LoadGame();
        Frames(1);
        EXPECT_EQ(Game().currentState, GameState::Playing);
        EXPECT_FALSE(Screens().uiShop->IsShown());
        EXPECT_FALSE(Screens().uiCoinDisplay->IsShown());
        EXPECT_FALSE(Screens().uiHeartDisplay->IsShown());
        TearDown();
        SetUp();
    }
}

TEST_F(ShopAndSettingsTest, AClosedShopHidingDoesNotClickNorResumeALevelPausedByADialog) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    BuyItem().Show(PropType::Hammer);
    ASSERT_EQ(Game().currentState, GameState::InPause);
    // Throws away what was played so far, so that the next call returns only the sounds made by
    // Hide.
    TakeSounds();
    // The shop was not opened in this test. Its Hide has to notice that and do nothing, since
    // hiding an open shop over a level resumes play, which here would start the clock behind the
    // booster dialog.
    Screens().uiShop->Hide();
    EXPECT_EQ(TakeSounds(), Sounds{});
    EXPECT_EQ(Game().currentState, GameState::InPause);
}

// Starts two notices half a second apart and follows both to their end. If they shared a timer or
// a panel, their alphas would not differ and they would not go one after the other.
TEST_F(ShopAndSettingsTest, TwoShortOfCoinsNoticesAnimateApartAndRemoveThemselves) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    ShowNotEnough::ShowMoneyNoyEnoughUI();
    Frames(1);
    RunFor(0.5);
    ShowNotEnough::ShowMoneyNoyEnoughUI();
    Frames(1);
    std::vector<ShowMoneyNotEnoygh*> notices = Notices();
    ASSERT_EQ(notices.size(), 2u);
    const auto alpha = [](const ShowMoneyNotEnoygh* n) { return n->panel->alpha; };
    const auto rise = [](const ShowMoneyNotEnoygh* n) {
        return n->moneyNotEnoygh->anchoredPosition.y;
    };
    // Relies on the older notice coming first in the list. Its lead of 0.5 s has to show as more
    // than 0.3 of alpha.
    EXPECT_GT(alpha(notices[0]), alpha(notices[1]) + 0.3f);
    // Fading in and rising follow the same progress, so a notice at alpha 0.5 stands at half of
    // kRise.
    EXPECT_NEAR(rise(notices[0]), alpha(notices[0]) * ShowMoneyNotEnoygh::kRise, 1e-3);
    RunFor(1.0);
    // Its last step comes just before its timer reaches 1.
    EXPECT_NEAR(alpha(notices[0]), 1, 0.02) << "risen all the way, it waits";
    EXPECT_NEAR(rise(notices[0]), ShowMoneyNotEnoygh::kRise, 6);
    // The first notice is now about 0.5 + 1.0 + 1.6 = 3.1 s old and gone, while the second is
    // about 2.6 s old and already fading, hence an alpha below 1. The 0.8 s that follow take the
    // second to about 3.4 s.
    RunFor(1.6);
    notices = Notices();
    ASSERT_EQ(notices.size(), 1u) << "the first is gone about 3 s after it came";
    EXPECT_LT(alpha(notices[0]), 1);
    RunFor(0.8);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ShopAndSettingsTest, ABoosterCounterWithoutItsBoosterShowsNone) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    ShowInfo1* freezing = nullptr;
    for (ShowInfo1* info : Engine::Get().FindComponents<ShowInfo1>()) {
        if (info->typeName == "冻结") freezing = info;
    }
    ASSERT_NE(freezing, nullptr);
    Frames(1);
    EXPECT_EQ(freezing->t->text, "当前持有:3");
    // Removes the whole entry rather than setting its count to 0, so the counter has to cope with
    // a lookup that finds nothing and show 0.
    PropManager::Instance()->props.erase(PropType::Freezing);
    Frames(1);
    EXPECT_EQ(freezing->t->text, "当前持有:0");
    ButtonMgr::changeLang();
    Frames(1);
    EXPECT_EQ(freezing->t->text, "You have: 0");
}

// Opening the shop pauses only a level that is being played, and closing it resumes that level. At
// home neither step may change the state, or closing the shop would set a game going behind the
// home screen.
TEST_F(ShopAndSettingsTest, TheShopPausesALevelAndLeavesHomeAsItIs) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    UIShop& shop = *Screens().uiShop;
    shop.Show();
    EXPECT_EQ(Game().currentState, GameState::InHome);
    TakeSounds();
    // Runs the button's listeners directly, so the single click sound expected below comes from
    // closing the shop and not from a tap.
    shop.btnClose->onClick.Invoke();
    EXPECT_FALSE(shop.IsShown());
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_EQ(TakeSounds(), Sounds{"clickSfx"});

    Game().LoadGame();
    Frames(1);
    // Puts the coin counter up beforehand, so that the last check shows Hide taking it down.
    Screens().uiCoinDisplay->Show();
    shop.Show();
    EXPECT_EQ(Game().currentState, GameState::InPause);
    shop.Hide();
    EXPECT_EQ(Game().currentState, GameState::Playing);
    EXPECT_FALSE(Screens().uiCoinDisplay->IsShown());
}

// One dialog serves both flavours, so a second Show without a Hide has to replace the title. After
// the language switch the title must be that of the flavour shown last, "Paused".
TEST_F(ShopAndSettingsTest, SettingsTitlesByFlavour) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    Setting().Show(UISetting::SettingType::Setting);
    EXPECT_EQ(Setting().txtTitle->text, "设置");
    Setting().Show(UISetting::SettingType::Pause);
    EXPECT_EQ(Setting().txtTitle->text, "暂停");
    ButtonMgr::changeLang();
    Frames(1);
    EXPECT_EQ(Setting().txtTitle->text, "Paused");
}

TEST_F(ShopAndSettingsTest, EachSwitchClicksAsItShouldAndShowsItsNewState) {
    struct Case {
        const char* name;
        std::function<void(UISetting&)> flip;
        std::function<bool(const GameManager&)> isOn;
        // Pointers to members let one loop check every switch: each case names its own pair of on
        // and off objects, which are looked up on the live dialog by setting.*c.on and
        // setting.*c.off.
        Ref<GameObject> UISetting::*on;
        Ref<GameObject> UISetting::*off;
        Sounds clicks;
    };
    const Case cases[] = {
        {"sound",
         [](UISetting& s) { s.ToggleSound(); },
         [](const GameManager& g) { return g.IsSoundOn(); },
         &UISetting::soundOn,
         &UISetting::soundOff,
         {}},
        {"music",
         [](UISetting& s) { s.ToggleMusic(); },
         [](const GameManager& g) { return g.IsMusicOn(); },
         &UISetting::musicOn,
         &UISetting::musicOff,
         {"clickSfx"}},
        {"shock",
         [](UISetting& s) { s.ToggleShock(); },
         [](const GameManager& g) { return g.IsShockOn(); },
         &UISetting::shockOn,
         &UISetting::shockOff,
         {"clickSfx"}},
        {"notification",
         [](UISetting& s) { s.ToggleNotification(); },
         [](const GameManager& g) { return g.IsNotificationOn(); },
         &UISetting::notificationOn,
         &UISetting::notificationOff,
         {"clickSfx"}},
    };
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    UISetting& setting = Setting();
    setting.Show(UISetting::SettingType::Pause);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two flips test both directions and bring the switch back to where it was, so the next
        // case starts from unchanged settings. That matters because all cases share one loaded
        // scene.
        for (int flip = 0; flip < 2; ++flip) {
            TakeSounds();
            const bool wasOn = c.isOn(Game());
            c.flip(setting);
            const bool isOn = c.isOn(Game());
            EXPECT_NE(isOn, wasOn);
            // Turning music or vibration off still clicks: the click comes before the flip.
            EXPECT_EQ(TakeSounds(), c.clicks);
            // Just one object of the pair may be active, and it has to match the setting right
            // after the flip, with no frame run in between.
            EXPECT_EQ((setting.*c.on)->activeSelf(), isOn);
            EXPECT_EQ((setting.*c.off)->activeSelf(), !isOn);
            EXPECT_TRUE(setting.IsOpen());
        }
    }
}

TEST_F(ShopAndSettingsTest, ContinueResumesTheLevelWithItsClockWhereItStopped) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    RunFor(0.5);
    Screens().uiGame->OnSetting();
    EXPECT_EQ(Game().currentState, GameState::InPause);
    const float left = Game().currentGameTime;
    RunFor(2);
    EXPECT_FLOAT_EQ(Game().currentGameTime, left);
    TakeSounds();
    Setting().OnContinue();
    EXPECT_EQ(TakeSounds(), (Sounds{"clickSfx", "clickSfx"}));
    EXPECT_EQ(Game().currentState, GameState::Playing);
    RunFor(0.5);
    EXPECT_LT(Game().currentGameTime, left);
    // Half a second of play may take at most 0.6 s off the clock. Had the 2 s pause been counted
    // as well, about 2.5 s would be gone.
    EXPECT_GT(Game().currentGameTime, left - 0.6f);
}

// What quitting does depends on the dialog's flavour: Pause leads to the home screen, from home as
// well as from a level, and Setting asks the application to quit. The steps run in one scene, so
// each starts from home as the step before left it.
TEST_F(ShopAndSettingsTest, QuitGoesHomeFromHomeAndFromALevelWithoutAHeart) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    Screens().uiHome->OnSetting();
    // The home screen opens the Pause flavour too, which is why the quit that follows stays at
    // home and requests no exit.
    EXPECT_EQ(Setting().settingType, UISetting::SettingType::Pause);
    EXPECT_EQ(Game().currentState, GameState::InHome);
    Setting().OnQuit();
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_TRUE(Screens().uiHome->IsShown());
    EXPECT_FALSE(Application::QuitRequested());

    Game().LoadGame();
    Frames(1);
    // Makes sure there are blocks to clear; without this the later check for an empty board could
    // pass on a level that was not built.
    ASSERT_GT(Board().currentBlockCount, 0);
    const int32_t hearts = Hearts().GetHeart();
    Screens().uiGame->OnSetting();
    TakeSounds();
    Setting().OnQuit();
    // The quit's own click, the dialog's as it closes, the in-game screen's as it goes.
    EXPECT_EQ(TakeSounds(), (Sounds{"clickSfx", "clickSfx", "clickSfx"}));
    Frames(1);
    EXPECT_EQ(Game().currentState, GameState::InHome);
    EXPECT_TRUE(Screens().uiHome->IsShown());
    EXPECT_FALSE(Screens().uiGame->IsShown());
    EXPECT_EQ(Hearts().GetHeart(), hearts);
    EXPECT_EQ(Board().currentBlockCount, 0);
    EXPECT_FALSE(Application::QuitRequested());

    Setting().Show(UISetting::SettingType::Setting);
    Setting().OnQuit();
    EXPECT_TRUE(Application::QuitRequested()) << "plain settings quit the game";
    // The request is kept outside the scene, so it is cleared here or a later test would still see
    // it.
    Application::ResetQuit();
}

TEST_F(ShopAndSettingsTest, ALanguageSwitchReachesEveryTextOfTheSceneOnTheNextFrame) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    // Arms the hammer so that the booster text is on screen and is checked for its English wording
    // along with the rest.
    Screens().uiGame->OnHammer();
    Frames(1);
    ButtonMgr::changeLang();
    Frames(1);
    std::vector<std::string> chinese;
    for (const Text* text : Engine::Get().FindComponents<Text>()) {
        // The language button names the other language in its own script.
        if (text->text == "中文" || !text->gameObject().activeInHierarchy()) continue;
        // The bytes must be read as unsigned: where char is signed, 0xE4 would be negative and no
        // comparison would match. The character 锤 is stored as E9 94 A4, so its first byte falls
        // in the range, while its other two lie below it.
        for (const unsigned char c : text->text) {
            if (c >= 0xE4 && c <= 0xE9) {  // a lead byte of the CJK ideographs
                // Collects every offending label with its object's name instead of failing on the
                // first, so one run lists all texts still left in Chinese.
                chinese.push_back(text->gameObject().name() + ": " + text->text);
                break;
            }
        }
    }
    EXPECT_TRUE(chinese.empty()) << testing::PrintToString(chinese);
    EXPECT_EQ(Screens().uiGame->txtLevel->text, "Level 1");
    EXPECT_EQ(Screens().uiGame->boosterText->text, "Choose the block you want to clear");
    // A label that comes into view after the switch reads English from its first frame.
    Setting().Show(UISetting::SettingType::Pause);
    // Switching the music off brings up a label that was inactive when the language changed. No
    // frame runs before the check, so the text must already be English as it is switched on.
    Setting().ToggleMusic();
    EXPECT_EQ(Setting().musicOff->GetComponentInChildren<Text>()->text, "Off");
}

}  // namespace
}  // namespace hg::test
