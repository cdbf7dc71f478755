#include <gtest/gtest.h>

#include <ostream>

#include "platform/backend/sdl/WindowGeometry.h"

namespace hg {

void PrintTo(const PixelRect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
}

namespace {

// The window as it opens: within 90% of the usable area with its frame, at 9:16, centred.
TEST(WindowGeometry, TheWindowOpensWithinTheDisplay) {
    const struct {
        const char* display;
        PixelRect usable;
        FrameBorders borders;
        PixelRect window;
    } cases[] = {
        // 691 = 90% of 768; the old 960-high window opened at y = -96 here.
        {"1366 x 768", {0, 0, 1366, 768}, {}, {488, 38, 389, 691}},
        {"1366 x 768 with a 37 px title bar",
         {0, 0, 1366, 768},
         {37, 0, 0, 0},
         {499, 75, 368, 654}},
        {"1920 x 1080 less a 32 px top bar", {0, 32, 1920, 1048}, {}, {695, 84, 530, 943}},
        {"2560 x 1440: the wanted size fits", {0, 0, 2560, 1440}, {}, {1010, 240, 540, 960}},
        {"a second display to the right", {1920, 0, 1366, 768}, {}, {2408, 38, 389, 691}},
        {"a narrow portrait display", {0, 0, 400, 2000}, {}, {20, 680, 360, 640}},
        {"too small for the smallest window", {0, 0, 200, 200}, {}, {10, -60, 180, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const PixelRect window = InitialWindowRect(c.usable, 540, 960, c.borders);
        EXPECT_EQ(window, c.window);
        if (c.usable.height >= 400) {
            EXPECT_GE(window.y - c.borders.top, c.usable.y) << "the title bar is on screen";
            EXPECT_LE(window.y + window.height + c.borders.bottom, c.usable.y + c.usable.height)
                << "so is the bottom of the game";
        }
    }
}

// The whole canvas shows in any window shape, as large as fits, centred between bars.
TEST(WindowGeometry, TheCanvasIsLetterboxedInAnyWindowShape) {
    const struct {
        int width;
        int height;
        PixelRect viewport;
    } cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},  // the canvas' own shape fills the window
        {540, 960, {0, 0, 540, 960}},
        {400, 990, {0, 139, 400, 711}},   // narrower than 9:16: bars above and below
        {1366, 768, {467, 0, 432, 768}},  // wider: bars at the sides
        {777, 777, {170, 0, 437, 777}},
        {1, 1, {0, 0, 1, 1}},  // a window squeezed to nothing still has a pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const PixelRect viewport = CanvasViewport(c.width, c.height);
        EXPECT_EQ(viewport, c.viewport);
        EXPECT_LE(viewport.x + viewport.width, c.width);
        EXPECT_LE(viewport.y + viewport.height, c.height);
    }
}

// The pointer goes through the letterbox: window pixels from the top left become screen
// pixels of the canvas from its bottom left; the bars are off the canvas.
TEST(WindowGeometry, ThePointerMapsThroughTheLetterbox) {
    const PixelRect viewport{0, 139, 400, 711};  // a 400 x 990 window
    const struct {
        const char* where;
        Vector2 output;
        Vector2 screen;
        bool onCanvas;
    } cases[] = {
        {"the canvas' top left", {0, 139}, {0, 711}, true},
        {"its middle", {200, 494.5f}, {200, 355.5f}, true},
        {"its bottom right", {400, 850}, {400, 0}, true},
        {"the bar above", {120, 20}, {120, 711}, false},
        {"the bar below", {380, 980}, {380, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const CanvasPoint point = ToCanvas(viewport, c.output);
        EXPECT_EQ(point.onCanvas, c.onCanvas);
        EXPECT_FLOAT_EQ(point.screen.x, c.screen.x);
        EXPECT_FLOAT_EQ(point.screen.y, c.screen.y);
    }
}

}  // namespace
}  // namespace hg
