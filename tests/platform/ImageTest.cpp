/*
 * Checks how an Image turns a rectangle into quads, each pairing a canvas rectangle with the part
 * of the sprite it shows, and how sprites and scenes load the settings behind that. The drawing
 * tests set fields on one shared Image, then call Quads, which follows the fields as they stand at
 * that call. The loading tests go through Resources and LoadScene, reading from whichever folder
 * the Assets root points at. Engine, asset root and resource cache are shared by the whole
 * process, so the fixture sets them up before a test and clears engine and cache after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"

namespace hg {
namespace {

// A 40 x 20 sprite with a 9-slice border of 10 left, 4 bottom, 6 right and 8 top pixels.
std::shared_ptr<Sprite> Frame() {
    auto sprite = std::make_shared<Sprite>();
    sprite->file = "sprites/frame.png";
    sprite->pixelSize = {40, 20};
    sprite->border = {10, 4, 6, 8};
    return sprite;
}

class ImageTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().ResetForTest();
        Assets::SetRoot(HG_TEST_DATA "/assets");
        // The Image is created after the reset, which would otherwise clear the object it sits on.
        image = GameObject::Create("Image")->AddComponent<Image>();
    }
    void TearDown() override {
        Engine::Get().ResetForTest();
        Resources::Clear();
    }
    // Set afresh by SetUp for each test. Its object lives in the engine, so the pointer must not
    // be used after a reset.
    Image* image = nullptr;
};

// Compares each component within 1e-4, because scaled borders and uv fractions need not come out
// as exact floats. The text names the failing case.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-4f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-4f) << what;
}

TEST_F(ImageTest, SimpleImageCoversItsRectangleOrFitsInsideItKeepingItsShape) {
    image->sprite = Frame();
    const Rect rect{100, 200, 300, 300};
    const ImageQuads quads = image->Quads(rect);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0], (ImageQuad{rect, {0, 0, 1, 1}}));

    image->preserveAspect = true;  // 2:1 inside a square: full width, centred vertically
    // 300 wide at 2:1 gives a height of 150, and the spare 150 is split evenly, so y is 200 + 75 =
    // 275.
    ExpectRect(image->Quads(rect)[0].canvas, {100, 275, 300, 150}, "fitted");
    image->sprite = nullptr;  // a plain rectangle has no shape to keep
    ExpectRect(image->Quads(rect)[0].canvas, rect, "no sprite");
    EXPECT_TRUE(image->Quads({0, 0, 0, 50}).empty()) << "an empty rectangle draws nothing";
}

TEST_F(ImageTest, SlicedImageKeepsItsBorderAndStretchesItsMiddle) {
    image->sprite = Frame();
    image->type = ImageType::Sliced;
    const ImageQuads quads = image->Quads({0, 0, 200, 100});
    // Quads run row by row from the bottom left, so index 4 is the middle and index 8 the top
    // right.
    ASSERT_EQ(quads.size(), 9u);
    // Bottom left corner, the stretched middle and the top right corner, canvas and sprite.
    EXPECT_EQ(quads[0], (ImageQuad{{0, 0, 10, 4}, {0, 0, 0.25f, 0.2f}}));
    // What the borders leave over: 200 - 10 - 6 = 184 wide and 100 - 4 - 8 = 88 high.
    ExpectRect(quads[4].canvas, {10, 4, 184, 88}, "middle");
    // Borders as shares of the 40 x 20 sprite: left 10/40 = 0.25, right 6/40 = 0.15, bottom 4/20 =
    // 0.2, top 8/20 = 0.4. The middle gets the remaining 0.6 by 0.4.
    ExpectRect(quads[4].uv, {0.25f, 0.2f, 0.6f, 0.4f}, "middle uv");
    ExpectRect(quads[8].canvas, {194, 92, 6, 8}, "top right");
    ExpectRect(quads[8].uv, {0.85f, 0.6f, 0.15f, 0.4f}, "top right uv");

    // Two sprite pixels per canvas unit: the border draws at half its size.
    image->pixelsPerUnitMultiplier = 2;
    ExpectRect(image->Quads({0, 0, 200, 100})[0].canvas, {0, 0, 5, 2}, "thin border");
}

TEST_F(ImageTest, SlicedImageSmallerThanItsBorderShrinksBothEdgesAlike) {
    image->sprite = Frame();
    image->type = ImageType::Sliced;
    // 8 units wide for 10 + 6 of border: both edges at half size, no middle column.
    const ImageQuads quads = image->Quads({0, 0, 8, 100});
    // Two columns by three rows. The scale is 8 / 16 = 0.5, so the edges become 5 and 3 wide. Each
    // axis shrinks on its own: the height of 100 has room for 4 + 8, so the bottom row stays 4
    // high.
    ASSERT_EQ(quads.size(), 6u);
    ExpectRect(quads[0].canvas, {0, 0, 5, 4}, "left");
    ExpectRect(quads[1].canvas, {5, 0, 3, 4}, "right");

    // This sprite names only its file and size, so its border stays at the default while the type
    // is still Sliced.
    image->sprite = std::make_shared<Sprite>(Sprite{"sprites/plain.png", {40, 20}});
    EXPECT_EQ(image->Quads({0, 0, 8, 100}).size(), 1u) << "no border: one stretched picture";
}

TEST_F(ImageTest, FilledImageShowsItsShareFromTheChosenEnd) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect canvas;
        Rect uv;
    };
    // Origin 0 fills from the left or bottom, 1 from the right or top. The uv is cut by the same
    // share as the canvas, so the picture is cropped and not squeezed: a quarter from the right
    // starts at x 150 of 200 and u 0.75.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, 0, 0.5f, {0, 0, 200, 50}, {0, 0, 1, 0.5f}},
        {FillMethod::Vertical, 1, 0.5f, {0, 50, 200, 50}, {0, 0.5f, 1, 0.5f}},
        {FillMethod::Horizontal, 0, 3.0f, {0, 0, 200, 100}, {0, 0, 1, 1}},  // held at full
    };
    image->type = ImageType::Filled;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        const ImageQuads quads = image->Quads({0, 0, 200, 100});
        ASSERT_EQ(quads.size(), 1u);
        const std::string what = std::string(EnumName(c.method)) + " from " +
                                 std::to_string(c.origin) + " at " + std::to_string(c.amount);
        ExpectRect(quads[0].canvas, c.canvas, what);
        ExpectRect(quads[0].uv, c.uv, what);
    }
    // NaN is listed because it fails every ordered comparison, so a plain "at or below zero" test
    // would let it through.
    for (float nothing : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        image->fillAmount = nothing;
        EXPECT_TRUE(image->Quads({0, 0, 200, 100}).empty()) << nothing;
    }
}

TEST_F(ImageTest, SpriteBorderLoadsFromItsSettingsAndOneThatDoesNotFitIsRefused) {
    const auto frame = Resources::Load<Sprite>("sprites/frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->border.left, 10);
    EXPECT_EQ(frame->border.bottom, 4);
    EXPECT_EQ(frame->border.right, 6);
    EXPECT_EQ(frame->border.top, 8);

    // TryLoad hands the failure back as text, so the test can check the reason as well as the
    // refusal.
    const auto overlapping = Resources::TryLoad<Sprite>("sprites/overlapping_frame");
    EXPECT_FALSE(overlapping.Ok());
    EXPECT_NE(overlapping.error.find("left + right is wider than the image (40 pixels)"),
              std::string::npos)
        << overlapping.error;
}

TEST_F(ImageTest, OnlySettingsThatWereReadGiveTheSpriteItsScale) {
    const auto frame = Resources::Load<Sprite>("sprites/frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->hasSettings);
    const auto block = Resources::Load<Sprite>("sprites/block");
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->hasSettings) << "no block.json beside it";

    // Settings that are there but cannot be read are an error, not an image without settings.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "hg-image-unreadable-settings";
    // A folder left by an interrupted run would make copy_file fail, since by default it does not
    // overwrite.
    std::filesystem::remove_all(folder);
    // A directory takes the name of the settings file: the path exists, yet it cannot be read as a
    // file. The same call creates the sprites folder that the copy below needs.
    std::filesystem::create_directories(folder / "sprites" / "frame.json");
    std::filesystem::copy_file(HG_TEST_DATA "/assets/sprites/frame.png",
                               folder / "sprites" / "frame.png");
    Assets::SetRoot(folder);
    // The same sprite name was loaded above from the other root, so the cache is emptied to force
    // a fresh read.
    Resources::Clear();
    const auto unreadable = Resources::TryLoad<Sprite>("sprites/frame");
    // Removed before the checks, so the folder goes even when they fail; the result already holds
    // its error text.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(unreadable.Ok());
    EXPECT_NE(unreadable.error.find("sprites/frame.json: cannot be read"), std::string::npos)
        << unreadable.error;
}

TEST_F(ImageTest, SceneSetsEveryDesignerFieldOfImagesAndAnimations) {
    // LoadScene returns an error text on failure, so nullopt means the scene loaded.
    ASSERT_EQ(LoadScene("Widgets"), std::nullopt);
    GameObject* card = Engine::Get().FindObject("Card");
    ASSERT_NE(card, nullptr);
    const Image* frame = card->GetComponent<Image>();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->sprite, nullptr);
    EXPECT_EQ(frame->sprite->border.left, 10);
    EXPECT_EQ(frame->type, ImageType::Sliced);
    EXPECT_EQ(frame->pixelsPerUnitMultiplier, 0.5f);
    EXPECT_FALSE(frame->raycastTarget);
    EXPECT_EQ(frame->color, (Color{1, 0.8f, 0, 1}));

    const Image* bar = card->FindChild("Bar")->GetComponent<Image>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->type, ImageType::Filled);
    EXPECT_EQ(bar->fillMethod, FillMethod::Vertical);
    EXPECT_EQ(bar->fillOrigin, 1);
    EXPECT_EQ(bar->fillAmount, 0.25f);
    EXPECT_TRUE(bar->preserveAspect);
    EXPECT_TRUE(bar->raycastTarget) << "images stop the pointer unless told not to";

    const Animation* animation = card->GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->playAutomatically);
    EXPECT_EQ(animation->clip.length, 2);
    EXPECT_EQ(animation->clip.wrapMode, AnimationWrap::PingPong);
    ASSERT_EQ(animation->clip.curves.size(), 1u);
    EXPECT_EQ(animation->clip.curves[0].path, "Bar");
    EXPECT_EQ(animation->clip.curves[0].property, AnimatedProperty::FillAmount);
    ASSERT_EQ(animation->clip.curves[0].keys.size(), 2u);
    // A fill amount is a single number, carried in the x of the key's value.
    EXPECT_EQ(animation->clip.curves[0].keys[1].value.x, 1);
}

}  // namespace
}  // namespace hg
