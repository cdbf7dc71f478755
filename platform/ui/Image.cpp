/*
 * Turns an image's fields and its rectangle into pairs of canvas and sprite rectangles to draw.
 * Quads picks the path by type: simple and filled images go through FittedRect first, while sliced
 * ones are cut into a three by three grid. The geometry is worked out from the public fields on
 * each call and nothing is kept, so a changed field counts from the next call.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>

#include "platform/assets/FieldTable.h"
#include "platform/ui/UIPointerTarget.h"

namespace hg {
namespace {

constexpr Rect kWholeSprite{0, 0, 1, 1};

// Two edges that do not fit a span are shrunk together, keeping their proportion, so a frame
// smaller than its picture's border still shows both sides.
void FitEdges(float span, float& first, float& second) {
    const float both = first + second;
    // The second test also keeps the division below from a zero sum. With a span of 60, edges of
    // 50 and 30 scale by 0.75 to 37.5 and 22.5.
    if (both <= span || both <= 0) return;
    const float scale = std::max(span, 0.0f) / both;
    first *= scale;
    second *= scale;
}

// The share of a filled image that shows; a fill that is not a number shows nothing.
float FillShare(float fillAmount) {
    return fillAmount > 0 ? std::min(fillAmount, 1.0f) : 0;
}

}  // namespace

std::string_view EnumName(ImageType value) {
    switch (value) {
        case ImageType::Simple:
            return "Simple";
        case ImageType::Sliced:
            return "Sliced";
        case ImageType::Filled:
            return "Filled";
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return "?";
}

std::string_view EnumName(FillMethod value) {
    switch (value) {
        case FillMethod::Horizontal:
            return "Horizontal";
        case FillMethod::Vertical:
            return "Vertical";
    }
    return "?";
}

void Image::Describe(FieldTable<Image>& fields) {
    fields.Add("sprite", &Image::sprite);
    fields.Add("color", &Image::color);
    fields.Add("type", &Image::type);
    fields.Add("preserveAspect", &Image::preserveAspect);
    fields.Add("fillMethod", &Image::fillMethod);
    fields.Add("fillOrigin", &Image::fillOrigin);
    fields.Add("fillAmount", &Image::fillAmount);
    fields.Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    fields.Add("raycastTarget", &Image::raycastTarget);
}

void Image::Awake() {
    UIPointer::Get();
}

ImageQuads Image::Quads(Rect rect) const {
    if (rect.width <= 0 || rect.height <= 0) return {};
    switch (type) {
        case ImageType::Sliced:
            return SlicedQuads(rect);
        case ImageType::Filled:
            if (FillShare(fillAmount) <= 0) return {};
            // The fill is a share of the fitted picture, not of the whole rectangle, so the aspect
            // has to be applied first.
            return {FilledQuad(FittedRect(rect))};
        case ImageType::Simple:
            break;
    }
    // A type outside the enum also ends here and is drawn as a simple image.
    return {{FittedRect(rect), kWholeSprite}};
}

Rect Image::FittedRect(Rect rect) const {
    if (!preserveAspect || !sprite || !sprite->HasImage()) return rect;
    const float aspect =
        static_cast<float>(sprite->pixelSize.x) / static_cast<float>(sprite->pixelSize.y);
    // The side that runs out first sets the size: a 200 x 100 sprite in a 300 x 300 rectangle gets
    // width min(300, 600) = 300 and height 150, with 75 left free above and below.
    const float width = std::min(rect.width, rect.height * aspect);
    const float height = width / aspect;
    return {rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height};
}

ImageQuads Image::SlicedQuads(Rect rect) const {
    if (!sprite || !sprite->HasImage() || sprite->border.IsEmpty()) {
        return {{rect, kWholeSprite}};
    }
    const SpriteBorder& border = sprite->border;
    const Vector2 pixels{static_cast<float>(sprite->pixelSize.x),
                         static_cast<float>(sprite->pixelSize.y)};
    // A multiplier of 0 or less would make the border endless; such a value means 1.
    const float perUnit = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
    float left = border.left / perUnit;
    float right = border.right / perUnit;
    float bottom = border.bottom / perUnit;
    float top = border.top / perUnit;
    FitEdges(rect.width, left, right);
    FitEdges(rect.height, bottom, top);
    const std::array<float, 4> xs{rect.x, rect.x + left, rect.x + rect.width - right,
                                  rect.x + rect.width};
    const std::array<float, 4> ys{rect.y, rect.y + bottom, rect.y + rect.height - top,
                                  rect.y + rect.height};
    // Taken from the full border, not from the fitted edges, so a shrunken corner still shows its
    // whole piece of the sprite.
    const std::array<float, 4> us{0, border.left / pixels.x, 1 - border.right / pixels.x, 1};
    const std::array<float, 4> vs{0, border.bottom / pixels.y, 1 - border.top / pixels.y, 1};
    ImageQuads quads;
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            const float width = xs[column + 1] - xs[column];
            const float height = ys[row + 1] - ys[row];
            // A side without a border, or edges that meet in a small rectangle, leave empty cells,
            // so fewer than nine pieces may come out.
            if (width <= 0 || height <= 0) continue;
            quads.push_back(
                {{xs[column], ys[row], width, height},
                 {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]}});
        }
    }
    return quads;
}

ImageQuad Image::FilledQuad(Rect rect) const {
    const float amount = FillShare(fillAmount);
    const bool fromFarEnd = fillOrigin == 1;
    // The same share cuts both canvas and sprite, so the picture is uncovered rather than
    // squeezed. With amount 0.25 from the far end, 0.75 is skipped: a 400 wide rectangle draws its
    // last 100 units with the sprite's last quarter.
    const float skipped = fromFarEnd ? 1 - amount : 0;
    if (fillMethod == FillMethod::Vertical) {
        return {{rect.x, rect.y + rect.height * skipped, rect.width, rect.height * amount},
                {0, skipped, 1, amount}};
    }
    return {{rect.x + rect.width * skipped, rect.y, rect.width * amount, rect.height},
            {skipped, 0, amount, 1}};
}

}  // namespace hg
