/*
 * Sets up a gate and answers questions about it. Awake finds the Center child, from which the ends
 * of the opening are worked out; SetColor dresses the sprites from the colour catalogue, and
 * GetAbsorptionDirection turns the gate's rotation into the way out.
 */
#include "board/Gate.h"

#include "board/Catalogues.h"
#include "board/model/BoardGeometry.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {
namespace {

constexpr const char* kOpeningLayerName = "Gate";

}  // namespace

void Gate::Describe(FieldTable<Gate>& fields) {
    fields.Add("gateLength", &Gate::gateLength);
    fields.Add("colorId", &Gate::colorId);
    fields.Add("colorBlockRotate", &Gate::colorBlockRotate);
    fields.Add("mainSprite", &Gate::mainSprite);
    fields.Add("shadowSprite", &Gate::shadowSprite);
    fields.Add("showBoundaries", &Gate::showBoundaries);
    fields.Add("boundaryPointSize", &Gate::boundaryPointSize);
}

int Gate::OpeningLayer() {
    return LayerMask::NameToLayer(kOpeningLayerName);
}

int Gate::OpeningLayerMask() {
    const int layer = OpeningLayer();
    // An unknown layer is -1, and shifting by a negative count is undefined, so it becomes an
    // empty mask. Layer 3 gives 8.
    return layer < 0 ? 0 : 1 << layer;
}

void Gate::Awake() {
    centerPoint = transform().Find("Center");
    if (!centerPoint) {
        Log::Error("Gate " + gameObject().name() + " is missing Center object!");
        // ComputeBoundaries reads centerPoint, so without one the ends stay at (0, 0).
        return;
    }
    ComputeBoundaries();
}

// The ends of the opening, for drawing it while designing; no rule of play reads them.
void Gate::ComputeBoundaries() {
    const Vector2 c = centerPoint->position().xy();
    const float half = static_cast<float>(gateLength) * 0.5f;
    // Gates in the right and left walls open along y: length 3 centred on (2, 5) runs from (2,
    // 3.5) to (2, 6.5).
    if (colorBlockRotate == ColorBlockRotate::Rotate90 ||
        colorBlockRotate == ColorBlockRotate::Rotate270) {
        topBoundary = c + Vector2{0, half};
        bottomBoundary = c - Vector2{0, half};
    } else {
        leftBoundary = c - Vector2{half, 0};
        rightBoundary = c + Vector2{half, 0};
    }
}

void Gate::SetColor(const ColorConfigSO* colorConfig) {
    if (!colorConfig) return;
    const ColorConfigSO::ColorConfig* entry = colorConfig->GetConfigForColorId(colorId);
    // Without a catalogue or a matching entry the sprites keep the materials they have.
    if (!entry) return;
    if (mainSprite) mainSprite->material = entry->material;
    if (shadowSprite) shadowSprite->material = entry->shadowMaterial;
}

Vector2 Gate::GetAbsorptionDirection() const {
    // A rotation outside the four names no wall, so there is no way out through it.
    if (!IsKnownEnumValue(colorBlockRotate)) return {0, 0};
    return SideFacing(colorBlockRotate).outward;
}

}  // namespace hg
