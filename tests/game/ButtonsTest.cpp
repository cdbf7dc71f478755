/*
 * Checks which button a pointer at a canvas point reaches, and when a press followed by a release
 * becomes a click. Each test builds panels and buttons in code, then either asks UIPointerTarget
 * what lies at a point or queues pointer events and runs a frame so the engine handles them.
 * Clicks come back through a subscribed lambda that raises one of two counters in the fixture. The
 * engine and the screen size are global state, so both are set again around every test, and the
 * table tests also reset the engine between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIPointerTarget.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60;

// Buttons on the reference canvas, built in code, with their clicks counted.
class ButtonsTest : public testing::Test {
  protected:
    // Objects left in the engine by another test could lie over these buttons, so it is emptied
    // first. At this size canvas x 540 is screen x 270, and a missing conversion shows up as a
    // missed button.
    void SetUp() override {
        Engine::Get().ResetForTest();
        Screen::SetSize(540, 960);  // half the canvas, so screen and canvas points differ
    }
    // The screen size is static and would otherwise stay halved for the tests that follow in the
    // same process.
    void TearDown() override {
        Engine::Get().ResetForTest();
        Screen::SetSize(1080, 1920);
    }

    // A root stretched over the whole canvas: anchors in opposite corners with no size difference.
    // Children anchored at its {0, 0} corner can therefore be placed in plain canvas units. It has
    // no Image, so an empty panel stops no press.
    GameObject* Panel(const char* name) {
        GameObject* panel = GameObject::Create(name);
        auto* rect = panel->AddComponent<RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        return panel;
    }

    // A 200 x 100 button centred on `centre` (canvas units).
    Button* AddButton(GameObject* parent, const char* name, Vector2 centre, int* clicks) {
        GameObject* object = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        auto* rect = object->AddComponent<RectTransform>();
        // With both anchors in one corner, sizeDelta is the full size and anchoredPosition the
        // distance from that corner. A centre of {540, 500} gives a button over x 440 to 640 and y
        // 450 to 550.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = centre;
        rect->sizeDelta = {200, 100};
        auto* button = object->AddComponent<Button>();
        // The lambda keeps a bare pointer, so the counter must outlive the button. The fixture's
        // counters do, since TearDown resets the engine before they are destroyed.
        button->onClick.Subscribe([clicks] { ++*clicks; });
        return button;
    }

    // Queueing alone does nothing yet: the frame run here is what delivers the event. Press, Move
    // and Release thus take one frame each, and callers can check the counters straight
    // afterwards.
    static void Press(Vector2 canvas) {
        Input::QueuePointerDown(CanvasLayout::CanvasToScreen(canvas));
        Engine::Get().Frame(kFrame);
    }
    static void Move(Vector2 canvas) {
        Input::QueuePointerMove(CanvasLayout::CanvasToScreen(canvas));
        Engine::Get().Frame(kFrame);
    }
    static void Release(Vector2 canvas) {
        Input::QueuePointerUp(CanvasLayout::CanvasToScreen(canvas));
        Engine::Get().Frame(kFrame);
    }

    // Resetting the engine does not clear these, so a test that resets it between cases has to
    // compare with an earlier value.
    int backClicks = 0;
    int frontClicks = 0;
};

TEST_F(ButtonsTest, TheTopmostButtonIsHitLaterSiblingsAndChildrenOnTop) {
    GameObject* panel = Panel("Panel");
    Button* back = AddButton(panel, "Back", {500, 500}, &backClicks);
    Button* front = AddButton(panel, "Front", {550, 500}, &frontClicks);
    // Back spans x 400 to 600 and Front 450 to 650, so 420 lies on Back alone while 540 lies on
    // both.
    EXPECT_EQ(UIPointerTarget::ButtonAt({420, 500}), back) << "only the back one is there";
    EXPECT_EQ(UIPointerTarget::ButtonAt({540, 500}), front) << "the later sibling is on top";
    EXPECT_EQ(UIPointerTarget::ButtonAt({100, 100}), nullptr);
    // A child lies over its parent, even when the parent came later among the roots.
    GameObject* later = Panel("Later");
    Button* cover = AddButton(later, "Cover", {540, 500}, &backClicks);
    EXPECT_EQ(UIPointerTarget::ButtonAt({540, 500}), cover);
    // Placed inside its parent: 70 left of the back button's centre.
    Button* badge = AddButton(&back->gameObject(), "Badge", {-70, 0}, &frontClicks);
    // AddButton anchored the badge to its parent's corner. Anchored to the middle instead, its
    // {-70, 0} is canvas x 430, and at 20 wide it spans 420 to 440. So 425 hits it, and 415 falls
    // through to Back.
    auto* badgeRect = badge->GetComponent<RectTransform>();
    badgeRect->anchorMin = badgeRect->anchorMax = {0.5f, 0.5f};
    badgeRect->sizeDelta = {20, 20};
    EXPECT_EQ(UIPointerTarget::ButtonAt({425, 500}), badge);
    EXPECT_EQ(UIPointerTarget::ButtonAt({415, 500}), back);
}

TEST_F(ButtonsTest, HiddenOrLockedGroupsLetThePointerThroughToWhatIsUnder) {
    struct Case {
        const char* what;
        float alpha;
        bool interactable;
        bool blocksRaycasts;
        bool frontTakesIt;
        // Matters only when the front button does not take the press: true means nothing is hit,
        // false that the button below is.
        bool backCovered;
    };
    for (const Case& c : {Case{"shown", 1, true, true, true, true},
                          Case{"a hidden panel", 0, false, false, false, false},
                          Case{"alpha 0 alone, as a dialog fading in", 0, true, true, true, true},
                          // A locked group still covers what lies under it: nothing is clicked.
                          Case{"not interactable alone", 1, false, true, false, true},
                          Case{"not blocking alone", 1, true, false, false, false},
                          Case{"faint but there", 0.1f, true, true, true, true}}) {
        Engine::Get().ResetForTest();
        Button* back = AddButton(Panel("Home"), "Play", {540, 500}, &backClicks);
        GameObject* over = Panel("Over");
        // The group sits above the button, on the panel, as a screen's does.
        auto* group = over->AddComponent<CanvasGroup>();
        group->alpha = c.alpha;
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        Button* front = AddButton(over, "Continue", {540, 500}, &frontClicks);
        // "Not interactable alone" has false and true here, so nothing is expected; "not blocking
        // alone" has false twice, so the press reaches the button below.
        Button* expected = c.frontTakesIt ? front : (c.backCovered ? nullptr : back);
        EXPECT_EQ(UIPointerTarget::ButtonAt({540, 500}), expected) << c.what;
        EXPECT_EQ(UIPointerTarget::WhyNotTaking(*front).has_value(), !c.frontTakesIt) << c.what;
        // A switched-off group has no say.
        group->SetEnabled(false);
        EXPECT_EQ(UIPointerTarget::ButtonAt({540, 500}), front) << c.what;
    }
    // The button's own flag and active state count too.
    Button* front = UIPointerTarget::ButtonAt({540, 500});
    // The last case's objects are still standing with their group switched off, so the front
    // button is found and its own flags can be tried alone.
    ASSERT_NE(front, nullptr);
    front->interactable = false;
    EXPECT_NE(UIPointerTarget::ButtonAt({540, 500}), front);
    EXPECT_EQ(UIPointerTarget::WhyNotTaking(*front), "it is not interactable");
    front->interactable = true;
    front->gameObject().SetActive(false);
    EXPECT_NE(UIPointerTarget::ButtonAt({540, 500}), front);
}

// A home screen's play button with something over it, as a dialog or a panel puts it there.
TEST_F(ButtonsTest, OnlyWhatIsOnTopTakesAPressAndNothingUnderAModalGroupDoes) {
    struct Case {
        const char* what;
        // Builds what lies over the play button; answers the button a press there clicks.
        std::function<Button*(GameObject& over, Button& play)> build;
        // Whether a press far from every widget is the UI's too, kept from the board.
        bool coversEverywhere;
    };
    // The panel fills the canvas, so an Image on it covers every point, and raycastTarget alone
    // decides whether it stops a press.
    const auto dim = [](GameObject& over, bool raycast) {
        over.AddComponent<Image>()->raycastTarget = raycast;
    };
    const Case cases[] = {
        {"a dimmed background drawn over it",
         [&](GameObject& over, Button&) -> Button* {
             dim(over, true);
             return nullptr;
         },
         true},
        {"a decoration that is no raycast target",
         [&](GameObject& over, Button& play) -> Button* {
             dim(over, false);
             return &play;
         },
         false},
        {"a greyed-out button over it",
         [&](GameObject& over, Button&) -> Button* {
             // A disabled button still stops the press, but only within its own rectangle, so the
             // far point stays free.
             AddButton(&over, "Greyed", {540, 500}, &frontClicks)->interactable = false;
             return nullptr;
         },
         false},
        {"a modal group, though it has no background and is still growing from nothing",
         [&](GameObject& over, Button&) -> Button* {
             over.AddComponent<CanvasGroup>()->modal = true;
             // Scaled to nothing, the group covers no point by its area, so the modal flag alone
             // must hold the press back.
             over.transform().localScale = {0, 0, 0};
             return nullptr;
         },
         true},
        {"a modal group that has begun to hide",
         [&](GameObject& over, Button& play) -> Button* {
             auto* group = over.AddComponent<CanvasGroup>();
             group->modal = true;
             group->blocksRaycasts = false;
             group->interactable = false;
             return &play;
         },
         false},
        {"a modal group's own button there",
         [&](GameObject& over, Button&) -> Button* {
             over.AddComponent<CanvasGroup>()->modal = true;
             return AddButton(&over, "Ok", {540, 500}, &frontClicks);
         },
         true},
        {"a counter drawn after a modal group",
         [&](GameObject& over, Button&) -> Button* {
             over.AddComponent<CanvasGroup>()->modal = true;
             // This panel is a root created after the modal group, so it lies above it and its
             // button still works.
             return AddButton(Panel("Counter"), "Coins", {540, 500}, &frontClicks);
         },
         true},
        {"the picture on a button, which belongs to it",
         [&](GameObject& over, Button&) -> Button* {
             Button* front = AddButton(&over, "Front", {540, 500}, &frontClicks);
             // As a child, the picture lies over the button, yet the press must count as the
             // button's.
             GameObject* picture = GameObject::Create("Icon", &front->transform());
             picture->AddComponent<RectTransform>();
             picture->AddComponent<Image>();
             return front;
         },
         false},
    };
    for (const Case& c : cases) {
        Engine::Get().ResetForTest();
        Button* play = AddButton(Panel("Home"), "Play", {540, 500}, &backClicks);
        Button* expected = c.build(*Panel("Over"), *play);
        EXPECT_EQ(UIPointerTarget::ButtonAt({540, 500}), expected) << c.what;
        // This point is far outside the buttons, which all lie around {540, 500}.
        EXPECT_EQ(UIPointerTarget::BlockerAt({100, 1800}) != nullptr, c.coversEverywhere) << c.what;
        // Play counts in one counter and the other buttons in the second, so the sum catches a
        // click on either. Which button it was is settled by the ButtonAt check above.
        const int before = backClicks + frontClicks;
        Press({540, 500});
        Release({540, 500});
        EXPECT_EQ(backClicks + frontClicks, before + (expected ? 1 : 0)) << c.what;
    }
}

TEST_F(ButtonsTest, APressAndAReleaseOnTheSameButtonClickItOnce) {
    AddButton(Panel("Panel"), "Play", {540, 500}, &frontClicks);
    Press({540, 500});
    EXPECT_EQ(frontClicks, 0) << "a press alone clicks nothing";
    // The button reaches to x 640 and y 550, so this point is still on it.
    Move({600, 520});  // wandering on the button is fine
    Release({600, 520});
    EXPECT_EQ(frontClicks, 1);
    Engine::Get().Frame(kFrame);
    EXPECT_EQ(frontClicks, 1) << "one release, one click";
}

TEST_F(ButtonsTest, AReleaseOffThePressedButtonClicksNothing) {
    GameObject* panel = Panel("Panel");
    AddButton(panel, "Play", {540, 500}, &frontClicks);
    // This one spans y 850 to 950 and Play 450 to 550, which leaves y 700 empty between them.
    AddButton(panel, "Other", {540, 900}, &backClicks);
    // Dragged off onto empty canvas.
    Press({540, 500});
    Move({540, 700});
    Release({540, 700});
    // Dragged off onto another button.
    Press({540, 500});
    Release({540, 900});
    // Pressed on nothing, released on the button.
    Press({100, 100});
    Release({540, 500});
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(backClicks, 0);
    // A button hidden between press and release is not clicked either.
    Button* play = UIPointerTarget::ButtonAt({540, 500});
    ASSERT_NE(play, nullptr);
    Press({540, 500});
    // The press has already been taken here, so the release must look at the button's state again
    // before it clicks.
    play->interactable = false;
    Release({540, 500});
    EXPECT_EQ(frontClicks, 0);
}

}  // namespace
}  // namespace hg
