#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Screen.h"

namespace hg {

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

    // The same, given the rectangle of its parent (or the whole canvas for a root): for a walk
    // down the hierarchy, which knows it already.
    static Rect RectWithin(const GameObject& object, Rect outer);

    // The opacity the canvas groups of the object and its ancestors give it together.
    static float AlphaOf(const GameObject& object);
    // The opacity its own canvas groups give it.
    static float OwnAlpha(const GameObject& object);

    // Screen pixels (origin bottom left) to canvas units and back: the canvas is stretched
    // over the whole screen.
    static Vector2 ScreenToCanvas(Vector2 screen);
    static Vector2 CanvasToScreen(Vector2 canvas);

    // Every active object in the order the UI is drawn: roots in creation order, each object
    // before its children, children in sibling order. So what comes later is on top, and the
    // pointer hits what the player sees. The walk reads the hierarchy in place, without a list
    // made for it (it runs every frame), so `visit` must not add, remove or move objects.
    template <typename Visit>
    static void VisitInDrawOrder(Visit&& visit);

  private:
    template <typename Visit>
    static void VisitSubtree(GameObject& object, Visit& visit);
};

template <typename Visit>
void CanvasLayout::VisitInDrawOrder(Visit&& visit) {
    for (const auto& object : Engine::Get().Objects()) {
        if (!object->transform().parent()) VisitSubtree(*object, visit);
    }
}

template <typename Visit>
void CanvasLayout::VisitSubtree(GameObject& object, Visit& visit) {
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    visit(object);
    for (Transform* child : object.transform().children()) VisitSubtree(child->gameObject(), visit);
}

}  // namespace hg
