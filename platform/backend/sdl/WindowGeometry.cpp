#include "platform/backend/sdl/WindowGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CanvasLayout.h"

namespace hg {
namespace {

// The width of the canvas' shape at this height, to the nearest pixel. The game is laid out
// for the portrait canvas and shows all of it in any window.
int WidthForHeight(int height) {
    return static_cast<int>(
        std::lround(static_cast<double>(height) * CanvasLayout::kWidth / CanvasLayout::kHeight));
}

int HeightForWidth(int width) {
    return static_cast<int>(
        std::lround(static_cast<double>(width) * CanvasLayout::kHeight / CanvasLayout::kWidth));
}

// The largest size of the canvas' shape within `width` x `height`, never below one pixel.
void FitCanvasShape(int width, int height, int& outWidth, int& outHeight) {
    outHeight = std::max(1, height);
    outWidth = WidthForHeight(outHeight);
    if (outWidth > width) {
        outWidth = std::max(1, width);
        outHeight = std::min(outHeight, HeightForWidth(outWidth));
    }
    outWidth = std::max(1, outWidth);
}

}  // namespace

PixelRect InitialWindowRect(PixelRect usable, int wantedWidth, int wantedHeight,
                            FrameBorders borders) {
    const int frameWidth = borders.left + borders.right;
    const int frameHeight = borders.top + borders.bottom;
    const auto share = [](int length) {
        return static_cast<int>(std::floor(length * kLargestShareOfDisplay));
    };
    const int roomWidth = std::min(wantedWidth, share(usable.width) - frameWidth);
    const int roomHeight = std::min(wantedHeight, share(usable.height) - frameHeight);
    PixelRect window;
    FitCanvasShape(roomWidth, roomHeight, window.width, window.height);
    // A display too small for the smallest window gets the smallest window all the same.
    if (window.width < kSmallestWindowWidth || window.height < kSmallestWindowHeight) {
        window.width = kSmallestWindowWidth;
        window.height = kSmallestWindowHeight;
    }
    window.x = usable.x + (usable.width - (window.width + frameWidth)) / 2 + borders.left;
    window.y = usable.y + (usable.height - (window.height + frameHeight)) / 2 + borders.top;
    return window;
}

PixelRect CanvasViewport(int outputWidth, int outputHeight) {
    PixelRect viewport;
    FitCanvasShape(outputWidth, outputHeight, viewport.width, viewport.height);
    viewport.x = std::max(0, (outputWidth - viewport.width) / 2);
    viewport.y = std::max(0, (outputHeight - viewport.height) / 2);
    return viewport;
}

CanvasPoint ToCanvas(const PixelRect& viewport, Vector2 output) {
    const float width = static_cast<float>(viewport.width);
    const float height = static_cast<float>(viewport.height);
    const float x = output.x - static_cast<float>(viewport.x);
    const float y = height - (output.y - static_cast<float>(viewport.y));
    CanvasPoint point;
    point.onCanvas = x >= 0 && x <= width && y >= 0 && y <= height;
    point.screen = {std::clamp(x, 0.0f, width), std::clamp(y, 0.0f, height)};
    return point;
}

}  // namespace hg
