// The bridge's answers in test mode, off Android and on an Android host (the recorder standing
// in for one), the rewarded-video callback, the host buttons per channel, the language switch
// and the tap panel.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/LocalizationManager.h"
#include "host/ButtonMgr.h"
#include "host/ClickRewardPanel.h"
#include "host/Constant.h"
#include "host/HostSettings.h"
#include "host/RewardNode.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/HostActivity.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/FreshEngine.h"

namespace hg {
namespace {

using Lines = std::vector<std::string>;
using BTN = ButtonMgr::BTN;

// Common ground for the bridge tests. A test calls MakeBridge first, then BecomeAndroid if a host
// should answer, and reads what reached the host from the recorder inside backend. Without
// BecomeAndroid the bridge finds no host and falls back on its own fields.
class HostBridgeTest : public testing::Test {
  protected:
    // Runs before each test body, so Reward and the tests that call SendMessage need not start
    // delivery themselves.
    void SetUp() override { HostActivity::StartMessageDelivery(); }

    // Builds the bridge and the node that receives the reward message. The second object must be
    // called "RewardNode", because messages are addressed by object name and Reward sends to that
    // one.
    Constant& MakeBridge(bool isTest) {
        bridge = GameObject::Create("Constant")->AddComponent<Constant>();
        bridge->isTest = isTest;
        GameObject::Create("RewardNode")->AddComponent<RewardNode>();
        // One frame passes here, so both objects have been through an engine update before the
        // test body touches them.
        backend.Frame();
        return *bridge;
    }
    // The recorder answers as the Android host from now on.
    void BecomeAndroid(const char* channel = "vivo") {
        // Answers are given as text whatever the getter returns: "16" comes back from getAge as
        // the number 16 and "false" from getReward as a bool. Each value differs from what the
        // bridge's field holds at the start (age 8, status 0, plan 0, reward true), so a test can
        // tell a host answer from a field.
        backend.recorder().SetHostAnswer("getChannel", channel);
        backend.recorder().SetHostAnswer("getAge", "16");
        backend.recorder().SetHostAnswer("getReward", "false");
        backend.recorder().SetHostAnswer("getRuanZhu", "某某公司");
        backend.recorder().SetHostAnswer("getStatus", "4");
        backend.recorder().SetHostAnswer("getAdProj", "false");
        backend.recorder().SetHostAnswer("getPlan", "2");
    }
    // Plays the host's part after a video. The message is only queued by SendMessage, so the frame
    // is needed before the callback given to openVideo can run.
    void Reward() {
        HostActivity::SendMessage("RewardNode", "RewardSuccess", "");
        backend.Frame();
    }

