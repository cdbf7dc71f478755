/*
 * Shows and removes a floor cell's highlight by changing its sprite colour and its scale. Awake
 * records the normal look that HideHighlight later restores, so it has to run before either
 * highlight method.
 */
#include "board/Plane.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {

void Plane::Describe(FieldTable<Plane>& fields) {
    fields.Add("spriteRenderer", &Plane::spriteRenderer);
    fields.Add("originalColor", &Plane::originalColor);
    fields.Add("highlightColor", &Plane::highlightColor);
    fields.Add("highlightScale", &Plane::highlightScale);
    fields.Add("originalScale", &Plane::originalScale);
    fields.Add("gridIndex", &Plane::gridIndex);
}

void Plane::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (spriteRenderer) originalColor = spriteRenderer->color;
    originalScale = transform().localScale;
}

void Plane::ShowHighlight() {
    if (spriteRenderer) spriteRenderer->color = highlightColor;
    // Scaled from the recorded size, so repeated calls do not add up: 2 becomes 2.2 each time.
    transform().localScale = originalScale * highlightScale;
}

void Plane::HideHighlight() {
    if (spriteRenderer) spriteRenderer->color = originalColor;
    transform().localScale = originalScale;
}

void Plane::SetColor(Color color) {
    // Leaves originalColor alone, so a later HideHighlight goes back to the colour seen in Awake.
    if (spriteRenderer) spriteRenderer->color = color;
}

Color Plane::GetColor() const {
    return spriteRenderer ? spriteRenderer->color : Color::White();
}

}  // namespace hg
