/*
 * Runs small scripts that tap a button by its component field and checks the outcome, the click
 * count and the wording of the error report. Run parses the source and hands BuildScene to a
 * ScriptRunner, which builds the scene through it; the tap then finds its button through the
 * references held by TapProbe. withCover must be set before Run, because the scene reads it while
 * being built.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/ScriptRunner.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hg {
namespace {

// Holds the buttons a script taps.
class TapProbe final : public Component {
  public:
    Ref<Button> play;
    Ref<Button> hidden;

    // These names are what a script writes after the dot, as in TapProbe.play.
    static void Describe(FieldTable<TapProbe>& fields) {
        fields.Add("play", &TapProbe::play);
        fields.Add("hidden", &TapProbe::hidden);
    }
};

// A canvas with a play button, a cover that can be put over it and a button on a hidden panel.
class TapTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        ComponentRegistry::Get().Register<TapProbe>("TapProbe");
        ComponentRegistry::Get().Register<Button>("Button");
    }
    void TearDown() override {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        Clock::UseReal();
    }

    // The anchors sit at the canvas's bottom left corner, so centre is in canvas units from there.
    // A button at (540, 400) covers x 390 to 690 and y 340 to 460.
    static Button* AddButton(GameObject* parent, const char* name, Vector2 centre) {
        GameObject* object = GameObject::Create(name, &parent->transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = centre;
        rect->sizeDelta = {300, 120};
        return object->AddComponent<Button>();
    }

    bool BuildScene() {
        GameObject* canvas = GameObject::Create("Canvas");
        auto* probe = canvas->AddComponent<TapProbe>();
        Button* play = AddButton(canvas, "Play", {540, 400});
        play->onClick.Subscribe([this] { ++clicks; });
        probe->play = play;
        // The cover spans x 450 to 750 and so lies over Play's centre at 540. It is created after
        // Play, which puts it on top.
        if (withCover) AddButton(canvas, "Cover", {600, 400});
        GameObject* panel = GameObject::Create("Shop", &canvas->transform());
        auto* group = panel->AddComponent<CanvasGroup>();
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
        probe->hidden = AddButton(panel, "Buy", {540, 1500});
        return true;
    }

    ScriptOutcome Run(const std::string& source) {
        const ScenarioParse parse = ParseScenario(source);
        EXPECT_TRUE(parse.ok());
        ScriptRunner runner("tap.hgs", 1000, 1, out, err);
        return runner.Run(parse.scenario, [this] { return BuildScene(); });
    }

    std::ostringstream out;
    std::ostringstream err;
    int clicks = 0;
    bool withCover = false;
};

TEST_F(TapTest, TapClicksTheButtonOnceAndIsDoneWhenItReturns) {
    // One frame runs before the tap and the count is 3 after it, so the tap itself takes two
    // frames.
    ASSERT_EQ(Run("frames 1\ntap TapProbe.play\nexpect frame == 3\n"), ScriptOutcome::Passed)
        << err.str();
    EXPECT_EQ(clicks, 1);
}

TEST_F(TapTest, TapFailsNamingTheButtonOnTop) {
    withCover = true;
    EXPECT_EQ(Run("frames 1\ntap TapProbe.play\n"), ScriptOutcome::Failed);
    const std::string report = err.str();
    // The report must hold the script line, the field asked for, the path of the button in the way
    // and the point tapped.
    for (const char* part : {"tap.hgs:2:", "TapProbe.play", "Canvas/Cover", "(540, 400)"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(TapTest, TapFailsWhenNothingTakesThePointerAndSaysWhy) {
    EXPECT_EQ(Run("frames 1\ntap TapProbe.hidden\n"), ScriptOutcome::Failed);
    const std::string report = err.str();
    for (const char* part : {"no button that takes the pointer", "Canvas/Shop/Buy",
                             "canvas group on Shop is not interactable"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;
    }
}

}  // namespace
}  // namespace hg
