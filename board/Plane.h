#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class SpriteRenderer;

// A floor cell: the places a released block snaps to.
class Plane final : public Component {
  public:
    Ref<SpriteRenderer> spriteRenderer;
    Color originalColor{};
    Color highlightColor{1, 0.92156863f, 0.015686275f, 1};
    float highlightScale = 1.1f;
    Vector3 originalScale{1, 1, 1};
    Vector2Int gridIndex{};

    static void Describe(FieldTable<Plane>& fields);

    void ShowHighlight();
    void HideHighlight();
    void SetColor(Color color);
    // The sprite's colour, or opaque white without a sprite.
    Color GetColor() const;

  protected:
    void Awake() override;
};

}  // namespace hg
