#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"

namespace hg {

template <class T>
class FieldTable;

// How an image covers its rectangle.
enum class ImageType : int32_t {
    Simple = 0,  // the whole sprite stretched over the rectangle
    Sliced = 1,  // 9-slice: the sprite's border keeps its size, the middle stretches
    Filled = 2,  // only the share fillAmount of the sprite shows (progress bars)
};
std::string_view EnumName(ImageType value);

// Which way a filled image grows.
enum class FillMethod : int32_t {
    Horizontal = 0,
    Vertical = 1,
};
std::string_view EnumName(FillMethod value);

// One rectangle of an image as it is drawn: where it lies on the canvas and which part of the
// sprite it shows (0..1 of the sprite, from its bottom left).
struct ImageQuad {
    Rect canvas;
    Rect uv;
    constexpr bool operator==(const ImageQuad&) const = default;
};

// The pieces of one image: at most nine (a 9-slice), kept inline so that drawing an image
// every frame allocates nothing.
class ImageQuads final {
  public:
    static constexpr size_t kMost = 9;

    ImageQuads() = default;
    ImageQuads(std::initializer_list<ImageQuad> quads) {
        for (const ImageQuad& quad : quads) push_back(quad);
    }

    void push_back(const ImageQuad& quad) {
        if (count_ < kMost) quads_[count_++] = quad;
    }
    const ImageQuad* begin() const { return quads_.data(); }
    const ImageQuad* end() const { return quads_.data() + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const ImageQuad& operator[](size_t index) const { return quads_[index]; }

  private:
    std::array<ImageQuad, kMost> quads_{};
    size_t count_ = 0;
};

// A picture widget: a sprite, tinted by its colour, over its object's rectangle. Without a
// sprite it is a plain rectangle of its colour (a dimmed background, a bar's track).
//
// A raycast target stops the pointer: a press on it is the UI's (see UIPointerTarget), so a
// dialog's dimmed background keeps presses away from the board. Decorations drawn over the board
// turn raycastTarget off.
class Image final : public Component {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    ImageType type = ImageType::Simple;
    // Simple and filled images: the sprite keeps its proportions, fitted inside the
    // rectangle and centred in it.
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0: the fill grows from the left (horizontal) or the bottom (vertical); 1: from the
    // right or the top.
    int32_t fillOrigin = 0;
    float fillAmount = 1;
    // Sliced images: sprite pixels per canvas unit of the border, so one picture serves
    // thick and thin frames.
    float pixelsPerUnitMultiplier = 1;
    bool raycastTarget = true;

    static void Describe(FieldTable<Image>& fields);

    // The rectangles that draw this image inside `rect` (canvas units): one for a simple
    // image, up to nine for a sliced one, none for an empty fill.
    ImageQuads Quads(Rect rect) const;

  protected:
    // Pointer routing exists from the first raycast target on, so it can stop presses.
    void Awake() override;

  private:
    Rect FittedRect(Rect rect) const;
    ImageQuads SlicedQuads(Rect rect) const;
    ImageQuad FilledQuad(Rect rect) const;
};

}  // namespace hg
