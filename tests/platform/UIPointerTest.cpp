/*
 * Feeds queued pointer events through whole engine frames and checks which presses the UI claims
 * and which ones click a button. The fixture builds a board object with a watching component, and
 * a dialog whose background and button can each block a press. A test queues events, runs a frame,
 * then compares the watcher's counts and the click count, which add up over the test. A last test,
 * without the fixture, checks how simulated insets shape the screen's safe area.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIHitTest.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60;

// What the board sees of the pointer: each frame's press, and whether the UI took it.
class PressWatcher final : public Component {
  public:
    int pressesSeen = 0;
    int pressesTakenByUI = 0;
    // Holds the answer from the latest frame in which the pointer was held but not newly pressed;
    // a press and release within one frame leaves it as it was.
    bool takenWhileHeld = false;

  protected:
    void Update() override {
        if (Input::GetPointerDown()) {
            ++pressesSeen;
            if (UIPointer::PressTakenByUI()) ++pressesTakenByUI;
        }
        if (Input::GetPointer() && !Input::GetPointerDown()) {
            takenWhileHeld = UIPointer::PressTakenByUI();
        }
    }
};

class UIPointerTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().ResetForTest();
        Screen::SetSize(540, 960);
        watcher = GameObject::Create("Board")->AddComponent<PressWatcher>();
        // A dialog: a full-screen dimmed background, a card and a button on it.
        dialog = Widget(nullptr, "Dialog", {540, 960}, {1080, 1920});
        group = dialog->AddComponent<CanvasGroup>();
        dim = dialog->AddComponent<Image>();
        dim->color = {0, 0, 0, 0.6f};
        // Covers x 390 to 690 and y 540 to 660, so the tests use (540, 600) for a point on the
        // button and (100, 1800) for one on the background alone.
        GameObject* okObject = Widget(dialog, "Ok", {540, 600}, {300, 120});
        ok = okObject->AddComponent<Button>();
        // The handler captures the fixture itself, so the button must not fire once the fixture is
        // gone; TearDown resets the engine while it still exists.
        ok->onClick.Subscribe([this] { ++clicks; });
    }
    // Screen size and insets are static and would carry over into the next test, so both are put
    // back here.
    void TearDown() override {
        Engine::Get().ResetForTest();
        Screen::SetSize(1080, 1920);
        Screen::SimulateInsets({});
    }

    static GameObject* Widget(GameObject* parent, const char* name, Vector2 centre, Vector2 size) {
        GameObject* object = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        auto* rect = object->AddComponent<RectTransform>();
        // With both anchors on the parent's zero corner, the position is an offset from that
        // corner and sizeDelta is the full size.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = centre;
        rect->sizeDelta = size;
        return object;
    }
    // Press and release are queued before the one frame runs, so that frame has to report the
    // press to the watcher and deliver the click too.
    static void Tap(Vector2 canvas) {
        Input::QueuePointerDown(CanvasLayout::CanvasToScreen(canvas));
        Input::QueuePointerUp(CanvasLayout::CanvasToScreen(canvas));
        Engine::Get().Frame(kFrame);
    }

    PressWatcher* watcher = nullptr;
    GameObject* dialog = nullptr;
    CanvasGroup* group = nullptr;
    Image* dim = nullptr;
    Button* ok = nullptr;
    int clicks = 0;
};

TEST_F(UIPointerTest, BlockersAreButtonsAndRaycastTargetsUnderGroupsThatBlock) {
    EXPECT_EQ(UIHitTest::BlockerAt({540, 600}), &ok->gameObject()) << "the button is on top";
    EXPECT_EQ(UIHitTest::BlockerAt({100, 1800}), dialog) << "the dimmed background";
    group->interactable = false;  // a locked dialog still covers what lies under it
    EXPECT_EQ(UIHitTest::BlockerAt({540, 600}), &ok->gameObject());
    EXPECT_EQ(UIHitTest::ButtonAt({540, 600}), nullptr) << "but its button is not clicked";
    dim->raycastTarget = false;
    EXPECT_EQ(UIHitTest::BlockerAt({100, 1800}), nullptr) << "a decoration lets it through";
    group->blocksRaycasts = false;  // a hidden dialog
    EXPECT_EQ(UIHitTest::BlockerAt({540, 600}), nullptr);
    // The group blocks again and the background has been off since the step above, so the null
    // below can come only from the inactive button.
    group->blocksRaycasts = true;
    ok->gameObject().SetActive(false);
    EXPECT_EQ(UIHitTest::BlockerAt({540, 600}), nullptr);
}

TEST_F(UIPointerTest, ThePressTheUITookIsKnownToEveryUpdateOfItsFrameUntilItsRelease) {
    Tap({540, 600});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watcher->pressesTakenByUI, 1) << "a tap on the button never reaches the board";
    Tap({100, 1800});
    EXPECT_EQ(watcher->pressesTakenByUI, 2) << "nor one on the dimmed background";

    group->blocksRaycasts = false;  // the dialog starts to hide: presses pass at once
    group->interactable = false;
    Tap({540, 600});
    EXPECT_EQ(watcher->pressesSeen, 3);
    EXPECT_EQ(watcher->pressesTakenByUI, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(UIPointer::PressTakenByUI()) << "after the release, nothing is held";

    // A press held on the UI stays the UI's while it is dragged out over the board.
    group->blocksRaycasts = true;
    // With the background off, nothing blocks at (100, 1800), so a held press can count as the
    // UI's there only because of where it began. The group is still not interactable, yet its
    // button takes the press.
    dim->raycastTarget = false;
    Input::QueuePointerDown(CanvasLayout::CanvasToScreen({540, 600}));
    Engine::Get().Frame(kFrame);
    Input::QueuePointerMove(CanvasLayout::CanvasToScreen({100, 1800}));
    // The drag needs a frame of its own, because the watcher skips the frame of the press when it
    // records takenWhileHeld.
    Engine::Get().Frame(kFrame);
    EXPECT_TRUE(watcher->takenWhileHeld);
    Input::QueuePointerUp(CanvasLayout::CanvasToScreen({100, 1800}));
    Engine::Get().Frame(kFrame);
    // One more frame passes after the one that handles the release, so the check below does not
    // depend on what the release's own frame reports.
    Engine::Get().Frame(kFrame);
    EXPECT_FALSE(UIPointer::PressTakenByUI());
}

// A flick that went down and moved on before the frame read it belongs to where it went down.
TEST_F(UIPointerTest, AFlickInOneFrameIsJudgedWhereItWentDown) {
    dim->raycastTarget = false;  // outside the card the board is open
    const Vector2 button = CanvasLayout::CanvasToScreen({540, 600});
    const Vector2 board = CanvasLayout::CanvasToScreen({100, 1800});

    Input::QueuePointerDown(button);
    Input::QueuePointerMove(board);
    Engine::Get().Frame(kFrame);
    EXPECT_EQ(watcher->pressesTakenByUI, 1) << "off the button onto the board: still the UI's";
    Input::QueuePointerUp(board);
    Engine::Get().Frame(kFrame);
    EXPECT_EQ(clicks, 0) << "let go off the button";

    // The same flick reversed: the seen count rises to 2 while the taken count stays at 1, so the
    // pointer's place at the end of the frame does not decide.
    Input::QueuePointerDown(board);
    Input::QueuePointerMove(button);
    Engine::Get().Frame(kFrame);
    EXPECT_EQ(watcher->pressesSeen, 2);
    EXPECT_EQ(watcher->pressesTakenByUI, 1) << "from the board onto the button: the board's";
    Input::QueuePointerUp(button);
    Engine::Get().Frame(kFrame);
    EXPECT_EQ(clicks, 0) << "a press that began beside the button does not click it";
}

TEST(ScreenTest, SimulatedInsetsLeaveTheSafeAreaOnEverySize) {
    Screen::SetSize(1000, 2000);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1000, 2000})) << "a desktop has no notch";
    Screen::SimulateInsets(Screen::kNotchedPhone);
    // Insets are fractions of the screen: the bottom takes 50 of 2000 (2.5 %) and the top 2000 -
    // 50 - 1840 = 110 (5.5 %). At half the size these become 25 and 55, which leaves 920.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 50, 1000, 1840}));
    Screen::SetSize(500, 1000);  // a resized window keeps its simulated notch
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 25, 500, 920}));
    Screen::SimulateInsets({0.9f, -1, 0, 0});  // nonsense is held within reason
    EXPECT_EQ(Screen::simulatedInsets(), (ScreenInsets{0.45f, 0, 0, 0}));
    // No fixture cleans up after this test, so it restores the shared screen state itself.
    Screen::SimulateInsets({});
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
}

}  // namespace
}  // namespace hg
