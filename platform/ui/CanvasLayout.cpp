#include "platform/ui/CanvasLayout.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hg {
namespace {

// The rectangle `rect` takes inside `parent`: the pivot goes to the anchor point (the point
// between the anchors that the pivot picks, when they are apart) moved by anchoredPosition;
// the size is the span between the anchors plus sizeDelta.
Rect PlaceInside(const RectTransform& rect, Rect parent) {
    const float spanX = (rect.anchorMax.x - rect.anchorMin.x) * parent.width;
    const float spanY = (rect.anchorMax.y - rect.anchorMin.y) * parent.height;
    const float width = spanX + rect.sizeDelta.x;
    const float height = spanY + rect.sizeDelta.y;
    const float anchorX = parent.x + rect.anchorMin.x * parent.width + rect.pivot.x * spanX;
    const float anchorY = parent.y + rect.anchorMin.y * parent.height + rect.pivot.y * spanY;
    return {anchorX + rect.anchoredPosition.x - rect.pivot.x * width,
            anchorY + rect.anchoredPosition.y - rect.pivot.y * height, width, height};
}

// A scaled widget (a dialog popping in or out) shrinks or grows about its pivot, its children
// with it.
Rect ScaleAboutPivot(Rect placed, const RectTransform& rect, Vector3 scale) {
    if (scale.x == 1 && scale.y == 1) return placed;
    const float pivotX = placed.x + rect.pivot.x * placed.width;
    const float pivotY = placed.y + rect.pivot.y * placed.height;
    const float width = placed.width * scale.x;
    const float height = placed.height * scale.y;
    return {pivotX - rect.pivot.x * width, pivotY - rect.pivot.y * height, width, height};
}

}  // namespace

Rect CanvasLayout::RectOf(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    return RectWithin(object, parent ? RectOf(parent->gameObject()) : Rect{0, 0, kWidth, kHeight});
}

Rect CanvasLayout::RectWithin(const GameObject& object, Rect outer) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) return outer;
    return ScaleAboutPivot(PlaceInside(*rect, outer), *rect, object.transform().localScale);
}

float CanvasLayout::AlphaOf(const GameObject& object) {
    float alpha = 1;
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        alpha *= OwnAlpha(at->gameObject());
    }
    return alpha;
}

float CanvasLayout::OwnAlpha(const GameObject& object) {
    float alpha = 1;
    // Read in place: this runs for every widget drawn, every frame.
    for (const auto& component : object.components()) {
        const CanvasGroup* group = detail::ComponentAs<CanvasGroup>(component.get());
        // A switched-off group has no say, as with every other component.
        if (group && group->enabled()) alpha *= math::Clamp01(group->alpha);
    }
    return alpha;
}

Vector2 CanvasLayout::ScreenToCanvas(Vector2 screen) {
    return {screen.x * kWidth / static_cast<float>(Screen::width()),
            screen.y * kHeight / static_cast<float>(Screen::height())};
}

Vector2 CanvasLayout::CanvasToScreen(Vector2 canvas) {
    return {canvas.x * static_cast<float>(Screen::width()) / kWidth,
            canvas.y * static_cast<float>(Screen::height()) / kHeight};
}

}  // namespace hg
