// The start-up chain and the compliance screens with the shipped scenes: the launch hook that
// forces "health", the advice per channel, the privacy consent and its windows, the settings
// that hold the rights holder and the addresses, and what the browser may be given.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "game/LocalizationManager.h"
#include "host/Constant.h"
#include "host/Health.h"
#include "host/HostSettings.h"
#include "host/OtherPP.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/Browser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/FreshEngine.h"

namespace hg {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Starts the real scenes on a headless backend whose recorder plays the host: it supplies the
// answers to host calls and keeps the calls, opened addresses and quit requests apart from the
// real system. A test sets the host's answers and any saved preferences first, then opens a scene,
// runs a frame so its components start, and looks at scene names, panels and stored values.
class ComplianceTest : public testing::Test {
  protected:
    // Opens a scene as `script --scene` does (no launch hook), or as a player's run does.
    void Open(std::optional<std::string> scene) {
        LaunchOptions options;
        options.assets = HG_TEST_ASSETS;
        // Without a scene name the launch takes the player's path, which begins at the first scene
        // and is then sent to "health".
        options.scene = std::move(scene);
        ASSERT_TRUE(PrepareGame(options, "host_tests"));
        ASSERT_TRUE(StartGame(options));
    }
    // Called before Open, so that the answers are in place when the first scene asks for them.
    void ActAsHost(const char* channel) {
        backend.recorder().SetHostAnswer("getChannel", channel);
        backend.recorder().SetHostAnswer("getRuanZhu", "某某公司");
    }
    static GameObject* Find(std::string_view name) { return Engine::Get().FindObject(name); }
    // Needs a loaded scene that holds the consent component, since the result of the search is
    // dereferenced unchecked.
    static OtherPP& Consent() { return *Engine::Get().FindComponent<OtherPP>(); }
    // The default text makes a missing key differ from one stored with an empty value.
    static std::string Stored(const char* key) {
        return PreferenceStore::Instance().GetString(key, "(absent)");
    }
    // Runs frames until the scene changes or the time is up; the seconds of game time spent.
    double RunUntilSceneLeaves(double limit) {
        // The limit counts game time, which stands still while the consent panel holds the time
        // scale at 0. The loop would then not end, so consent has to be given first.
        const std::string scene = Scenes::ActiveName();
        const double start = Time::time();
        while (Scenes::ActiveName() == scene && Time::time() - start < limit) backend.Frame();
        return Time::time() - start;
    }

