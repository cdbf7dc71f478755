#pragma once

#include "platform/core/Math.h"

namespace hg {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// How much of each edge of the screen a notch, a camera hole, rounded corners or a home bar
// keep from the game, as fractions of the screen's width (left, right) and height (bottom,
// top). Fractions, so the same simulated phone keeps its shape when a window is resized.
struct ScreenInsets {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    constexpr bool operator==(const ScreenInsets&) const = default;
};

// The screen in pixels and the part of it that is safe from notches and rounded corners.
// A phone-shaped portrait screen until a backend says otherwise.
//
// A desktop has no notch, so the safe area is the whole screen, unless insets are simulated
// (`--notch`): then the safe area leaves them out on every screen size, and layouts that
// follow the safe area can be seen and tested without a phone.
class Screen final {
  public:
    // A notched phone held upright: a notch over the top 5.5 % (132 pixels of a 2400-pixel
    // screen) and a home bar over the bottom 2.5 %.
    static constexpr ScreenInsets kNotchedPhone{0, 0.025f, 0, 0.055f};

    static int width() { return width_; }
    static int height() { return height_; }
    static Rect safeArea() { return safeArea_; }

    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        safeArea_ = AreaInside(simulatedInsets_);
    }

    // Keeps the insets out of the safe area from now on, across size changes. Each inset is
    // clamped to 0..0.45, so some of the screen is always safe.
    static void SimulateInsets(ScreenInsets insets) {
        simulatedInsets_ = {ClampInset(insets.left), ClampInset(insets.bottom),
                            ClampInset(insets.right), ClampInset(insets.top)};
        safeArea_ = AreaInside(simulatedInsets_);
    }
    static ScreenInsets simulatedInsets() { return simulatedInsets_; }

  private:
    static float ClampInset(float inset) { return inset > 0 ? (inset < 0.45f ? inset : 0.45f) : 0; }
    static Rect AreaInside(ScreenInsets insets) {
        const float w = static_cast<float>(width_);
        const float h = static_cast<float>(height_);
        return {insets.left * w, insets.bottom * h, (1 - insets.left - insets.right) * w,
                (1 - insets.bottom - insets.top) * h};
    }

    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline ScreenInsets simulatedInsets_{};
    static inline Rect safeArea_{0, 0, 1080, 1920};
};

}  // namespace hg
