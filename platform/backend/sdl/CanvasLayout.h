#pragma once

#include "platform/core/Math.h"
#include "platform/render/Screen.h"

namespace hg {

class GameObject;

// Where UI widgets stand. Screen objects are measured in canvas units on a 1080 x 1920
// reference canvas, origin at its bottom left, and the canvas fills the window, so the same
// layout reads the same on every screen size.
class CanvasLayout final {
  public:
    static constexpr float kWidth = 1080;
    static constexpr float kHeight = 1920;

    // The rectangle of the object in canvas units. A RectTransform places the object inside
    // the rectangle of its nearest ancestor that has one (the whole canvas for a panel); an
    // object without one takes its parent's rectangle.
    static Rect RectOf(const GameObject& object);

    // The opacity the canvas groups of the object and its ancestors give it together.
    static float AlphaOf(const GameObject& object);
};

}  // namespace hg