    // Declared before the backend, so it is built first and destroyed last, and the backend lives
    // wholly inside the fresh engine.
    test::FreshEngine world;
    HeadlessBackend backend;
};

TEST_F(ComplianceTest, APlayersRunGoesFromTheFirstSceneToHealthAndHealthIsNotLoadedAgain) {
    Open(std::nullopt);
    EXPECT_EQ(Scenes::ActiveName(), "Start");
    backend.Frame();
    EXPECT_EQ(Scenes::ActiveName(), "health");
    // Remembered so it can be compared after the second call: the same object still being there
    // shows that the scene was not loaded again.
    Constant* bridge = Constant::instance();
    Health::Initialize();  // already on the health scene: nothing happens
    backend.Frame();
    EXPECT_EQ(Scenes::ActiveName(), "health");
    EXPECT_EQ(Constant::instance(), bridge);
}

// One frame is enough to leave "health", so the advice is not held for its usual time on this
// channel, and the language is stored on the way.
TEST_F(ComplianceTest, OverseasSkipsTheAdviceAtOnceAndStoresEnglish) {
    ActAsHost("overseas");
    Open("health");
    backend.Frame();
    EXPECT_EQ(Scenes::ActiveName(), "Splash");
    EXPECT_EQ(Stored("lang"), "en");
}

TEST_F(ComplianceTest, VivoShowsTheRightsHolderForThreeSecondsAfterConsentAndStoresChinese) {
    ActAsHost("vivo");
    PreferenceStore::Instance().SetString("lang", "en");  // chosen earlier with the language button
    Open("health");
    backend.Frame();
    // The channel's language wins over the one saved before, both in the store and in the manager
    // that is already running.
    EXPECT_EQ(Stored("lang"), "zh");
    EXPECT_EQ(LocalizationManager::GetInstance().language(), "zh");
    GameObject* agency = Find("Agency");
    ASSERT_NE(agency, nullptr);
    EXPECT_EQ(agency->GetComponent<Text>()->text, "著作权人：某某公司");
    EXPECT_TRUE(Find("HealthPanel")->activeSelf());
    // The consent panel holds the game's time until the player answers.
    EXPECT_EQ(Time::timeScale, 0);
    // These frames add no game time because the scale is 0, so the advice cannot run out behind
    // the consent panel however long the player waits.
    backend.Frames(120);
    EXPECT_EQ(Scenes::ActiveName(), "health");
    Consent().YesButon();
    EXPECT_EQ(Time::timeScale, 1);
    const double shown = RunUntilSceneLeaves(10);
    EXPECT_EQ(Scenes::ActiveName(), "Splash");
    // The count starts at consent, not at the opening of the scene. Time moves in whole frames, so
    // the change may come up to two frames of 1/60 second off the exact value.
    EXPECT_NEAR(shown, Health::kAdviceSeconds, 2.0 / 60);
    EXPECT_TRUE(backend.recorder().HostCalls().size() >= 2);
    EXPECT_EQ(backend.recorder().HostCalls().front(), "changeState 0");  // gg reports the start
}

// Builds the health object by hand in a bare scene and sets no host answers, so what happens
// follows from test mode alone.
TEST_F(ComplianceTest, InTestModeTheChannelIsNoneTheAdviceIsSkippedAndChineseStored) {
    Open("ScriptTest");
    GameObject* holder = GameObject::Create("Health");
    holder->AddComponent<Constant>();  // test mode by default
    GameObject* panel = GameObject::Create("Panel");
    Health* health = holder->AddComponent<Health>();
    // The fields are filled in after the component is added but before the first frame, so they
    // are in place when the component starts.
    health->health = panel;
    health->NextScene = "Splash";
    backend.Frame();
    EXPECT_EQ(Scenes::ActiveName(), "Splash");
    EXPECT_EQ(Stored("lang"), "zh");
}

TEST_F(ComplianceTest, ConsentYesOnlyHidesThePanelAndNoQuits) {
    Open("health");
    backend.Frame();
    // Fires the button's event directly, without a pointer or a hit test, so only what is wired to
    // the button counts. That is also why the "no" button can still be invoked below after its
    // panel has been hidden.
    Consent().yesButton->onClick.Invoke();
    EXPECT_FALSE(Find("PrivacyPanel")->activeSelf());
    // Yes is tried before no, because a quit request once made would hide whether yes had made one
    // too.
    EXPECT_FALSE(Application::QuitRequested());
    Consent().noButton->onClick.Invoke();
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(ComplianceTest, TheDocumentWindowsOpenAndEachOfTheirButtonsClosesThem) {
    Open("health");
    backend.Frame();
    OtherPP& consent = Consent();
    // Each row names, by pointer to member, the method that opens a window, the window itself and
    // its two closing buttons, so both windows go through the same steps.
    const struct {
        void (OtherPP::*open)();
        Ref<GameObject> OtherPP::*window;
        Ref<Button> OtherPP::*first;
        Ref<Button> OtherPP::*second;
    } windows[] = {
        {&OtherPP::OnPrivacy, &OtherPP::YSZCWindows, &OtherPP::YSZCBtn, &OtherPP::CloseYSZ},
        {&OtherPP::OnQD, &OtherPP::QDWindows, &OtherPP::QDBtn, &OtherPP::CloseQD}};
    for (const auto& w : windows) {
        GameObject* window = (consent.*w.window).Get();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->activeSelf());
        // The window is opened again for each button, as the one before has closed it; otherwise
        // the second button would be tried on a window that is already hidden.
        for (auto close : {w.first, w.second}) {
            (consent.*w.open)();
            EXPECT_TRUE(window->activeSelf());
            (consent.*close)->onClick.Invoke();
            EXPECT_FALSE(window->activeSelf());
        }
    }
}

TEST_F(ComplianceTest, TheAgreementOpensOnlyTheAddressOfTheSettings) {
    Open("health");
    backend.Frame();
    Consent().OnAgreement();
    // Comparing the whole list shows both that the address is the expected one and that nothing
    // else was opened.
    EXPECT_EQ(backend.recorder().OpenedUrls(), Lines{"https://huegates.example/agreement"});
}

TEST(BrowserTest, OnlyHttpAndHttpsAddressesAreHandedOn) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"https://huegates.example/agreement", true},
                 {"http://example.org", true},
                 {"https://", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"/usr/bin/xterm", false},
                 {"https://a.example/ x", false},
                 {"https://a.example/\n--x", false},
                 {"", false}};
    for (const auto& c : cases) EXPECT_EQ(Browser::IsWebAddress(c.url), c.opens) << c.url;
}

