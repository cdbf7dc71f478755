// The splash screen's bar, percentage, fades and hand-over to the game scene; the loading
// cover; the pause, one-frame and space-key behaviours.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Launch.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/FreshEngine.h"
#include "ui/ClearData.h"
#include "ui/ForceQuit.h"
#include "ui/Pause.h"
#include "ui/SplashScreen.h"
#include "ui/UILoading.h"

namespace hg {
namespace {

// Runs the scripts on objects the tests build themselves, in a small scene that is not the game's.
// Time moves only when a test asks the backend for frames, so moments can be checked to within a
// frame.
class SplashTest : public testing::Test {
  protected:
    // Preparation comes before the start and both get the same options. If either fails, the
    // ASSERT ends SetUp with a fatal failure and the test body is not run.
    void SetUp() override {
        LaunchOptions options;
        options.assets = HG_TEST_ASSETS;
        options.scene = "ScriptTest";
        ASSERT_TRUE(PrepareGame(options, "ui_tests"));
        ASSERT_TRUE(StartGame(options));
    }

    // The fields are filled in after the component is added, which is early enough because the
    // splash starts only with the next frame. The caller runs that frame and then sets `start`,
    // which RunTo needs.
    SplashScreen& MakeSplash(float duration) {
        GameObject* object = GameObject::Create("Splash");
        bar = object->AddComponent<Image>();
        percent = object->AddComponent<Text>();
        group = object->AddComponent<CanvasGroup>();
        SplashScreen* splash = object->AddComponent<SplashScreen>();
        splash->progressBar = bar;
        splash->progressText = percent;
        splash->canvasGroup = group;
        splash->splashDuration = duration;
        return *splash;
    }
    // Frames until `seconds` of game time have passed since the splash started.
    void RunTo(double seconds) {
        while (Time::time() - start < seconds - 1e-9) backend.Frame();
    }

