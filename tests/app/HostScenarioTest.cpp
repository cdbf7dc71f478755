// What a scenario reaches of the host side: each host button by its kind, the language, and
// the operations that stand in for an Android host.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/Launch.h"
#include "app/ScenarioOperations.h"
#include "app/ScenarioState.h"
#include "game/LocalizationManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

// Each case launches the game headless from a clean engine, store and text table, quietly.
class HostScenarioTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        LocalizationManager::Forget();
        options.assets = HG_TEST_ASSETS;
    }
    void TearDown() override {
        Engine::Get().ResetForTest();
        LocalizationManager::Forget();
        Log::SetStderrEnabled(true);
    }

    LogCapture log;
    HeadlessBackend backend;
    LaunchOptions options;
};

TEST_F(HostScenarioTest, EveryHostButtonIsATargetByItsKindAndLangFollowsTheTable) {
    options.scene = "health";
    ASSERT_TRUE(PrepareGame(options, "app_tests"));
    ASSERT_TRUE(StartGame(options));
    backend.Frame();
    ScenarioState state(backend.recorder());
    EXPECT_EQ(state.Value("lang"), "zh");

    const auto age = ResolveTarget(Target{"ButtonMgr", "AGE"});
    ASSERT_TRUE(age.Ok()) << age.error;
    EXPECT_EQ(static_cast<GameObject*>(*age.data)->name(), "AgeBadge");
    // A kind the scene lacks is a failure at that line; a name that is no kind is malformed.
    EXPECT_EQ(ResolveTarget(Target{"ButtonMgr", "KEFU"}).error, "the scene has no ButtonMgr KEFU");
    EXPECT_TRUE(CheckTarget(Target{"ButtonMgr", "SHOP"}));
    EXPECT_FALSE(CheckTarget(Target{"ButtonMgr", "NATIVEICON"}));

    ASSERT_TRUE(ScenarioOperations::Run("ButtonMgr.changeLang", {}).ok());
    EXPECT_EQ(state.Value("lang"), "en");
    ASSERT_TRUE(ScenarioOperations::Run("Host.Answer", {"getChannel", "oppo"}).ok());
    EXPECT_TRUE(backend.recorder().IsHostApplication());
}

TEST_F(HostScenarioTest, TheLangOptionSetsTheLanguageOnceTheFirstSceneHasLoaded) {
    options.lang = "en";
    ASSERT_TRUE(PrepareGame(options, "app_tests"));
    ASSERT_TRUE(StartGame(options));
    backend.Frames(3);  // through the health advice, which writes the channel's language
    EXPECT_EQ(Scenes::ActiveName(), "health");
    EXPECT_EQ(LocalizationManager::GetInstance().language(), "en");
}

}  // namespace
}  // namespace hg
