#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

// A quarter of the reference canvas keeps the software renderer quick.
constexpr int kWidth = 270;
constexpr int kHeight = 480;
// Level 10: the largest shipped board. Its horizontal I2 block at (0, 3) has an empty row to
// its left and its gate at the end of it.
constexpr int kLevel = 10;
constexpr Vector2 kBlock{0, 3};
constexpr Vector2 kThroughTheGate{-3.6f, 3};

Vector2 ScreenPoint(Vector2 world) {
    return Camera::main()->WorldToScreenPoint(Vector3(world)).xy();
}

// How the cached renderer's target keeps its pictures: a canvas keeps the last one; a window's
// buffers take turns, and the window tells their age or does not.
struct Target {
    const char* name;
    int buffers;  // 0: a canvas
    bool ageKnown;
};

// The cached drawing is invisible: frame by frame, the renderer that keeps settled draws in a
// picture and draws only what changed shows exactly what one that draws everything shows;
// into a target that keeps its picture (a canvas: only what changed is redrawn), into a
// window whose buffers take turns (what changed since the picture a buffer holds is redrawn)
// and into one that tells nothing of its buffers (each frame drawn is drawn whole).
class DrawCacheTest : public test::GameSceneTest, public testing::WithParamInterface<Target> {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        cached = OffscreenRenderer::Create(kWidth, kHeight);
        everything = OffscreenRenderer::Create(kWidth, kHeight);
        ASSERT_TRUE(cached && everything);
        everything->SetCacheEnabled(false);
        if (GetParam().buffers > 0) cached->DrawAsWindow(GetParam().buffers, GetParam().ageKnown);
        LoadAndStart();
        PreferenceStore::Instance().SetInt("CurrentLevel", kLevel);
        Game().LoadGame();
    }
    void TearDown() override {
        cached.reset();
        everything.reset();
        GameSceneTest::TearDown();
    }

    // One frame, drawn by the cached renderer as the window draws it; true when it drew.
    bool Frame() {
        Frames(1);
        return cached->Render();
    }

    // Every pixel of the two pictures, with the first that differs named.
    void ExpectSamePicture(const std::string& when) {
        const Picture shown = cached->Read();
        const Picture expected = everything->Capture();
        ASSERT_EQ(shown.rgba.size(), expected.rgba.size()) << when;
        int differing = 0;
        std::ostringstream first;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                if (shown.At(x, y) == expected.At(x, y)) continue;
                if (differing++ == 0) first << " first at (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(differing, 0) << when << first.str();
    }

    void Move(Vector2 world) {
        Input::QueuePointerMove(ScreenPoint(world));
        Frame();
    }

    // Frames drawn out of `count`, the picture checked after each one drawn.
    int DrawnFrames(int count, const std::string& when) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            if (!Frame()) continue;
            ++drawn;
            ExpectSamePicture(when + ", frame " + std::to_string(i));
        }
        return drawn;
    }

    std::unique_ptr<OffscreenRenderer> cached;
    std::unique_ptr<OffscreenRenderer> everything;
};

TEST_P(DrawCacheTest, LevelInPlayLooksTheSameAndAnUnchangedFrameIsNotDrawn) {
    for (int i = 0; i < 40; ++i) Frame();
    ExpectSamePicture("the level in play, settled");
    // Half a second of nothing: at most the clock's one change is drawn.
    int drawn = 0;
    for (int i = 0; i < 30; ++i) drawn += Frame() ? 1 : 0;
    EXPECT_LE(drawn, 2) << "frames in which nothing changed were drawn";
    ExpectSamePicture("the level in play after idle frames");
}

TEST_P(DrawCacheTest, AClockTickRedrawsOnlyTheClockUnlessTheTargetTellsNothing) {
    for (int i = 0; i < 40; ++i) Frame();
    // A second at a time, drawn once each: only the clock changed since the last picture, but
    // a window's buffer handed back holds one of some presents ago, brought up to date too.
    int64_t lastRedraw = 0;
    for (int second = 1; second <= 6; ++second) {
        Frames(60);
        const int64_t before = cached->PixelsRedrawn();
        ASSERT_TRUE(Frame()) << "the clock's change was not drawn, second " << second;
        lastRedraw = cached->PixelsRedrawn() - before;
        ExpectSamePicture("second " + std::to_string(second));
    }
    if (GetParam().buffers > 0 && !GetParam().ageKnown) return;  // drawn whole, as it must be
    EXPECT_LT(lastRedraw, kWidth * kHeight / 8) << "more than the clock was redrawn";
}

