/*
 * Runs whole scripts through ScriptRunner against a small scene built in code, and checks the
 * outcome, the report on err and the dump on out. Run parses the source and hands the runner a
 * callback to BuildScene, so the runner decides when the scene appears: after the full check and
 * the prefs, before the first command that needs a game. ScriptProbe records the pointer in each
 * frame, which shows what a component saw and not just what was sent. The fixture registers the
 * operations that the scripts call and removes them again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScenarioOperations.h"
#include "app/ScriptRunner.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"

namespace hg {
namespace {

// Notes the pointer as each frame sees it, in world units, and holds a reference a script can
// name as a target.
class ScriptProbe final : public Component {
  public:
    // One entry per frame: down and up hold only in the frame where the pointer changes, held for
    // as long as it is pressed.
    struct Seen {
        bool down = false;
        bool held = false;
        bool up = false;
        Vector2 world;
    };

    Ref<GameObject> panel;
    int32_t count = 0;
    std::string caption;
    std::vector<Seen> frames;

    // Fields named here can be reached from a script, as in `ScriptProbe.panel`. count is listed
    // so that a script can name a field that is no object and be refused for it.
    static void Describe(FieldTable<ScriptProbe>& fields) {
        fields.Add("panel", &ScriptProbe::panel);
        fields.Add("count", &ScriptProbe::count);
    }

  protected:
    void Update() override {
        const Camera* camera = Camera::main();
        // Without a main camera the position falls back to zero but the frame is still recorded,
        // so the number of entries stays the number of frames.
        const Vector2 world =
            camera ? camera->ScreenToWorldPoint(Input::pointerPosition()).xy() : Vector2{};
        frames.push_back(
            {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(), world});
    }
};

class ScriptRunnerTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        ComponentRegistry::Get().Register<ScriptProbe>("ScriptProbe");
        // A static initializer runs once per process, so the reader is added a single time however
        // many tests run. The operations below are instead added and removed for each test.
        static const bool readerAdded = [] {
            // Reads the caption of a probe, standing in for the UI's text widget.
            RegisterTextReader([](Object& target) -> std::optional<std::string> {
                // The target may be the component itself or the object that carries it. For
                // anything else nullopt means that it has no text, which the script reports as
                // `not a text`.
                if (auto* p = dynamic_cast<ScriptProbe*>(&target)) return p->caption;
                if (auto* object = dynamic_cast<GameObject*>(&target)) {
                    if (auto* p = object->GetComponent<ScriptProbe>()) return p->caption;
                }
                return std::nullopt;
            });
            return true;
        }();
        (void)readerAdded;
        // The declared Int type lets `call Test.AddCoins five` be refused before the run, so the
        // function can use args.Int(0) without checking it.
        ScenarioOperations::Register(
            "Test.AddCoins", {OperationArgument::Int}, [](const OperationArguments& args) {
                auto& prefs = PreferenceStore::Instance();
                prefs.SetInt("player_coins", prefs.GetInt("player_coins") + args.Int(0));
                return OperationResult::Ok();
            });
        // Passes the check before the run and fails only when called, which tests the other way
        // for a call to go wrong.
        ScenarioOperations::Register("Test.Refuse", {}, [](const OperationArguments&) {
            return OperationResult::Fail("no GameManager in this scene");
        });
    }
    void TearDown() override {
        ScenarioOperations::Unregister("Test.AddCoins");
        ScenarioOperations::Unregister("Test.Refuse");
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        // Script time is still in force after Run returns, as the clock check in the prefs test
        // relies on, so the real clock is put back for tests that follow.
        Clock::UseReal();
    }

    // A scene with a main camera at the origin and a probe.
    bool BuildScene() {
        ++starts;
        // The default of -1 tells a pref that was not yet stored from one stored as 0.
        coinsAtStart = PreferenceStore::Instance().GetInt("player_coins", -1);
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag(Camera::kMainCameraTag);
        camera->transform().SetPosition({0, 0, -10});
        camera->AddComponent<Camera>();
        // The camera is switched off and not left out, so the scene still holds one but has no
        // main camera in use.
        if (!withCamera) camera->SetActive(false);
        GameObject* owner = GameObject::Create("Probe");
        probe = owner->AddComponent<ScriptProbe>();
        probe->caption = "第1关";
        GameObject* panel = GameObject::Create("Panel");
        // The panel starts inactive, so a target must be found through the probe's reference even
        // when the object is off.
        panel->SetActive(false);
        probe->panel = panel;
        return true;
    }

    ScriptOutcome Run(const std::string& source) {
        const ScenarioParse parse = ParseScenario(source);
        EXPECT_TRUE(parse.ok()) << (parse.ok() ? "" : parse.errors[0].message);
        // The clock starts at 1000 s: `clock +10` and three frames of 1/60 s bring it to 1010.05,
        // read as 1010 whole seconds.
        ScriptRunner runner("test.hgs", 1000, 1, out, err);
        return runner.Run(parse.scenario, [this] { return BuildScene(); });
    }

    std::ostringstream out;
    std::ostringstream err;
    int starts = 0;
    int32_t coinsAtStart = -1;
    bool withCamera = true;
    ScriptProbe* probe = nullptr;
};

TEST_F(ScriptRunnerTest, TheWholeScriptIsCheckedBeforeAnythingRuns) {
    const std::string script =
        "pref player_coins 7\nframes 5\nexpect coins == 1\ncall Test.AddCoins 5\n"
        "call Nope.Missing\ncall Test.AddCoins five\nexpect active Nope == true\n"
        "expect active ScriptProbe.count == true\n";
    EXPECT_EQ(Run(script), ScriptOutcome::Malformed);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("player_coins"));
    const std::string report = err.str();
    for (const char* part : {"test.hgs:5:", "Nope.Missing", "test.hgs:6:", "five",
                             "test.hgs:7:", "test.hgs:8:", "holds no object"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;
    }
    EXPECT_EQ(report.find("test.hgs:3:"), std::string::npos) << "coins is a state key";
    EXPECT_EQ(report.find("test.hgs:4:"), std::string::npos);
}

TEST_F(ScriptRunnerTest, PrefsComeBeforeTheGameAndDumpPrintsTheState) {
    const std::string script =
        "pref player_coins 1000\nclock +10\nframes 3\nexpect frame == 3\n"
        "expect prefs.player_coins == 1000\nexpect time > 0.049\ndump\n"
        "call Test.AddCoins 5\nexpect prefs.player_coins == 1005\n";
    EXPECT_EQ(Run(script), ScriptOutcome::Passed) << err.str();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(coinsAtStart, 1000) << "the store held the pref when the scene loaded";
    EXPECT_EQ(Clock::UtcNowSeconds(), 1010) << "10 s of clock and 3 frames";
    const std::string printed = out.str();
    // Only the dump writes to out, so a script with one dump gives one line that can be parsed
    // whole.
    ASSERT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    const auto state = nlohmann::json::parse(printed);
    EXPECT_EQ(state["frame"], 3);
    // The dump comes before the call in the script, so it shows 1000, while the last expect
    // already sees 1005.
    EXPECT_EQ(state["prefs"]["player_coins"], 1000);
    EXPECT_TRUE(state["board"].is_null());
}

TEST_F(ScriptRunnerTest, AFailedExpectNamesTheLinePathExpectedAndActualAndStopsTheRun) {
    EXPECT_EQ(Run("pref player_coins 1000\nframes 2\nexpect prefs.player_coins < 999\nframes 10\n"),
              ScriptOutcome::Failed);
    const std::string report = err.str();
    for (const char* part : {"test.hgs:3:", "prefs.player_coins", "< 999", "1000"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;
    }
    EXPECT_EQ(Time::frameCount(), 2) << "nothing after the failed line ran";
}

// No line here needs a running game, so the runner has to start it after the last pref; otherwise
// such a script would pass without loading a scene.
TEST_F(ScriptRunnerTest, ScriptOfPrefsAloneStillStartsTheGame) {
    EXPECT_EQ(Run("pref a 1\n"), ScriptOutcome::Passed);
    EXPECT_EQ(starts, 1);
}

TEST_F(ScriptRunnerTest, DragPressesMovesHoldsAndReleasesFrameByFrame) {
    ASSERT_EQ(Run("drag 0 0 2 -1 4\n"), ScriptOutcome::Passed) << err.str();
    const auto& seen = probe->frames;
    // Press, 4 moves, 10 held, release.
    ASSERT_EQ(seen.size(), 16u);
    EXPECT_TRUE(seen[0].down);
    EXPECT_NEAR(seen[0].world.x, 0, 1e-3);
    // From 0 to 2 in 4 moves is 0.5 a frame in x, and from 0 to -1 is -0.25 in y. The first move
    // already leaves the start and the fourth lands on the end.
    const float xs[] = {0.5f, 1.0f, 1.5f, 2.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(seen[1 + i].down);
        EXPECT_TRUE(seen[1 + i].held);
        EXPECT_NEAR(seen[1 + i].world.x, xs[i], 1e-3) << i;
        EXPECT_NEAR(seen[1 + i].world.y, -0.25f * static_cast<float>(i + 1), 1e-3) << i;
    }
    // The pointer rests on the end point before it lets go, and must neither lift nor drop in that
    // time.
    for (size_t i = 5; i < 15; ++i) EXPECT_TRUE(seen[i].held && !seen[i].up) << i;
    EXPECT_TRUE(seen[15].up);
    EXPECT_FALSE(seen[15].held);
    EXPECT_NEAR(seen[15].world.x, 2, 1e-3);
    EXPECT_NEAR(seen[15].world.y, -1, 1e-3);
}

TEST_F(ScriptRunnerTest, PointerCommandsTakeEffectInTheNextFrame) {
    // Pointer commands run no frame themselves. The move and the release both come before the
    // second `frames 1`, so a single frame sees them together: up, at the new place.
    ASSERT_EQ(Run("press 1 1.5\nframes 1\nmove 2 2\nrelease\nframes 1\n"), ScriptOutcome::Passed)
        << err.str();
    const auto& seen = probe->frames;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].down);
    EXPECT_NEAR(seen[0].world.x, 1, 1e-3);
    EXPECT_NEAR(seen[0].world.y, 1.5, 1e-3);
    EXPECT_TRUE(seen[1].up);
    EXPECT_NEAR(seen[1].world.x, 2, 1e-3) << "released where the last move put the pointer";
}

TEST_F(ScriptRunnerTest, PointerWithoutMainCameraIsAClearFailure) {
    withCamera = false;
    // The outcome is Failed and not Malformed, because whether there is a main camera is known
    // only once the scene runs.
    EXPECT_EQ(Run("press 0 0\n"), ScriptOutcome::Failed);
    EXPECT_NE(err.str().find("main camera"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, ActiveAndTextTargetsResolveThroughTheRegistry) {
    EXPECT_EQ(Run("expect active ScriptProbe == true\nexpect active ScriptProbe.panel == false\n"
                  "expect active ScriptProbe.panel != true\nexpect text ScriptProbe == 第1关\n"
                  "expect text ScriptProbe contains 1关\n"),
              ScriptOutcome::Passed)
        << err.str();
    err.str("");
    // The reset and the emptied report give the second run a fresh scene and a report of its own.
    Engine::Get().ResetForTest();
    EXPECT_EQ(Run("expect active ScriptProbe.panel == true\n"), ScriptOutcome::Failed);
    EXPECT_NE(err.str().find("actual:   false"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, NotYetAvailableCommandsFailNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (const Case& c : {Case{"frames 1\ntap ScriptProbe\n", "no button that takes the pointer"},
                          Case{"frames 1\nscreenshot home\n", "screenshot is not available"},
                          Case{"frames 1\ncall Test.Refuse\n", "no GameManager in this scene"},
                          Case{"frames 1\nexpect text ScriptProbe.panel == x\n", "not a text"}}) {
        // Without this, a message left by an earlier case could satisfy the checks of a later one.
        err.str("");
        Engine::Get().ResetForTest();
        EXPECT_EQ(Run(c.script), ScriptOutcome::Failed) << c.script;
        EXPECT_NE(err.str().find("test.hgs:2:"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(ScriptRunnerTest, WaitRunsWholeFramesOfUnscaledTime) {
    // 0.4 s at 60 frames a second is 24 frames, with no extra frame from rounding.
    ASSERT_EQ(Run("wait 0.4\nexpect frame == 24\nexpect unscaledTime == 0.4\n"),
              ScriptOutcome::Passed)
        << err.str();
}

}  // namespace
}  // namespace hg