    // Declared before log, which takes an address inside it, and before backend, so it is built
    // first and destroyed last. Moving it below either would break that order.
    test::FreshEngine world;
    LogCapture* log = &world.log;
    HeadlessBackend backend;
    // Not owned: the component belongs to its game object. It stays null in a test that does not
    // call MakeBridge.
    Constant* bridge = nullptr;
};

TEST_F(HostBridgeTest, TestModeAnswersFixedValuesAndCallsNoHost) {
    Constant& c = MakeBridge(true);
    BecomeAndroid();  // even inside a host, test mode asks nothing
    // The whole log is compared further down, so the lines written while the bridge was set up
    // must go first.
    log->Clear();
    EXPECT_FALSE(c.getReward());
    EXPECT_EQ(c.getChannel(), "none");
    // The getter answered "none" but left the field alone. On a host the same getter overwrites
    // the field with the answer.
    EXPECT_EQ(c.sChannel, "xiaomi");
    EXPECT_EQ(c.getAge(), 18);
    EXPECT_EQ(c.getRuanZhu(), "");
    EXPECT_EQ(c.getStatus(), 0);
    EXPECT_FALSE(c.getAdProj());
    EXPECT_EQ(c.getPlan(), 0);
    c.clickYS();
    c.clickKF();
    c.showTip("x");
    c.wuchu();
    bool ran = false;
    c.openVideo([&] { ran = true; });
    EXPECT_TRUE(ran) << "the callback runs before openVideo returns";
    EXPECT_TRUE(backend.recorder().HostCalls().empty());
    // The log prints the fields and not the answers: getAge logs 8 and returns 18, getReward logs
    // True and returns false. The list goes straight from getPlan to openVideo, so clickYS,
    // clickKF, showTip and wuchu write no line in test mode.
    EXPECT_EQ(log->Lines(),
              (Lines{"I getReward：True", "I getChannel：xiaomi", "I getAge：8", "I getRuanZhu",
                     "I getStatus0", "I getAdProjTrue", "I getPlan0", "I openVideo"}));
    // Checked before exit as well as after, so the quit request can come only from exit.
    EXPECT_FALSE(Application::QuitRequested());
    c.exit();
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(HostBridgeTest, OffAndroidTheFieldsAnswerAndTheRightsHolderIsTheSetting) {
    Constant& c = MakeBridge(false);
    EXPECT_TRUE(c.getReward());
    EXPECT_EQ(c.getChannel(), "xiaomi");
    EXPECT_EQ(c.getAge(), 8);
    EXPECT_EQ(c.getRuanZhu(), "HueGates Studio");
    EXPECT_EQ(c.getStatus(), 0);
    EXPECT_TRUE(c.getAdProj());
    EXPECT_EQ(c.getPlan(), 0);
    int rewards = 0;
    // With no host to play a video the reward is granted inside the call: no frame runs between
    // the request and the check.
    c.openVideo([&] { ++rewards; });
    EXPECT_EQ(rewards, 1);
    c.clickKF();
    c.changeState(0);
    // Checked after every getter, openVideo, clickKF and changeState, so none of them tried to
    // reach a host.
    EXPECT_TRUE(backend.recorder().HostCalls().empty());
    // With no host to show the privacy terms, the agreement page opens in the browser.
    c.clickYS();
    ASSERT_FALSE(HostSettings::Current().agreementAddress.empty());
    EXPECT_EQ(backend.recorder().OpenedUrls(),
              std::vector<std::string>{HostSettings::Current().agreementAddress});
    // With no host to close it, the exit button still leaves the game.
    c.exit();
    EXPECT_TRUE(Application::QuitRequested());
}

// Each answer must be returned and also stored, which is why several getters are followed by a
// look at the field behind them, such as nAge being 16 after getAge returned 16.
TEST_F(HostBridgeTest, OnAndroidEachGetterAsksTheHostAndKeepsTheAnswer) {
    Constant& c = MakeBridge(false);
    BecomeAndroid();
    EXPECT_FALSE(c.getReward());
    EXPECT_FALSE(c.bReward);
    EXPECT_EQ(c.getChannel(), "vivo");
    EXPECT_EQ(c.sChannel, "vivo");
    EXPECT_EQ(c.getAge(), 16);
    EXPECT_EQ(c.nAge, 16);
    EXPECT_EQ(c.getRuanZhu(), "某某公司");
    EXPECT_EQ(c.getStatus(), 4);
    EXPECT_FALSE(c.getAdProj());
    EXPECT_EQ(c.getPlan(), 2);
    EXPECT_EQ(c.nPlan, 2);
    c.moreGame();
    c.clickYS();
    c.clickKF();
    c.exit();
    c.changeState(3);
    c.showTip("hi");
    c.wuchu();
    // A recorded call is the method name followed by its arguments, parted by spaces, so
    // changeState(3) reads "changeState 3". Comparing the whole list also proves the order and
    // that each getter asked once. clickKF has no host method of its own name: it arrives as
    // openDialog with a title and a mail address.
    EXPECT_EQ(
        backend.recorder().HostCalls(),
        (Lines{"getReward", "getChannel", "getAge", "getRuanZhu", "getStatus", "getAdProj",
               "getPlan", "moreGame", "clickYS", "openDialog 客服邮箱 support@huegates.example",
               "exit", "changeState 3", "showTip hi", "wuchu"}));
    // With a host present, exit is only passed on, so the application itself must not have asked
    // to quit.
    EXPECT_FALSE(Application::QuitRequested());
    // The log shows each field as it was before the call.
    EXPECT_TRUE(log->Contains("getChannel：xiaomi"));
    EXPECT_TRUE(log->Contains("getAge：8"));
}

// The bridge holds one callback at a time: a new request replaces the waiting one, and a reward
// does not use it up. Here the first reward leaves {"second"} and the next one {"second",
// "second"}.
TEST_F(HostBridgeTest, TwoRequestsBeforeARewardRunOnlyTheSecondAndEveryRewardRunsItAgain) {
    Constant& c = MakeBridge(false);
    BecomeAndroid();
    Lines ran;
    c.openVideo([&] { ran.push_back("first"); });
    c.openVideo([&] { ran.push_back("second"); });
    backend.Frame();
    EXPECT_TRUE(ran.empty()) << "no reward yet: the host has not answered";
    Reward();
    EXPECT_EQ(ran, Lines{"second"});
    Reward();
    EXPECT_EQ(ran, (Lines{"second", "second"}));
    // Both requests still went to the host; it is only the first callback that was lost.
    EXPECT_EQ(backend.recorder().HostCalls(), (Lines{"openVideo", "openVideo"}));
}

TEST_F(HostBridgeTest, AMessageForNoSuchObjectIsLoggedAndDropped) {
    MakeBridge(false);
    // The scene does hold an object that understands RewardSuccess, but the lookup goes by object
    // name, so nothing receives this message.
    HostActivity::SendMessage("Nobody", "RewardSuccess", "");
    backend.Frame();
    EXPECT_TRUE(log->Contains("no active object has that name"));
}

// Does without MakeBridge, whose own Constant would be a third candidate and would become the
// instance before a and b exist.
TEST_F(HostBridgeTest, TheFirstLiveBridgeStaysTheInstanceAndALaterOneTakesOverWhenItGoes) {
    GameObject* first = GameObject::Create("A");
    Constant* a = first->AddComponent<Constant>();
    Constant* b = GameObject::Create("B")->AddComponent<Constant>();
    EXPECT_EQ(Constant::instance(), a);
    Destroy(first);
    // The check on the successor waits for a frame, so that the destruction of the first object
    // has been carried out.
    backend.Frame();
    EXPECT_EQ(Constant::instance(), b);
}

TEST_F(HostBridgeTest, ALoadedSceneKeepsOneRewardNode) {
    MakeBridge(false);
    // MakeBridge has already made one node, so this is the duplicate that a newly loaded scene
    // would bring. The frames that follow give the surplus one time to go.
    GameObject::Create("RewardNode")->AddComponent<RewardNode>();
    backend.Frame();
    backend.Frame();
    EXPECT_EQ(Engine::Get().FindComponents<RewardNode>().size(), 1u);
}

// The same key press is tried with the switch off and then on. Only the second may erase the
// stored coins, so a player who hits Delete by chance loses nothing.
TEST_F(HostBridgeTest, TheDeleteKeyErasesTheSavesOnlyWithDebugKeysOn) {
    MakeBridge(false);
    PreferenceStore::Instance().SetInt("player_coins", 40);
    Input::QueueKeyDown(Key::Delete);
    backend.Frame();
    EXPECT_TRUE(PreferenceStore::Instance().HasKey("player_coins"));
    DebugKeys::SetEnabled(true);
    Input::QueueKeyDown(Key::Delete);
    backend.Frame();
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("player_coins"));
}

// ShownOn is static and takes the channel and the reward flag as arguments, so the table can be
// checked without an engine or a bridge.
TEST(ButtonMgrTableTest, EachButtonShowsOnTheChannelsItsRowNames) {
    struct Row {
        const char* channel;
        // The position in this array is the position in kinds below, so the two must be changed
        // together.
        std::array<bool, 6> shown;  // MOREGAME, YINSI, KEFU, EXIT, AGE, LANG
    };
    // "anything" stands for a channel the table does not know; it gets the same row as the
    // bridge's default channel. EXIT is shown in every row.
    const Row rows[] = {
        {"oppo", {true, true, true, true, true, false}},
        {"vivo", {false, true, true, true, true, false}},
        {"hw", {false, true, false, true, true, true}},
        {"hwedu", {false, true, true, true, true, false}},
        {"xiaomi", {false, true, false, true, true, false}},
        {"anything", {false, true, false, true, true, false}},
        {"overseas", {false, false, false, true, false, false}},
        {"none", {false, false, false, true, true, false}},
    };
    const BTN kinds[] = {BTN::MOREGAME, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE, BTN::LANG};
    for (const Row& row : rows) {
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(ButtonMgr::ShownOn(kinds[i], row.channel, false), row.shown[i])
                << row.channel << " " << EnumName(kinds[i]);
        }
        // Asked with the reward flag on, the setting that makes REWARD appear, so these two stay
        // hidden under either reading of the host's answer.
        for (BTN never : {BTN::INSTALL, BTN::NATIVEICON}) {
            EXPECT_FALSE(ButtonMgr::ShownOn(never, row.channel, true)) << row.channel;
        }
        EXPECT_TRUE(ButtonMgr::ShownOn(BTN::REWARD, row.channel, true));
        EXPECT_FALSE(ButtonMgr::ShownOn(BTN::REWARD, row.channel, false));
    }
}

class ButtonMgrTest : public HostBridgeTest {
  protected:
    // The kind is set only after AddComponent has returned, so the caller must run a frame before
    // it looks at the button's visibility or picture. Image and Button are added first, so they
    // are there when ButtonMgr arrives. Its name member is the kind, not a text.
    ButtonMgr& MakeButton(BTN kind) {
        GameObject* object = GameObject::Create(std::string(EnumName(kind)));
        object->AddComponent<Image>();
        object->AddComponent<Button>();
        ButtonMgr* button = object->AddComponent<ButtonMgr>();
        button->name = kind;
        return *button;
    }
};

TEST_F(ButtonMgrTest, OffAndroidTheButtonsFollowTheXiaomiRowAndTheBadgeShowsAge8) {
    MakeBridge(false);
    ButtonMgr& age = MakeButton(BTN::AGE);
    ButtonMgr& service = MakeButton(BTN::KEFU);
    ButtonMgr& privacy = MakeButton(BTN::YINSI);
    backend.Frame();
    EXPECT_TRUE(age.gameObject().activeSelf());
    EXPECT_FALSE(service.gameObject().activeSelf());
    EXPECT_TRUE(privacy.gameObject().activeSelf());
    const auto& sprite = age.GetComponent<Image>()->sprite;
    // Stops the test here when no picture was set, since the next line reads through the pointer.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->file, "My/Textrues/8.png");
}

TEST_F(ButtonMgrTest, OnChannelNoneTheBadgeShowsTheReportedAgeAndAnAgeWithNoPictureKeepsItsOwn) {
    MakeBridge(false);
    BecomeAndroid("none");
    ButtonMgr& age = MakeButton(BTN::AGE);
    ButtonMgr& service = MakeButton(BTN::KEFU);
    backend.Frame();
    EXPECT_TRUE(age.gameObject().activeSelf());
    EXPECT_FALSE(service.gameObject().activeSelf());
    EXPECT_EQ(age.GetComponent<Image>()->sprite->file, "My/Textrues/16.png");

    // The answer changes after the first badge has been set up, so a second badge is made to ask
    // again. No picture exists for age 3, and as a new Image has no sprite, the one it keeps is
    // null.
    backend.recorder().SetHostAnswer("getAge", "3");
    ButtonMgr& other = MakeButton(BTN::AGE);
    backend.Frame();
    EXPECT_EQ(other.GetComponent<Image>()->sprite, nullptr);
}

TEST_F(ButtonMgrTest, OverseasShowsOnlyExitAndTheRewardButtonWhenTheHostSaysSo) {
    MakeBridge(false);
    BecomeAndroid("overseas");
    // Must follow BecomeAndroid, which sets this answer to "false".
    backend.recorder().SetHostAnswer("getReward", "true");
    std::vector<ButtonMgr*> buttons;
    for (BTN kind : {BTN::REWARD, BTN::MOREGAME, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE,
                     BTN::LANG, BTN::INSTALL, BTN::NATIVEICON}) {
        buttons.push_back(&MakeButton(kind));
    }
    backend.Frame();
    for (ButtonMgr* button : buttons) {
        const bool expected = button->name == BTN::EXIT || button->name == BTN::REWARD;
        EXPECT_EQ(button->gameObject().activeSelf(), expected) << EnumName(button->name);
    }
}

TEST_F(ButtonMgrTest, WhereNothingCanQuitTheExitButtonIsHidden) {
    MakeBridge(false);
    // This switch is static and outlives the test, so it is put back right after the frame in
    // which the button decides. The second button below then sees it on again.
    Application::canQuit = false;
    ButtonMgr& exit = MakeButton(BTN::EXIT);
    backend.Frame();
    Application::canQuit = true;
    EXPECT_FALSE(exit.gameObject().activeSelf()) << "a browser tab's exit would do nothing";
    ButtonMgr& desktop = MakeButton(BTN::EXIT);
    backend.Frame();
    EXPECT_TRUE(desktop.gameObject().activeSelf());
}

TEST_F(ButtonMgrTest, PressesCallTheHostMethodOfTheirKind) {
    MakeBridge(false);
    // This channel's row shows all five kinds pressed below, so each button is active when its
    // turn comes.
    BecomeAndroid("oppo");
    std::vector<ButtonMgr*> buttons;
    for (BTN kind : {BTN::MOREGAME, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE}) {
        buttons.push_back(&MakeButton(kind));
    }
    backend.Frame();
    // Drops the questions the buttons asked while they set themselves up, leaving only what the
    // presses cause. Five presses then give four calls: the age badge calls nothing.
    backend.recorder().TakeHostCalls();
    for (ButtonMgr* button : buttons) button->btn->onClick.Invoke();
    EXPECT_EQ(
        backend.recorder().HostCalls(),
        (Lines{"moreGame", "clickYS", "openDialog 客服邮箱 support@huegates.example", "exit"}));
}

TEST_F(HostBridgeTest, ChangeLangFlipsBetweenChineseAndEnglish) {
    MakeBridge(false);
    PreferenceStore& store = PreferenceStore::Instance();
    // Only a stored "zh" leads to "en". Every other start, an absent key or an unknown language
    // included, leads to "zh".
    const struct {
        const char* stored;  // nullptr: absent
        const char* after;
    } cases[] = {{nullptr, "zh"}, {"zh", "en"}, {"en", "zh"}, {"fr", "zh"}};
    for (const auto& c : cases) {
        if (c.stored) {
            store.SetString("lang", c.stored);
        } else {
            store.DeleteKey("lang");
        }
        ButtonMgr::changeLang();
        // The choice must land in two places: the store, which keeps it, and the live localization
        // manager.
        EXPECT_EQ(store.GetString("lang"), c.after) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(LocalizationManager::GetInstance().language(), c.after);
    }
}

TEST_F(HostBridgeTest, SevenQuickTapsCloseTheTapPanelAndRequestAVideoSixDoNot) {
    for (const int taps : {6, 7}) {
        SCOPED_TRACE(taps);
        // Both rounds share one fixture, so the engine is emptied before the second. Otherwise the
        // first round's bridge would still be the instance.
        Engine::Get().ResetForTest();
        Constant& c = MakeBridge(false);
        BecomeAndroid();
        backend.recorder().TakeHostCalls();
        GameObject* panel = GameObject::Create("ClickRewardPanel");
        auto* tapPanel = panel->AddComponent<ClickRewardPanel>();
        // The bar and the button are wired up before the first frame, in which the panel starts to
        // use them.
        tapPanel->sliderValue = panel->AddComponent<Image>();
        tapPanel->clickBtn = panel->AddComponent<Button>();
        backend.Frame();
        // Within half a second: a tap every four frames.
        for (int i = 0; i < taps; ++i) {
            // Seven taps four frames apart take 28 frames, less than half of the 60 that make up a
            // second, so the bar has little time to drain between them.
            tapPanel->clickBtn->onClick.Invoke();
            backend.Frames(4);
        }
        EXPECT_EQ(panel->activeSelf(), taps < 7);
        EXPECT_EQ(backend.recorder().HostCalls(), taps < 7 ? Lines{} : Lines{"openVideo"});
        // No reward is sent here, so after the seventh tap the callback is still waiting on the
        // event. After six taps nothing was registered.
        EXPECT_EQ(c.rewardEvent.ListenerCount(), taps < 7 ? 0u : 1u);
    }
}

TEST_F(HostBridgeTest, TheTapPanelsBarDrainsByItsStepEachSecondAndNeverBelowZero) {
    MakeBridge(false);
    GameObject* panel = GameObject::Create("ClickRewardPanel");
    auto* tapPanel = panel->AddComponent<ClickRewardPanel>();
    Image* bar = panel->AddComponent<Image>();
    tapPanel->sliderValue = bar;
    backend.Frame();
    tapPanel->SetClickValue(0.4f);
    // Sixty frames are one second, and 0.4 falls to 0.32, a step of 0.08.
    backend.Frames(60);
    EXPECT_NEAR(tapPanel->clickValue(), 0.32f, 0.002f);
    EXPECT_FLOAT_EQ(bar->fillAmount, tapPanel->clickValue());
    // A value below the range is raised to 0, not stored as given.
    tapPanel->SetClickValue(-3);
    EXPECT_EQ(tapPanel->clickValue(), 0);
}

}  // namespace
}  // namespace hg