// Once told that what the target held is gone, every buffer is brought back whole, however
// little changes in the frames after.
TEST_P(DrawCacheTest, APictureLostIsDrawnAgainInEveryBuffer) {
    for (int i = 0; i < 40; ++i) Frame();
    cached->LoseWindowContents();
    EXPECT_TRUE(Frame()) << "the lost picture was not drawn again";
    ExpectSamePicture("drawn again");
    for (int second = 1; second <= 3; ++second) {
        Frames(60);
        ASSERT_TRUE(Frame()) << "the clock's change was not drawn, second " << second;
        ExpectSamePicture("second " + std::to_string(second) + " after the loss");
    }
}

TEST_P(DrawCacheTest, MidDragAndMidExitLookTheSame) {
    for (int i = 0; i < 20; ++i) Frame();
    Input::QueuePointerDown(ScreenPoint(kBlock));
    Frame();
    ExpectSamePicture("pressed");
    // Along the row, checked every frame, then held still long enough for the block's draws to
    // settle into the picture, then moved on, which must take them out of it again.
    for (int i = 1; i <= 12; ++i) {
        Move(kBlock + (Vector2{-1.5f, 3} - kBlock) * (static_cast<float>(i) / 12));
        ExpectSamePicture("mid-drag, step " + std::to_string(i));
    }
    for (int i = 0; i < 20; ++i) Frame();
    ExpectSamePicture("mid-drag, held still");
    for (int i = 1; i <= 12; ++i) {
        Move(Vector2{-1.5f, 3} +
             (kThroughTheGate - Vector2{-1.5f, 3}) * (static_cast<float>(i) / 12));
        ExpectSamePicture("mid-drag on, step " + std::to_string(i));
    }
    const int before = Board().currentBlockCount;
    Input::QueuePointerUp(ScreenPoint(kThroughTheGate));
    for (int i = 1; i <= 60; ++i) {
        Frame();
        ExpectSamePicture("mid-exit, frame " + std::to_string(i));
    }
    EXPECT_EQ(Board().currentBlockCount, before - 1) << "the block left through its gate";
}

TEST_P(DrawCacheTest, AHeldBlockStaysOutOfTheCachedPictureAndAReleasedOneSettlesIntoIt) {
    for (int i = 0; i < 40; ++i) Frame();
    Input::QueuePointerDown(ScreenPoint(kBlock));
    Frame();
    for (int i = 1; i <= 6; ++i) {
        Move(kBlock + Vector2{-0.1f * static_cast<float>(i), 0});
        ExpectSamePicture("dragged, step " + std::to_string(i));
    }
    // The block eases to the pointer, then is held still for a second, well past the few
    // frames that settle a draw that never moved: nothing but the clock is drawn, and the
    // cached picture is left alone.
    DrawnFrames(20, "easing to the pointer");
    const int64_t updates = cached->CacheUpdates();
    EXPECT_LE(DrawnFrames(60, "held still"), 2) << "frames in which nothing changed were drawn";
    EXPECT_EQ(cached->CacheUpdates(), updates) << "the held block went into the cached picture";
    for (int i = 1; i <= 6; ++i) {
        Move(kBlock + Vector2{-0.6f + 0.1f * static_cast<float>(i), 0});
        ExpectSamePicture("dragged back, step " + std::to_string(i));
    }
    // Released where it started: it snaps, rests, and some seconds later is drawn into the
    // cached picture, which still shows what a whole drawing shows.
    Input::QueuePointerUp(ScreenPoint(kBlock));
    const int64_t beforeRest = cached->CacheUpdates();
    DrawnFrames(200, "released");
    EXPECT_GT(cached->CacheUpdates(), beforeRest) << "the resting block never joined the picture";
    ExpectSamePicture("released and settled");
}

TEST_P(DrawCacheTest, ACreepBelowTheScreensPrecisionDrawsNothing) {
    for (int i = 0; i < 40; ++i) Frame();
    Transform& block = *Board().blocksParent->children().front();
    const auto nudge = [&](float dx) {
        block.SetPosition(block.position() + Vector3{dx, 0, 0});
        return Frame();
    };
    // A ten-thousandth of a cell a frame is well under a sixty-fourth of a pixel here; a
    // frame's creep may at most carry a vertex across one sub-pixel, and the clock ticks once.
    int drawn = 0;
    for (int i = 0; i < 20; ++i) drawn += nudge(1e-5f) ? 1 : 0;
    EXPECT_LE(drawn, 3) << "a change no one can see was drawn";
    ExpectSamePicture("after the creep");
    EXPECT_TRUE(nudge(0.05f)) << "a move of a pixel is drawn";
    ExpectSamePicture("after a visible move");
}

