#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace hg {

template <class T>
class FieldTable;

// How a renderer reacts to sprite masks.
enum class SpriteMaskInteraction : int32_t {
    None = 0,
    VisibleInsideMask = 1,
    VisibleOutsideMask = 2,
};
std::string_view EnumName(SpriteMaskInteraction value);

// Draws a sprite at its object's transform, tinted by its colour and its material's colour.
// Higher sortingOrder draws on top.
class SpriteRenderer final : public Component {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    std::shared_ptr<const Material> material;
    int32_t sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    bool flipX = false;
    bool flipY = false;

    static void Describe(FieldTable<SpriteRenderer>& fields);
};

}  // namespace hg
