#include "platform/ui/LayoutCheck.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace hg {
namespace {

// Below this opacity a widget is not seen (a dialog fading out, a hidden panel).
constexpr float kUnseen = 0.05f;
// Rounding puts an edge a pixel either way; an overlap is more than that.
constexpr float kSlack = 1;
// A picture at least this opaque hides what it lies over.
constexpr float kCovering = 0.5f;

// A rectangle in pixels, origin at the top left.
struct Box {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct Seen {
    const GameObject* object;
    Box box;
    std::string text;
};

struct Canvas {
    float scale = 1;
    float height = 0;

    Box ToPixels(Rect rect) const {
        return {rect.x * scale, height - (rect.y + rect.height) * scale,
                (rect.x + rect.width) * scale, height - rect.y * scale};
    }
};

// The screen is the root's child the object lies under (the root itself for a lone object).
const GameObject& ScreenOf(const GameObject& object) {
    const Transform* at = &object.transform();
    while (at->parent() && at->parent()->parent()) at = at->parent();
    return at->gameObject();
}

std::string PathFrom(const GameObject& screen, const GameObject& object) {
    std::string path = object.name();
    for (const Transform* at = object.transform().parent(); at && &at->gameObject() != &screen;
         at = at->parent()) {
        path = at->gameObject().name() + "/" + path;
    }
    return path;
}

LayoutFault FaultAt(const GameObject& object, std::string text, std::string what) {
    const GameObject& screen = ScreenOf(object);
    return {screen.name(), &screen == &object ? object.name() : PathFrom(screen, object),
            std::move(text), std::move(what)};
}

bool Inside(const GameObject& inner, const GameObject& outer) {
    for (const Transform* at = &inner.transform(); at; at = at->parent()) {
        if (&at->gameObject() == &outer) return true;
    }
    return false;
}

bool Overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kSlack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kSlack;
}

bool Within(const Box& inner, const Box& outer) {
    return inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack &&
           inner.right <= outer.right + kSlack && inner.bottom <= outer.bottom + kSlack;
}

// A mask over part of a screen (a locked button's shade) hides what it covers there: what
// lies under it is not on show, so it overlaps nothing.
void HideCovered(const GameObject& cover, const Box& box, std::vector<Seen>& seen) {
    const Transform* parent = cover.transform().parent();
    if (!parent) return;
    std::erase_if(seen, [&](const Seen& under) {
        return Inside(*under.object, parent->gameObject()) && !Inside(cover, *under.object) &&
               Within(under.box, box);
    });
}

// A button without a visible picture is a pressable area laid over what shows (the heart
// strip of home): only what is drawn can stand over something else.
bool IsDrawn(const Button& button) {
    const Image* image = button.GetComponent<Image>();
    return image ? image->enabled() && image->color.a > kUnseen : button.color.a > kUnseen;
}

bool CoversTheCanvas(const Image& image, const Box& box, const Canvas& canvas) {
    return image.raycastTarget && image.color.a > kUnseen && box.left <= 0 && box.top <= 0 &&
           box.right >= CanvasLayout::kWidth * canvas.scale - kSlack &&
           box.bottom >= canvas.height - kSlack;
}

TextFit FitOf(const Text& text, const Box& box, const Canvas& canvas, TextMeasure& measure) {
    TextFit fit;
    FitText(text.text, TextPixels(text.fontSize, canvas.scale),
            static_cast<int>(box.right - box.left), static_cast<int>(box.bottom - box.top), measure,
            fit);
    return fit;
}

}  // namespace

std::vector<LayoutFault> CheckLayout(TextMeasure& measure, int pixelWidth, int pixelHeight) {
    const Canvas canvas{std::min(static_cast<float>(pixelWidth) / CanvasLayout::kWidth,
                                 static_cast<float>(pixelHeight) / CanvasLayout::kHeight),
                        static_cast<float>(pixelHeight)};
    std::vector<LayoutFault> faults;
    std::vector<Seen> seen;
    CanvasLayout::VisitInDrawOrder([&](const GameObject& object) {
        const Rect rect = CanvasLayout::RectOf(object);
        const Box box = canvas.ToPixels(rect);
        const bool shown = CanvasLayout::AlphaOf(object) > kUnseen;
        if (const Image* image = object.GetComponent<Image>(); image && image->enabled()) {
            if (shown && CoversTheCanvas(*image, box, canvas)) seen.clear();
            if (shown && !image->preserveAspect && image->color.a >= kCovering) {
                HideCovered(object, box, seen);
            }
            if (shown && image->preserveAspect && image->color.a > kUnseen) {
                for (const ImageQuad& quad : image->Quads(rect)) {
                    seen.push_back({&object, canvas.ToPixels(quad.canvas), ""});
                }
            }
        }
        if (const Button* button = object.GetComponent<Button>();
            shown && button && button->enabled() && IsDrawn(*button)) {
            seen.push_back({&object, box, ""});
        }
        const Text* text = object.GetComponent<Text>();
        if (!shown || !text || !text->enabled() || text->text.empty() || text->color.a <= kUnseen) {
            return;
        }
        const TextFit fit = FitOf(*text, box, canvas, measure);
        const PixelOrigin origin = CentredOnWholePixels(
            box.left, box.top, box.right - box.left, box.bottom - box.top, fit.width, fit.height);
        const auto x = static_cast<float>(origin.x);
        const auto y = static_cast<float>(origin.y);
        seen.push_back({&object,
                        {x, y + static_cast<float>(fit.inkTop), x + static_cast<float>(fit.width),
                         y + static_cast<float>(fit.inkBottom)},
                        text->text});
    });
    // Every text, also of what is hidden or switched off now: each may be shown.
    for (const auto& object : Engine::Get().Objects()) {
        if (object->IsBeingDestroyed()) continue;
        const Text* text = object->GetComponent<Text>();
        if (!text || text->text.empty()) continue;
        const Box box = canvas.ToPixels(CanvasLayout::RectOf(*object));
        if (!FitOf(*text, box, canvas, measure).fits) {
            faults.push_back(FaultAt(*object, text->text, "runs out of its box"));
        }
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Seen& a = seen[i];
            const Seen& b = seen[j];
            if (Inside(*a.object, *b.object) || Inside(*b.object, *a.object)) continue;
            if (!Overlap(a.box, b.box)) continue;
            const GameObject& other = *b.object;
            const GameObject& otherScreen = ScreenOf(other);
            std::string name = otherScreen.name() + ": " + PathFrom(otherScreen, other);
            if (!b.text.empty()) name += " \"" + b.text + "\"";
            faults.push_back(FaultAt(*a.object, a.text, "overlaps " + name));
        }
    }
    return faults;
}

}  // namespace hg