// A panel over the level: a faded group holding a picture, a label and a button.
struct Panel {
    GameObject* root = nullptr;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    GameObject* label = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
};

RectTransform* Place(GameObject& object, Vector2 at, Vector2 size) {
    RectTransform* rect = object.AddComponent<RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return rect;
}

Panel MakePanel() {
    Panel panel;
    panel.root = GameObject::Create("Panel");
    panel.rect = Place(*panel.root, {0, 200}, {700, 500});
    panel.group = panel.root->AddComponent<CanvasGroup>();
    panel.group->alpha = 0.9f;
    panel.image = panel.root->AddComponent<Image>();
    panel.image->color = {0.2f, 0.3f, 0.8f, 1};
    panel.label = GameObject::Create("Label", &panel.root->transform());
    Place(*panel.label, {0, 120}, {600, 160});
    panel.text = panel.label->AddComponent<Text>();
    panel.text->text = "12";
    panel.text->fontSize = 120;
    GameObject* press = GameObject::Create("Press", &panel.root->transform());
    Place(*press, {0, -120}, {400, 160});
    panel.button = press->AddComponent<Button>();
    return panel;
}

// A widget's draw made in an earlier frame is only ever reused while nothing it is made from
// changed: each change to a widget, or to what lies above it, shows in the very frame after
// it, and so does taking it back. Reuse is the same whatever the target keeps, so it is
// checked on the one that redraws least: a canvas, redrawn only where something changed.
class WidgetDrawTest : public DrawCacheTest {};

TEST_P(WidgetDrawTest, AWidgetChangedBetweenTwoFramesShowsAtOnce) {
    Panel panel = MakePanel();
    const Color buttonColor = panel.button->color;
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const std::vector<Change> changes{
        {"the picture's colour",
         [&] {
             panel.image->color = {0.9f, 0.2f, 0.2f, 1};
         },
         [&] {
             panel.image->color = {0.2f, 0.3f, 0.8f, 1};
         }},
        {"the picture filled halfway",
         [&] {
             panel.image->type = ImageType::Filled;
             panel.image->fillAmount = 0.5f;
         },
         [&] { panel.image->type = ImageType::Simple; }},
        {"the text", [&] { panel.text->text = "34"; }, [&] { panel.text->text = "12"; }},
        {"the text's colour",
         [&] {
             panel.text->color = {1, 0.8f, 0, 1};
         },
         [&] { panel.text->color = Color::White(); }},
        {"the text's size", [&] { panel.text->fontSize = 60; },
         [&] { panel.text->fontSize = 120; }},
        {"the label switched off", [&] { panel.label->SetActive(false); },
         [&] { panel.label->SetActive(true); }},
        {"the text component switched off", [&] { panel.text->SetEnabled(false); },
         [&] { panel.text->SetEnabled(true); }},
        {"the group's alpha", [&] { panel.group->alpha = 0.4f; },
         [&] { panel.group->alpha = 0.9f; }},
        {"the panel moved", [&] { panel.rect->anchoredPosition.x += 60; },
         [&] { panel.rect->anchoredPosition.x -= 60; }},
        {"the panel scaled",
         [&] {
             panel.root->transform().localScale = {0.8f, 0.8f, 1};
         },
         [&] {
             panel.root->transform().localScale = {1, 1, 1};
         }},
        {"the button made unpressable", [&] { panel.button->interactable = false; },
         [&] { panel.button->interactable = true; }},
        {"the button's colour",
         [&] {
             panel.button->color = {0.1f, 0.7f, 0.3f, 1};
         },
         [&] { panel.button->color = buttonColor; }},
    };
    for (int i = 0; i < 40; ++i) Frame();
    ExpectSamePicture("the panel, settled");
    for (const Change& change : changes) {
        change.make();
        EXPECT_TRUE(Frame()) << change.what << " was not drawn";
        ExpectSamePicture(change.what);
        DrawnFrames(1, std::string(change.what) + ", held");
        change.undo();
        EXPECT_TRUE(Frame()) << change.what << " taken back was not drawn";
        ExpectSamePicture(std::string(change.what) + ", taken back");
        DrawnFrames(1, std::string(change.what) + ", taken back and held");
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, DrawCacheTest,
                         testing::Values(Target{"KeepingItsPicture", 0, false},
                                         Target{"WindowOfUnknownBuffers", 2, false},
                                         Target{"WindowOfThreeBuffers", 3, true}),
                         [](const testing::TestParamInfo<Target>& target) {
                             return target.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(Canvas, WidgetDrawTest,
                         testing::Values(Target{"KeepingItsPicture", 0, false}));

}  // namespace
}  // namespace hg
