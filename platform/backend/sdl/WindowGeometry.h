#pragma once

#include "platform/core/Math.h"

// Where the desktop window stands and where the game's canvas sits inside it, as plain
// arithmetic on pixel rectangles, so it can be checked without a display.

namespace hg {

// A rectangle in whole pixels, origin at the top left (the desktop's and SDL's convention).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// The window manager's frame around the window's contents.
struct FrameBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The share of the display's usable area the window may take when it opens.
inline constexpr double kLargestShareOfDisplay = 0.9;
// Small enough for any desktop, large enough that the board stays readable.
inline constexpr int kSmallestWindowWidth = 180;
inline constexpr int kSmallestWindowHeight = 320;

// The window's contents when it opens: `wanted` (width and height of the canvas' shape)
// shrunk, keeping that shape, until the window with its frame takes at most 90% of the usable
// area of the display (the screen less task bars and docks), then centred in that area with
// its frame, so the title bar and the bottom of the game are both on screen.
PixelRect InitialWindowRect(PixelRect usable, int wantedWidth, int wantedHeight,
                            FrameBorders borders = {});

// The letterbox: the largest rectangle of the canvas' shape that fits in an output of this
// many pixels, centred. The bars beside or above and below it show no game.
PixelRect CanvasViewport(int outputWidth, int outputHeight);

// A pointer position in output pixels (origin top left) as the game sees it: screen pixels of
// the viewport, origin bottom left. `onCanvas` is false for a point in the bars; `screen` is
// then the nearest point of the canvas's edge, so a drag that leaves the canvas still ends.
struct CanvasPoint {
    Vector2 screen;
    bool onCanvas = false;
};
CanvasPoint ToCanvas(const PixelRect& viewport, Vector2 output);

}  // namespace hg