TEST(HostSettingsTest, TheShippedSettingsLoadAndBadOnesAreRefusedNamingTheKey) {
    const auto shipped = HostSettings::Load(HG_TEST_ASSETS);
    ASSERT_TRUE(shipped.Ok()) << shipped.error;
    EXPECT_FALSE(shipped.data->rightsHolder.empty());
    // The process id keeps test programs that run side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("hg-settings-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The rows are an address that is not a web one, a missing key, a value of the wrong type, a
    // key that is not known, and text that does not parse. Each message must name the cause, so
    // that whoever edits the settings can find it.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"rightsHolder": "a", "customerServiceAddress": "b", "agreementAddress": "file:///x"})",
         "agreementAddress"},
        {R"({"rightsHolder": "a", "customerServiceAddress": "b"})", "agreementAddress"},
        {R"({"rightsHolder": 3, "customerServiceAddress": "b", "agreementAddress": "https://x"})",
         "rightsHolder"},
        {R"({"rightsHolder": "a", "customerServiceAddress": "b", "agreementAddress": "https://x", "x": 1})",
         "unknown key \"x\""},
        {"[", "not a JSON object"},
    };
    for (const auto& c : cases) {
        // Every row overwrites the same file. The stream is a temporary that closes at the end of
        // the statement, so the text is complete on disk before Load reads it.
        std::ofstream(dir / HostSettings::kFile) << c.json;
        const auto refused = HostSettings::Load(dir);
        EXPECT_FALSE(refused.Ok()) << c.json;
        EXPECT_NE(refused.error.find(c.message), std::string::npos) << c.json << refused.error;
    }
    fs::remove_all(dir);
}

TEST(HostSettingsTest, ALineLongerThan4KiBIsRefusedWithItsNumber) {
    const fs::path dir = fs::temp_directory_path() / ("hg-settings-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Puts the name on a line of its own, the third, so the length of that line is set by the name
    // alone while the others stay short.
    const auto settingsWithHolder = [&](const std::string& holder) {
        std::ofstream(dir / HostSettings::kFile)
            << "{\n  \"customerServiceAddress\": \"b\",\n  \"rightsHolder\": \"" << holder
            << "\",\n  \"agreementAddress\": \"https://x\"\n}\n";
        return HostSettings::Load(dir);
    };
    // The third line is `  "rightsHolder": "...",`: 21 bytes around the name.
    const auto longest = settingsWithHolder(std::string(4096 - 21, 'x'));
    ASSERT_TRUE(longest.Ok()) << longest.error;
    EXPECT_EQ(longest.data->rightsHolder.size(), 4096u - 21);
    // 8 << 20 is 8388608, and the 21 bytes around the name make 8388629. The message has to give
    // this full length, not the point where the limit was passed.
    const auto refused = settingsWithHolder(std::string(8 << 20, 'x'));
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.error.find("settings.json have a line 3 of 8388629 bytes, past the 4096"),
              std::string::npos)
        << refused.error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hg