    // Declared before the backend, so it is constructed first and destroyed last.
    test::FreshEngine world;
    HeadlessBackend backend;
    Image* bar = nullptr;
    Text* percent = nullptr;
    CanvasGroup* group = nullptr;
    // The game time RunTo counts from. Its slack of 1e-9 keeps a rounding error from costing one
    // extra frame.
    double start = 0;
};

TEST(SplashPercentageTest, HalvesGoToTheEvenNeighbour) {
    // Exact halves go to the even number: 12.5 becomes 12 but 13.5 becomes 14, and 0.5 becomes 0
    // but 1.5 becomes 2. A share of 0.994 still reads 99%, so 100% is not shown that early.
    const struct {
        double share;
        const char* text;
    } cases[] = {{0, "0%"},     {0.125, "12%"}, {0.135, "14%"}, {0.5, "50%"},
                 {0.005, "0%"}, {0.015, "2%"},  {0.994, "99%"}, {1, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(SplashScreen::Percentage(c.share), c.text) << c.share;
}

TEST_F(SplashTest, TheBarFillsOverThreeSecondsThenFadesOutAndLoadsTheGameScene) {
    MakeSplash(3);
    backend.Frame();  // it starts
    start = Time::time();
    EXPECT_EQ(group->alpha, 0) << "the fade-in begins from nothing";
    // Halfway through the three seconds: 1.5 / 3 gives 50%.
    RunTo(1.5);
    EXPECT_EQ(percent->text, "50%");
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.01f);
    EXPECT_NEAR(group->alpha, 1, 1e-6) << "faded in after half a second";
    RunTo(3.0);
    backend.Frame();
    EXPECT_EQ(percent->text, "100%");
    EXPECT_EQ(bar->fillAmount, 1);
    EXPECT_EQ(Scenes::ActiveName(), "ScriptTest");
    // The fade-out begins at about 3 s and takes about half a second. The scene must still be the
    // old one shortly before 3.5 s and the new one shortly after; the gaps on both sides allow for
    // whole frames.
    RunTo(3.45);
    EXPECT_EQ(Scenes::ActiveName(), "ScriptTest") << "still fading out";
    RunTo(3.6);
    EXPECT_EQ(Scenes::ActiveName(), "Game");
}

TEST_F(SplashTest, AZeroDurationGoesStraightToAFullBar) {
    // With a duration of zero there is no share of time to work out, and the bar must be full on
    // the very first frame.
    MakeSplash(0);
    backend.Frame();
    EXPECT_EQ(percent->text, "100%");
    EXPECT_EQ(bar->fillAmount, 1);
}

TEST_F(SplashTest, ATimeScaleOfZeroHoldsTheBarStill) {
    MakeSplash(3);
    backend.Frame();
    start = Time::time();
    RunTo(0.6);
    const std::string held = percent->text;
    Time::timeScale = 0;
    // Counts frames and does not use RunTo: at a time scale of zero the game time stands still,
    // and RunTo would never return.
    backend.Frames(120);
    EXPECT_EQ(percent->text, held);
}

TEST_F(SplashTest, TheLoadingCoverHidesItselfAfterItsDurationAndAFade) {
    GameObject* cover = GameObject::Create("Loading");
    CanvasGroup* coverGroup = cover->AddComponent<CanvasGroup>();
    // Starts out invisible, so the 1 after the first frame must come from the script.
    coverGroup->alpha = 0;
    cover->AddComponent<UILoading>()->canvasGroup = coverGroup;
    backend.Frame();
    EXPECT_EQ(coverGroup->alpha, 1);
    backend.Frames(118);  // two seconds of game time: still fully shown
    EXPECT_EQ(coverGroup->alpha, 1);
    backend.Frames(24);  // well into the half-second fade
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_LT(coverGroup->alpha, 1);
    // That makes 153 frames in all. At sixty a second the two seconds and the half-second fade end
    // at about frame 150, so the cover has just hidden itself.
    backend.Frames(10);
    EXPECT_FALSE(cover->activeSelf());
}

TEST_F(SplashTest, PauseHoldsTheClockWhileActiveAndAlwaysRestoresOne) {
    GameObject* first = GameObject::Create("First");
    first->AddComponent<Pause>();
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Pause>();
    // No frame has run yet: the clock stops as soon as the component becomes active.
    EXPECT_EQ(Time::timeScale, 0);
    first->SetActive(false);
    // Active pauses are not counted. Whichever one is switched off sets the scale back to 1, even
    // if another is still on.
    EXPECT_EQ(Time::timeScale, 1) << "while the second is still active";
    EXPECT_TRUE(second->activeSelf());
}

TEST_F(SplashTest, ForceQuitShowsItsObjectForOneFrameAfterEachActivation) {
    GameObject* flash = GameObject::Create("Flash");
    flash->AddComponent<ForceQuit>();
    EXPECT_TRUE(flash->activeSelf());
    backend.Frame();
    EXPECT_FALSE(flash->activeSelf());
    // A second activation must again last one frame, so the hiding cannot depend on something that
    // happens only once in the object's life.
    flash->SetActive(true);
    backend.Frame();
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(SplashTest, SpaceErasesTheSavesOnlyWithDebugKeysOn) {
    GameObject::Create("ClearData")->AddComponent<ClearData>();
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetInt("player_coins", 900);
    store.SetInt("PlayerHeart", 2);
    Input::QueueKeyDown(Key::Space);
    backend.Frame();
    EXPECT_TRUE(store.HasKey("player_coins")) << "a stray space never erases a player's progress";
    // The same key is now pressed again with the same saves in place, so the switch is the only
    // difference between the two halves.
    DebugKeys::SetEnabled(true);
    Input::QueueKeyDown(Key::Space);
    backend.Frame();
    EXPECT_FALSE(store.HasKey("player_coins"));
    EXPECT_FALSE(store.HasKey("PlayerHeart"));
}

}  // namespace
}  // namespace hg
