/*
 * Gives the mask modes their text names and registers the renderer's serialized fields by name; no
 * drawing happens here.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/assets/FieldTable.h"

namespace hg {

std::string_view EnumName(SpriteMaskInteraction value) {
    switch (value) {
        case SpriteMaskInteraction::None:
            return "None";
        case SpriteMaskInteraction::VisibleInsideMask:
            return "VisibleInsideMask";
        case SpriteMaskInteraction::VisibleOutsideMask:
            return "VisibleOutsideMask";
    }
    // Reached only by a number cast to the enum that matches no enumerator, such as 7. With no
    // default case in the switch, compilers can warn about an enumerator left out.
    return "?";
}

void SpriteRenderer::Describe(FieldTable<SpriteRenderer>& fields) {
    fields.Add("sprite", &SpriteRenderer::sprite);
    fields.Add("color", &SpriteRenderer::color);
    fields.Add("material", &SpriteRenderer::material);
    fields.Add("sortingOrder", &SpriteRenderer::sortingOrder);
    fields.Add("maskInteraction", &SpriteRenderer::maskInteraction);
    fields.Add("flipX", &SpriteRenderer::flipX);
    fields.Add("flipY", &SpriteRenderer::flipY);
}

}  // namespace hg
