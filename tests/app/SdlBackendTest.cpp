/*
 * Checks the SDL backend by what comes out of it: pixels of pictures drawn in memory, the size of
 * a window on SDL's dummy driver, log lines, and the exit code and output of the huegates program
 * itself. The drawing tests share a fixture that builds a scene from game objects, captures it and
 * reads colours at world points or counts pixels. The layout tests need no renderer and compare
 * rectangles and opacities directly. The engine, the assets root, the screen size and the
 * environment belong to the whole process, so tests that change them reset them or put them back.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/AssetsFolder.h"
#include "platform/audio/Audio.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/backend/sdl/UiFont.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

// Small pictures keep the software renderer quick: 10 world units high at 19.2 pixels each.
constexpr int kWidth = 108;
// The picture has the 9 : 16 shape of the 1080 x 1920 screen at a tenth of its size, so one pixel
// stands for ten canvas units. At 19.2 pixels a unit it shows 108 / 19.2 = 5.6 world units across,
// about 2.8 on each side of the middle, and test objects have to lie within that.
constexpr int kHeight = 192;
constexpr float kOrthographicSize = 5;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kBackground{0.2f, 0.2f, 0.2f, 1};
// kBackground as bytes: 0.2 x 255 = 51. The two have to be changed together.
constexpr Rgba kBackgroundPixel{51, 51, 51, 255};

// Compares red, green and blue and leaves alpha out. The tolerance absorbs the rounding of
// blending and scaling, and the test colours lie much further apart than 8.
bool Near(Rgba actual, Rgba expected, int tolerance = 8) {
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string Show(Rgba c) {
    std::ostringstream text;
    // Without the int casts a byte-sized channel would be printed as a character, not as a number.
    text << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return text.str();
}

// Sets (or with nullptr removes) an environment variable for one test and puts the old value
// back.
class ScopedEnvironment final {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable is changed, because the pointer getenv
        // returns may stop being valid at the next setenv or unsetenv. An empty old_ means the
        // variable was not set, which is different from being set to an empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    // A copy would put the old value back a second time, possibly after another test had set its
    // own.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

class SdlBackendTest : public testing::Test {
  protected:
    // Order matters: the previous assets root is read before it is replaced, and the folder is
    // emptied before it is used, in case an earlier run with the same process id left files
    // behind. If no renderer can be made, the fatal assertion skips the test body, but TearDown
    // still runs.
    void SetUp() override {
        Engine::Get().ResetForTest();
        previousRoot = Assets::Root();
        // The process id too: another checkout's suite may run the same test at the same time.
        folder = fs::temp_directory_path() /
                 ("hg-sdl-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sprites");
        Assets::SetRoot(folder);
        offscreen = OffscreenRenderer::Create(kWidth, kHeight);
        ASSERT_TRUE(offscreen);
    }
    void TearDown() override {
        // The renderer is released before the scene is reset and the folder it may have read from
        // is deleted. The screen size is shared by the whole process, so the usual 1080 x 1920 is
        // put back as well.
        offscreen.reset();
        Engine::Get().ResetForTest();
        Assets::SetRoot(previousRoot);
        Screen::SetSize(1080, 1920);
        fs::remove_all(folder);
    }

    Camera* AddCamera(Color background = kBackground) {
        GameObject* object = GameObject::Create("Main Camera");
        // The tag marks this camera as the main one. A test that adds no camera gets a black
        // picture, as NoCameraStillDrawsTheUiOverBlack shows.
        object->SetTag(Camera::kMainCameraTag);
        auto* camera = object->AddComponent<Camera>();
        camera->orthographicSize = kOrthographicSize;
        camera->backgroundColor = background;
        return camera;
    }

    // A sprite without an image: drawn as a one-unit square in its colour.
    SpriteRenderer* AddSquare(Color color, Vector3 at = {}, int32_t order = 0) {
        GameObject* object = GameObject::Create("Square");
        object->transform().localPosition = at;
        auto* renderer = object->AddComponent<SpriteRenderer>();
        // An empty sprite is not the same as none: this one draws the plain square, while a null
        // sprite draws nothing, which HiddenSpritesDoNotDraw checks.
        renderer->sprite = std::make_shared<Sprite>();
        renderer->color = color;
        renderer->sortingOrder = order;
        return renderer;
    }

    // The picture's pixel at a world point, through the camera at the origin.
    static Rgba AtWorld(const Picture& picture, float x, float y) {
        // 192 / (2 x 5) = 19.2 pixels a unit. World y grows upwards and picture rows downwards,
        // hence the minus: (0.7, 0) is pixel (54 + 13.44, 96), cut to (67, 96). A point outside
        // the view would give a pixel outside the picture, so callers keep to what the camera
        // shows.
        const float pixelsPerUnit = kHeight / (2 * kOrthographicSize);
        return picture.At(static_cast<int>(kWidth / 2.0f + x * pixelsPerUnit),
                          static_cast<int>(kHeight / 2.0f - y * pixelsPerUnit));
    }

    // Pixels within Near's tolerance of the background do not count, so a faint trace of 8 or less
    // in each channel passes as background.
    static int CountPixelsUnlike(const Picture& picture, Rgba background) {
        int count = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x)
                count += Near(picture.At(x, y), background) ? 0 : 1;
        }
        return count;
    }

    // An image 8 x 4 pixels, green on its left half and yellow on its right.
    std::shared_ptr<Sprite> WriteTwoColourImage(std::optional<float> pixelsPerUnit) {
        constexpr int kImageWidth = 8;
        constexpr int kImageHeight = 4;
        Picture image{kImageWidth, kImageHeight, {}};
        for (int y = 0; y < kImageHeight; ++y) {
            for (int x = 0; x < kImageWidth; ++x) {
                const bool left = x < kImageWidth / 2;
                // Columns 0 to 3 get red 0 and columns 4 to 7 red 255; green is full throughout,
                // so red alone tells the halves apart.
                image.rgba.insert(image.rgba.end(), {uint8_t(left ? 0 : 255), 255, 0, 255});
            }
        }
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return the sprite.
        EXPECT_EQ(SavePng(image, folder / "sprites" / "pair.png"), std::nullopt);
        auto sprite = std::make_shared<Sprite>();
        sprite->file = "sprites/pair.png";
        sprite->pixelSize = {kImageWidth, kImageHeight};
        // The settings go both into the JSON file beside the image and into the sprite, so the two
        // agree. At 4 pixels a unit the 8 x 4 image measures 2 x 1 units. With nullopt neither is
        // written, and the sprite counts as one without settings.
        if (pixelsPerUnit) {
            std::ofstream(folder / "sprites" / "pair.json")
                << "{\"pixelsPerUnit\": " << *pixelsPerUnit << "}";
            sprite->pixelsPerUnit = *pixelsPerUnit;
            sprite->hasSettings = true;
        }
        return sprite;
    }

    fs::path previousRoot;
    fs::path folder;
    std::unique_ptr<OffscreenRenderer> offscreen;
};

TEST_F(SdlBackendTest, RedSquareAtTheCentreOverTheCameraBackground) {
    AddCamera();
    AddSquare(kRed);
    const Picture picture = offscreen->Capture();
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    EXPECT_TRUE(Near(AtWorld(picture, 0, 0), {255, 0, 0, 255})) << Show(AtWorld(picture, 0, 0));
    // The square reaches 0.5 units each way from its centre, so 0.4 is inside it and 0.7 outside.
    EXPECT_TRUE(Near(AtWorld(picture, 0.4f, 0.3f), {255, 0, 0, 255})) << "one unit wide";
    EXPECT_TRUE(Near(AtWorld(picture, 0.7f, 0), kBackgroundPixel))
        << Show(AtWorld(picture, 0.7f, 0));
    EXPECT_TRUE(Near(picture.At(0, 0), kBackgroundPixel)) << Show(picture.At(0, 0));
    // Rounded corners: the very corner of the cell stays background.
    EXPECT_TRUE(Near(AtWorld(picture, 0.49f, 0.49f), kBackgroundPixel));
}

TEST_F(SdlBackendTest, SortingOrderDecidesWhatIsOnTopThenCreationOrder) {
    AddCamera();
    // Created first and sorted above: if creation order alone decided, the red square would cover
    // it. The pair at x = 2 shares one sorting order, so there creation order has to decide.
    AddSquare(kGreen, {0, 0, 0}, 1);
    AddSquare(kRed, {0, 0, 0}, 0);  // created later, but sorted below
    AddSquare(kBlue, {2, 0, 0}, 1);
    AddSquare(kGreen, {2, 0, 0}, 1);  // same order: the later one is on top
    const Picture picture = offscreen->Capture();
    EXPECT_TRUE(Near(AtWorld(picture, 0, 0), {0, 255, 0, 255})) << Show(AtWorld(picture, 0, 0));
    EXPECT_TRUE(Near(AtWorld(picture, 2, 0), {0, 255, 0, 255})) << Show(AtWorld(picture, 2, 0));
}

TEST_F(SdlBackendTest, ColourTimesMaterialColourWithAlphaBlending) {
    // Over black the background adds nothing, so the expected pixel is the sprite's colour times
    // its opacity: 255 x 1 x 0.5 = 128 for red and 255 x 0.5 x 0.5 = 64 for green.
    AddCamera({0, 0, 0, 1});
    SpriteRenderer* square = AddSquare({1, 1, 0, 1});
    auto material = std::make_shared<Material>();
    material->color = {1, 0.5f, 1, 0.5f};
    square->material = material;
    const Rgba centre = AtWorld(offscreen->Capture(), 0, 0);
    // (1, 1, 0) x (1, 0.5, 1) = (1, 0.5, 0) at half opacity over black.
    EXPECT_TRUE(Near(centre, {128, 64, 0, 255})) << Show(centre);
}

TEST_F(SdlBackendTest, HiddenSpritesDoNotDraw) {
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*hide)(SpriteRenderer&);
    };
    for (const Case& c : {
             Case{"inactive object", [](SpriteRenderer& r) { r.gameObject().SetActive(false); }},
             Case{"disabled renderer", [](SpriteRenderer& r) { r.SetEnabled(false); }},
             Case{"transparent colour", [](SpriteRenderer& r) { r.color.a = 0; }},
             Case{"no sprite at all", [](SpriteRenderer& r) { r.sprite.reset(); }},
         }) {
        // Each case starts from an empty scene, or the squares of earlier cases would remain in
        // it. The reset takes the camera too, so that is added again.
        Engine::Get().ResetForTest();
        AddCamera();
        SpriteRenderer* square = AddSquare(kRed);
        c.hide(*square);
        EXPECT_EQ(CountPixelsUnlike(offscreen->Capture(), kBackgroundPixel), 0) << c.what;
    }
}

TEST_F(SdlBackendTest, PositionRotationAndScalePlaceTheSquare) {
    AddCamera();
    SpriteRenderer* square = AddSquare(kRed, {1, 0, 0});
    // Three units long and turned upright about x = 1, the square covers x 0.5 to 1.5 and y -1.5
    // to 1.5. Lying flat it would cover x -0.5 to 2.5, so the points (2.2, 0) and (0, 0) would be
    // red if the rotation were lost.
    square->transform().localScale = {3, 1, 1};
    square->transform().localRotation = 90;  // the long side now runs up and down
    const Picture picture = offscreen->Capture();
    EXPECT_TRUE(Near(AtWorld(picture, 1, 1.2f), {255, 0, 0, 255}))
        << Show(AtWorld(picture, 1, 1.2f));
    EXPECT_TRUE(Near(AtWorld(picture, 1, -1.2f), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(AtWorld(picture, 2.2f, 0), kBackgroundPixel)) << "not the unturned shape";
    EXPECT_TRUE(Near(AtWorld(picture, 0, 0), kBackgroundPixel));
}

TEST_F(SdlBackendTest, CameraPositionMovesTheView) {
    Camera* camera = AddCamera();
    // AtWorld reckons with a camera at the origin, so (0, 0) below means the middle of the
    // picture, not the world's origin. The square lies at the camera's x and y and must appear
    // there.
    camera->transform().localPosition = {2, 1, -10};
    AddSquare(kRed, {2, 1, 0});
    const Picture picture = offscreen->Capture();
    EXPECT_TRUE(Near(AtWorld(picture, 0, 0), {255, 0, 0, 255}))
        << "the square is where the camera looks";
}

TEST_F(SdlBackendTest, ImageDrawsAtItsPixelsPerUnitAndFlipMirrorsIt) {
    AddCamera();
    SpriteRenderer* renderer = AddSquare(Color::White());
    renderer->sprite = WriteTwoColourImage(4.0f);  // two units wide, one high
    Picture picture = offscreen->Capture();
    const Rgba green{0, 255, 0, 255};
    const Rgba yellow{255, 255, 0, 255};
    EXPECT_TRUE(Near(AtWorld(picture, -0.5f, 0), green)) << Show(AtWorld(picture, -0.5f, 0));
    EXPECT_TRUE(Near(AtWorld(picture, 0.5f, 0), yellow)) << Show(AtWorld(picture, 0.5f, 0));
    // The image is one unit high and ends at y = 0.5, so 0.8 lies above it.
    EXPECT_TRUE(Near(AtWorld(picture, 0, 0.8f), kBackgroundPixel));

    // Only the flag changes between the two captures, so the colours must change places while the
    // image stays where it is.
    renderer->flipX = true;
    picture = offscreen->Capture();
    EXPECT_TRUE(Near(AtWorld(picture, -0.5f, 0), yellow)) << Show(AtWorld(picture, -0.5f, 0));
    EXPECT_TRUE(Near(AtWorld(picture, 0.5f, 0), green)) << Show(AtWorld(picture, 0.5f, 0));
}

TEST_F(SdlBackendTest, ImageWithoutSettingsIsFittedIntoOneCell) {
    AddCamera();
    SpriteRenderer* renderer = AddSquare(Color::White());
    renderer->sprite = WriteTwoColourImage(std::nullopt);
    const Picture picture = offscreen->Capture();
    // Fitted into one unit, the image's yellow half runs from x = 0 to 0.5. At two units wide it
    // would still cover 0.7, the next point checked.
    EXPECT_TRUE(Near(AtWorld(picture, 0.25f, 0), {255, 255, 0, 255}))
        << Show(AtWorld(picture, 0.25f, 0));
    EXPECT_TRUE(Near(AtWorld(picture, 0.7f, 0), kBackgroundPixel)) << "one unit wide, not two";
}

TEST_F(SdlBackendTest, UnreadableImageFallsBackToTheSquareAndSaysSoOnce) {
    AddCamera();
    std::ofstream(folder / "sprites" / "broken.png") << "not a picture";
    auto sprite = std::make_shared<Sprite>();
    sprite->file = "sprites/broken.png";
    sprite->pixelSize = {4, 4};
    SpriteRenderer* renderer = AddSquare(kRed);
    renderer->sprite = sprite;
    // The capture has to begin before the first drawing, which is when the unreadable file is
    // reported. The second Capture shows that the failure is remembered: without that the message
    // would come back with each picture.
    LogCapture log;
    EXPECT_TRUE(Near(AtWorld(offscreen->Capture(), 0, 0), {255, 0, 0, 255}));
    offscreen->Capture();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("sprites/broken.png"), std::string::npos) << log.Lines()[0];
}

TEST_F(SdlBackendTest, ParticlesDrawAsSquaresOfTheirColour) {
    AddCamera();
    GameObject* object = GameObject::Create("Burst");
    auto* burst = object->AddComponent<ParticleSystem>();
    burst->startColor = kBlue;
    // With no speed and no randomness the single particle stays at the emitter, which stands at
    // the origin, and at size 1 it covers the pixel that is read.
    burst->startSpeed = 0;
    burst->startSize = 1;
    burst->randomness = 0;
    burst->burstCount = 1;
    burst->Play();
    const Rgba centre = AtWorld(offscreen->Capture(), 0, 0);
    EXPECT_TRUE(Near(centre, {0, 0, 255, 255})) << Show(centre);
}

TEST_F(SdlBackendTest, NoCameraStillDrawsTheUiOverBlack) {
    // The square is there to show that a sprite does not appear without a camera; in an empty
    // scene the test would prove nothing.
    AddSquare(kRed);
    EXPECT_EQ(CountPixelsUnlike(offscreen->Capture(), {0, 0, 0, 255}), 0)
        << "without a camera there is no world view";
}

// A label too long for its box shrinks, then wraps, and what is drawn stays inside the box:
// the ink on the picture, not only the layout's sums.
TEST_F(SdlBackendTest, ATextTooLongForItsBoxIsDrawnInsideIt) {
    Assets::SetRoot(HG_TEST_ASSETS);  // the shipped font
    // Replaces the fixture's small picture with one of half the canvas size, so that glyphs are
    // large enough to measure. The box is centred on pixel (270, 480), which gives the limits
    // checked below.
    offscreen = OffscreenRenderer::Create(540, 960);
    ASSERT_TRUE(offscreen);
    AddCamera({0, 0, 0, 1});
    GameObject* label = GameObject::Create("Label");
    auto* rect = label->AddComponent<RectTransform>();
    rect->sizeDelta = {300, 200};  // 150 x 100 pixels in the middle of the picture
    auto* text = label->AddComponent<Text>();
    text->fontSize = 60;
    for (const char* shown :
         {"Choose the colour you want to clear", "Watch a video", "选择一个方块清除全部同色"}) {
        text->text = shown;
        const Picture picture = offscreen->Capture();
        // The bounds start the wrong way round, left at the full width and right at -1, so a
        // picture without ink leaves right below left and is caught by the first assertion.
        // Otherwise the checks on the box could pass with nothing drawn.
        int left = picture.width;
        int right = -1;
        int top = picture.height;
        int bottom = -1;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (picture.At(x, y).r < 64) continue;  // black, or the faintest smoothing
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left) << shown << ": nothing drawn";
        EXPECT_GE(left, 195) << shown;  // the box: x 195..345, y 430..530
        EXPECT_LE(right, 345) << shown;
        EXPECT_GE(top, 430) << shown;
        EXPECT_LE(bottom, 530) << shown;
    }
}

TEST_F(SdlBackendTest, TextOfAHiddenPanelDoesNotDraw) {
    if (!FindUiFont(Assets::Root())) GTEST_SKIP() << "no CJK font installed (fonts-noto-cjk)";
    AddCamera({0, 0, 0, 1});
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->anchorMin = {0, 0};  // the panel fills the canvas
    panelRect->anchorMax = {1, 1};
    panelRect->sizeDelta = {0, 0};
    auto* group = panel->AddComponent<CanvasGroup>();
    // The opacity is set on the panel while the text sits on its child, so the group has to reach
    // down the tree to hide it.
    group->alpha = 0;
    GameObject* label = GameObject::Create("Label", &panel->transform());
    auto* rect = label->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    // The label hangs from the middle of the top edge. 400 units down a canvas of 1920 is 40
    // pixels down a picture of 192, well above the halfway row 96.
    rect->anchoredPosition = {0, -400};
    auto* text = label->AddComponent<Text>();
    text->text = "第1关";
    text->fontSize = 200;
    EXPECT_EQ(CountPixelsUnlike(offscreen->Capture(), {0, 0, 0, 255}), 0);

    group->alpha = 1;
    const Picture shown = offscreen->Capture();
    // The threshold of 20 pixels asks for real glyphs, not a stray dot; the exact number depends
    // on the installed font.
    EXPECT_GT(CountPixelsUnlike(shown, {0, 0, 0, 255}), 20);
    // 400 canvas units below the top of the 1920-unit canvas: the upper part of the picture.
    int upper = 0;
    int lower = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (Near(shown.At(x, y), {0, 0, 0, 255})) continue;
            (y < shown.height / 2 ? upper : lower) += 1;
        }
    }
    EXPECT_GT(upper, 0);
    EXPECT_EQ(lower, 0);
}

// SDL_ttf copies a wrapped text onto the stack: 8 MiB of text would overflow it and end the
// game. The drawing keeps to its first 16 KiB and says so.
TEST_F(SdlBackendTest, ATextOfMegabytesIsCutBeforeTheFontLibraryDrawsIt) {
    if (!FindUiFont(Assets::Root())) GTEST_SKIP() << "no CJK font installed (fonts-noto-cjk)";
    LogCapture log;
    AddCamera({0, 0, 0, 1});
    GameObject* label = GameObject::Create("Label");
    label->AddComponent<RectTransform>();
    auto* text = label->AddComponent<Text>();
    for (int i = 0; i < (1 << 20); ++i) text->text += "第1关\n";  // 8 bytes a line
    // Each of the two Chinese characters takes 3 bytes in UTF-8, the digit and the line break one
    // each: 8 bytes times 1048576 lines is 8388608, the number the log line must quote.
    ASSERT_EQ(text->text.size(), 8u << 20);
    text->fontSize = 20;
    // Cutting the text must not mean dropping it: its first lines still have to appear.
    EXPECT_GT(CountPixelsUnlike(offscreen->Capture(), {0, 0, 0, 255}), 20);
    ASSERT_EQ(log.Lines().size(), 1u) << testing::PrintToString(log.Lines());
    EXPECT_NE(log.Lines()[0].find("is 8388608 bytes long; only its first 16384 are drawn"),
              std::string::npos)
        << log.Lines()[0];
    EXPECT_LT(log.Lines()[0].size(), 300u) << "the message quotes only the start of the text";
}

TEST_F(SdlBackendTest, UiImagesDrawTheirSpriteShareOrAPlainRectangleOfTheirColour) {
    AddCamera({0, 0, 0, 1});
    GameObject* object = GameObject::Create("Bar");
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};  // the whole canvas
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* image = object->AddComponent<Image>();
    image->color = {1, 0, 0, 0.5f};  // no sprite: a see-through red rectangle
    Picture picture = offscreen->Capture();
    // Half-opaque red over black gives 255 x 0.5 = 128.
    EXPECT_TRUE(Near(picture.At(54, 96), {128, 0, 0, 255})) << Show(picture.At(54, 96));

    // Half of the green-and-yellow picture, from the left: its green half over the left half
    // of the canvas, nothing on the right.
    image->sprite = WriteTwoColourImage(std::nullopt);
    image->color = Color::White();
    image->type = ImageType::Filled;
    // Half of the canvas's 108 columns is 54, so column 20 lies in the filled part and column 80
    // in the empty one.
    image->fillAmount = 0.5f;
    picture = offscreen->Capture();
    EXPECT_TRUE(Near(picture.At(20, 96), {0, 255, 0, 255})) << Show(picture.At(20, 96));
    EXPECT_TRUE(Near(picture.At(80, 96), {0, 0, 0, 255})) << Show(picture.At(80, 96));
}

TEST(CanvasLayoutTest, RectsArePlacedInsideTheirParents) {
    Engine::Get().ResetForTest();
    struct Case {
        const char* what;
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 anchoredPosition;
        Vector2 sizeDelta;
        Vector2 pivot;
        Rect expected;
    };
    for (const Case& c : {
             Case{"centred",
                  {0.5f, 0.5f},
                  {0.5f, 0.5f},
                  {},
                  {100, 100},
                  {0.5f, 0.5f},
                  {490, 910, 100, 100}},
             Case{"top edge, pivot on top",
                  {0.5f, 1},
                  {0.5f, 1},
                  {0, -50},
                  {200, 80},
                  {0.5f, 1},
                  {440, 1790, 200, 80}},
             Case{"stretched with a margin",
                  {0, 0},
                  {1, 1},
                  {},
                  {-40, -40},
                  {0.5f, 0.5f},
                  {20, 20, 1040, 1880}},
             Case{"bottom left corner",
                  {0, 0},
                  {0, 0},
                  {30, 40},
                  {100, 50},
                  {0, 0},
                  {30, 40, 100, 50}},
         }) {
        Engine::Get().ResetForTest();
        GameObject* canvas = GameObject::Create("Canvas");
        GameObject* widget = GameObject::Create("Widget", &canvas->transform());
        auto* rect = widget->AddComponent<RectTransform>();
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->anchoredPosition = c.anchoredPosition;
        rect->sizeDelta = c.sizeDelta;
        rect->pivot = c.pivot;
        // Rectangles are x, y, width and height on a 1080 x 1920 canvas, with y growing upwards
        // from the bottom. For the top edge case the anchor is at (540, 1920), the offset moves it
        // to 1870, and a pivot on top hangs the 80 units below that: y = 1790. Where the anchors
        // span the parent, sizeDelta is added to its size: 1080 - 40 = 1040.
        EXPECT_EQ(CanvasLayout::RectOf(*widget), c.expected) << c.what;
    }

    // A child is placed inside its parent's rectangle, not the canvas.
    Engine::Get().ResetForTest();
    GameObject* panel = GameObject::Create("Panel");
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->anchorMin = panelRect->anchorMax = {0, 0};
    panelRect->pivot = {0, 0};
    panelRect->sizeDelta = {400, 200};
    GameObject* child = GameObject::Create("Child", &panel->transform());
    auto* childRect = child->AddComponent<RectTransform>();
    // Anchored to the panel's top right corner at (400, 200), the child of 20 x 20 is centred
    // there and starts at (390, 190). Measured against the canvas, it would lie near (1080, 1920).
    childRect->anchorMin = childRect->anchorMax = {1, 1};
    childRect->sizeDelta = {20, 20};
    EXPECT_EQ(CanvasLayout::RectOf(*child), (Rect{390, 190, 20, 20}));
    Engine::Get().ResetForTest();
}

TEST(CanvasLayoutTest, NestedGroupsMultiplyAndDisabledGroupsHaveNoSay) {
    Engine::Get().ResetForTest();
    GameObject* outer = GameObject::Create("Outer");
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = GameObject::Create("Inner", &outer->transform());
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    GameObject* label = GameObject::Create("Label", &inner->transform());
    // 0.5 x 0.5 = 0.25. Once the inner group is disabled, it counts as 1 and the outer group's 0.5
    // remains.
    EXPECT_FLOAT_EQ(CanvasLayout::AlphaOf(*label), 0.25f);
    innerGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasLayout::AlphaOf(*label), 0.5f);
    Engine::Get().ResetForTest();
}

TEST(SdlWindowTest, FrameTimesAreRealButBounded) {
    // The arguments are the measured seconds and the display's refresh rate. With nothing measured
    // yet, one refresh period is used, or 1/60 if the rate is not positive. A measured 0.02 is
    // kept as it is, and 5 seconds are cut to the longest frame allowed.
    EXPECT_DOUBLE_EQ(SdlBackend::FrameSeconds(0, 60), 1.0 / 60) << "the first frame";
    EXPECT_DOUBLE_EQ(SdlBackend::FrameSeconds(0, -1), 1.0 / 60) << "the backend's default";
    EXPECT_DOUBLE_EQ(SdlBackend::FrameSeconds(0.02, 60), 0.02);
    EXPECT_DOUBLE_EQ(SdlBackend::FrameSeconds(5, 60), SdlBackend::kLongestFrameSeconds)
        << "a stall is not a leap";
}

TEST(SdlWindowTest, WindowOpensOnTheDummyDriverAndRunsFrames) {
    Engine::Get().ResetForTest();
    // SDL chooses its drivers when it is initialised, so both variables must be set before Open.
    // They stay in force until the test ends, after the window has been closed.
    ScopedEnvironment video("SDL_VIDEODRIVER", "dummy");
    ScopedEnvironment audio("SDL_AUDIODRIVER", "dummy");
    auto opened = SdlBackend::Open(SdlWindowOptions{});
    ASSERT_TRUE(opened.Ok()) << opened.error;
    auto window = std::move(*opened.data);
    // The dummy driver's display is 1024 x 768: the 540 x 960 the window asks for is cut to
    // 90% of its height, centred, and the game's screen is that whole window.
    const PixelRect bounds = window->WindowBounds();
    // The height is 768 x 0.9 = 691 and the width keeps the 540 : 960 shape, 691 x 540 / 960 =
    // 389. Centring leaves (1024 - 389) / 2 = 317 on the left and (768 - 691) / 2 = 38 above, both
    // rounded down.
    EXPECT_EQ(bounds, (PixelRect{317, 38, 389, 691}));
    EXPECT_EQ(window->Viewport(), (PixelRect{0, 0, 389, 691}));
    EXPECT_EQ(Screen::width(), 389);
    EXPECT_EQ(Screen::height(), 691);
    window->Frame();
    window->Frame();
    EXPECT_EQ(window->FramesRun(), 2);
    EXPECT_EQ(Time::frameCount(), 2);
    // The real time between two quick frames varies with the machine, so only its limits are
    // checked.
    EXPECT_GT(Time::unscaledDeltaTime(), 0);
    EXPECT_LE(Time::unscaledDeltaTime(), SdlBackend::kLongestFrameSeconds);
    EXPECT_FALSE(window->CloseRequested());
    // The window goes first, while the engine is still as it used it. Opening it had set the
    // process-wide screen to 389 x 691, so the usual size is put back for later tests.
    window.reset();
    Engine::Get().ResetForTest();
    Screen::SetSize(1080, 1920);
}

TEST(SdlWindowTest, NoVideoDriverIsAReasonNotACrash) {
    ScopedEnvironment video("SDL_VIDEODRIVER", "no-such-driver");
    // Open hands the failure back as a result with a text in error; the caller checks Ok() before
    // touching data.
    const auto opened = SdlBackend::Open(SdlWindowOptions{});
    EXPECT_FALSE(opened.Ok());
    EXPECT_FALSE(opened.error.empty());
}

TEST(SdlWindowTest, NoDisplayIsNoWindowEvenThoughSdlCouldDrawIntoMemory) {
    // A console with a graphics device could open a real full-screen window here.
    if (fs::exists("/dev/dri")) GTEST_SKIP() << "this machine has a graphics device";
    // With the driver choice and both display variables removed, SDL is left to pick for itself
    // and finds no desktop to connect to. Open has to report that as an error, not accept a driver
    // that shows nothing.
    ScopedEnvironment video("SDL_VIDEODRIVER", nullptr);
    ScopedEnvironment x11("DISPLAY", nullptr);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    const auto opened = SdlBackend::Open(SdlWindowOptions{});
    EXPECT_FALSE(opened.Ok());
    EXPECT_NE(opened.error.find("no display"), std::string::npos) << opened.error;
}

TEST(SdlAudioTest, PlaysFilesThatExistAndReportsAMissingOneOnce) {
    const fs::path root = fs::temp_directory_path() / ("hg-sdl-audio-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "sounds");
    {
        // A tenth of a second of silence: 16-bit mono PCM at 8 kHz.
        constexpr uint32_t kSamples = 800;
        // The stream lives in its own block so that the file is flushed and closed before anything
        // reads it.
        std::ofstream wav(root / "sounds" / "blockBreak.wav", std::ios::binary);
        auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav << "RIFF";
        // The RIFF size counts all that follows it: 36 bytes of header and 800 x 2 = 1600 of
        // samples, 1636 in all. A changed sample count must reach both this field and the data
        // size below.
        u32(36 + kSamples * 2);
        wav << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        // Bytes a second: 8000 samples of 2 bytes each. The next two fields are the bytes in one
        // sample frame and the bits in one sample.
        u32(16000);
        u16(2);
        u16(16);
        wav << "data";
        u32(kSamples * 2);
        for (uint32_t i = 0; i < kSamples; ++i) u16(0);
    }
    std::ofstream(root / "sounds" / "backgroundMusic.ogg") << "";  // found, whatever it holds
    // The caller gives a name without an extension, and the lookup finds the file whether it is a
    // .wav or an .ogg. It only looks for the file, so the empty one is found too.
    EXPECT_EQ(SdlAudio::SoundFile(root, "blockBreak"), root / "sounds" / "blockBreak.wav");
    EXPECT_EQ(SdlAudio::SoundFile(root, "backgroundMusic"),
              root / "sounds" / "backgroundMusic.ogg");
    EXPECT_FALSE(SdlAudio::SoundFile(root, "clickSfx"));
    // The path leads to a file that does exist, so the refusal must come from the form of the name
    // and not from a failed lookup.
    EXPECT_FALSE(SdlAudio::SoundFile(root, "../sounds/blockBreak")) << "no way out of sounds/";

    const fs::path previousRoot = Assets::Root();
    Assets::SetRoot(root);
    ScopedEnvironment audio("SDL_AUDIODRIVER", "dummy");
    {
        // The block ends the speakers' life before the last checks: their destructor must take
        // them off as the audio backend, or Audio would be left with a dangling pointer.
        SdlAudio speakers;
        speakers.OpenDevice();
        ASSERT_TRUE(speakers.HasDevice());
        EXPECT_EQ(Audio::Backend(), &speakers);
        // Started after the device is open, so that the log holds just what the calls to
        // PlayEffect write.
        LogCapture log;
        Audio::PlayEffect("blockBreak", 1);
        // The streamed part runs only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        Audio::PlayEffect("clickSfx", 1);
        Audio::PlayEffect("clickSfx", 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("assets/sounds/clickSfx"), std::string::npos)
            << log.Lines()[0];
        Audio::StopMusic();
    }
    EXPECT_EQ(Audio::Backend(), nullptr);
    Assets::SetRoot(previousRoot);
    fs::remove_all(root);
}

// What the game prints about sound when it starts, read from the program itself: one line
// that it runs silent when no audio device opens, however the drivers beneath complain, and
// nothing when one does.
TEST(SdlAudioTest, NoAudioDeviceIsOneLineSayingTheGameRunsSilent) {
    // The process id keeps runs side by side out of each other's files; the three cases below
    // share the folder one after another.
    const fs::path dir =
        fs::temp_directory_path() / ("hg-silent-audio-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // An empty ALSA configuration has no default device: ALSA then writes its own errors.
    std::ofstream(dir / "alsa.conf") << "";
    // Silence is expected both for a driver SDL does not know and for a real one that finds no
    // device. The dummy driver opens, so there the program must print nothing about sound.
    const struct {
        const char* driver;
        bool silent;
    } cases[] = {{"no-such-driver", true}, {"alsa", true}, {"dummy", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        // The variables stand in front of the command, so they apply to the child alone and this
        // process's environment is left as it was. Paths are in single quotes in case they hold
        // spaces, and both output streams go into one file, which each case overwrites.
        const std::string command =
            std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=") + c.driver +
            " ALSA_CONFIG_PATH='" + (dir / "alsa.conf").string() +
            "' '" HG_HUEGATES_BIN "' --frames 2 --assets '" HG_TEST_ASSETS "' --prefs '" +
            (dir / "prefs.json").string() + "' >'" + (dir / "out").string() + "' 2>&1 </dev/null";
        // Removed before each run, so finding the file afterwards proves that this run saved it
        // and not the one before.
        fs::remove(dir / "prefs.json");
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The exit leaves an open device to the process's end; the store is saved first.
        EXPECT_TRUE(fs::exists(dir / "prefs.json"));
        std::ifstream in(dir / "out");
        std::vector<std::string> lines;
        // The game's own info lines (the host bridge logs each call) are not about sound;
        // anything else, such as a driver's complaint, is.
        for (std::string line; std::getline(in, line);) {
            // An info line that mentions audio is kept, so an extra message about sound fails the
            // test whatever its level.
            const bool gameInfo = line.starts_with("I ") && line.find("audio") == std::string::npos;
            if (line != "huegates: stopped after 2 frames" && !gameInfo) lines.push_back(line);
        }
        if (c.silent) {
            ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
            EXPECT_NE(lines[0].find("the game runs silent"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
        }
    }
    fs::remove_all(dir);
}

// The whole `screenshot` path: the huegates program, a script, the folder it names.
class ScreenshotCommandTest : public testing::Test {
  protected:
    void SetUp() override {
        // Tests may run side by side as separate processes: each has its own folder.
        dir = fs::temp_directory_path() /
              ("hg-screenshot-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "s.hgs") << "frames 2\ncall GameManager.LoadGame\nframes 2\n"
                                        "screenshot level1\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script with the extra options and returns the exit code, or -1 if the command did
    // not exit normally. What it wrote to the error stream replaces err, so a test reads the
    // message after the call; ordinary output is thrown away.
    int Run(const std::string& extra) {
        const std::string command = std::string("'") + HG_HUEGATES_BIN + "' script '" +
                                    (dir / "s.hgs").string() +
                                    "' --scene Game --assets '" HG_TEST_ASSETS "' " + extra +
                                    " >/dev/null 2>'" + (dir / "err").string() + "' </dev/null";
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "err");
        std::ostringstream text;
        text << in.rdbuf();
        err = text.str();
        // system returns a wait status and not the exit code itself, so the code has to be taken
        // out of it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string err;
};

TEST_F(ScreenshotCommandTest, WritesWhatTheWindowWouldShowAtTheReferenceSize) {
    // Neither "shots" nor "new" exists yet, so the program has to make both levels. The picture's
    // file name comes from the word after screenshot in the script.
    const fs::path shots = dir / "shots" / "new";  // made on the way
    ASSERT_EQ(Run("--screenshots '" + shots.string() + "'"), 0) << err;
    const Loaded<Picture> loaded = LoadPng(shots / "level1.png");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    const auto& picture = loaded.data;
    EXPECT_EQ(picture->width, 1080);
    EXPECT_EQ(picture->height, 1920);
    // The Game scene's camera background (#1B2433) in a corner, the board in the middle.
    EXPECT_TRUE(Near(picture->At(5, 5), {0x1B, 0x24, 0x33, 255}, 2)) << Show(picture->At(5, 5));
    EXPECT_FALSE(Near(picture->At(540, 960), {0x1B, 0x24, 0x33, 255}, 2));
}

TEST_F(ScreenshotCommandTest, WithoutTheFolderItFailsNamingTheOption) {
    // Exit code 1 is a script that failed while running, so the message names its line. The next
    // test expects 2, for an option refused before the script starts.
    EXPECT_EQ(Run(""), 1);
    EXPECT_NE(err.find("s.hgs:4:"), std::string::npos) << err;
    EXPECT_NE(err.find("--screenshots"), std::string::npos) << err;
}

TEST_F(ScreenshotCommandTest, AFileInPlaceOfTheFolderIsRefusedBeforeAnythingRuns) {
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(Run("--screenshots '" + (dir / "file").string() + "'"), 2);
    EXPECT_NE(err.find("not a folder"), std::string::npos) << err;
}

}  // namespace
}  // namespace hg
