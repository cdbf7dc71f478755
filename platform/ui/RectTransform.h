#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

// The rectangle of a UI widget inside its parent rectangle. The anchors are fractions of the
// parent (0,0 its bottom left, 1,1 its top right); anchoredPosition is the offset of the pivot
// from the anchor point, sizeDelta what the rectangle adds to the span between the anchors,
// and the pivot the point of the rectangle (as fractions of its size) that is placed there.
// Plain data for now: layout and drawing read it.
class RectTransform final : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
};

}  // namespace hg
