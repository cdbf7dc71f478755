#pragma once

#include <cstdint>

#include "board/model/BoardData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class ColorConfigSO;
class SpriteRenderer;
class Transform;

// A coloured exit in the board's wall. It is passive: it carries its colour, the wall side it
// sits in, its centre and the colliders a block's rays must hit, and it tells the exit in which
// direction a block leaves through it.
class Gate final : public Component {
  public:
    int32_t gateLength = 1;
    int32_t colorId = 0;
    ColorBlockRotate colorBlockRotate = ColorBlockRotate::None;
    Ref<SpriteRenderer> mainSprite;
    Ref<SpriteRenderer> shadowSprite;
    Ref<Transform> centerPoint;
    // Ends of the opening, for debug drawing of the opening.
    Vector2 leftBoundary{};
    Vector2 rightBoundary{};
    Vector2 topBoundary{};
    Vector2 bottomBoundary{};
    bool showBoundaries = true;
    float boundaryPointSize = 0.2f;

    static void Describe(FieldTable<Gate>& fields);

    // The physics layer the openings' colliders sit on, found by its name ("Gate") in the
    // physics settings; -1 (and a mask of 0) before they are loaded.
    static int OpeningLayer();
    static int OpeningLayerMask();

    void SetColor(const ColorConfigSO* colorConfig);
    // None: down, Rotate90: right, Rotate180: up, Rotate270: left, anything else: (0, 0).
    Vector2 GetAbsorptionDirection() const;

  protected:
    void Awake() override;

  private:
    void ComputeBoundaries();
};

}  // namespace hg
