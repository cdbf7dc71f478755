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

// The screen in pixels and the part of it that is safe from notches and rounded corners.
// A phone-shaped portrait screen until a backend says otherwise.
class Screen final {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static Rect safeArea() { return safeArea_; }

    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        safeArea_ = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    }
    static void SetSafeArea(Rect area) { safeArea_ = area; }

  private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline Rect safeArea_{0, 0, 1080, 1920};
};

}  // namespace hg
