#include "platform/backend/sdl/SdlTextImages.h"

#include <array>
#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/TextBounds.h"
#include "platform/json/JsonText.h"

namespace hg {

SdlTextImages::~SdlTextImages() {
    Drop(true);
}

const std::string& SdlTextImages::BoundedForDrawing(const std::string& text) {
    if (text.size() <= kMaxDrawnTextBytes) return text;
    Log::Error("The text \"" + Excerpt(text) + "\" is " + std::to_string(text.size()) +
               " bytes long; only its first " + std::to_string(kMaxDrawnTextBytes) + " are drawn");
    cut_.assign(text, 0, CharacterBoundary(text, kMaxDrawnTextBytes));
    return cut_;
}

const TextImage* SdlTextImages::For(const std::string& text, int largestPixels, int boxWidth,
                                    int boxHeight) {
    // Built in place: a text is looked up for every widget drawn, every frame.
    key_.clear();
    for (const int number : {largestPixels, boxWidth, boxHeight}) {
        std::array<char, 16> digits{};
        const auto [end, error] =
            std::to_chars(digits.data(), digits.data() + digits.size(), number);
        key_.append(digits.data(), end);
        key_ += ' ';
    }
    key_ += '\n';
    key_ += text;
    TextImage* slot = nullptr;
    for (TextImage& known : texts_) {
        if (known.free) {
            if (!slot) slot = &known;
        } else if (known.key == key_) {
            known.used = true;
            return known.texture ? &known : nullptr;
        }
    }
    if (!slot) slot = &texts_.emplace_back();
    slot->key = key_;  // reuses the slot's storage
    slot->texture = nullptr;
    slot->used = true;
    slot->free = false;
    // Laid out and drawn cut short: measuring and drawing a text of megabytes would stall the
    // frame, and SDL_ttf would overflow its stack.
    FitText(BoundedForDrawing(text), largestPixels, boxWidth, boxHeight, font_, slot->fit);
    Render(*slot);
    return slot->texture ? slot : nullptr;
}

bool SdlTextImages::Keep(size_t slot, const SDL_Texture* texture) {
    if (slot >= texts_.size()) return false;
    TextImage& known = texts_[slot];
    if (known.free || !known.texture || known.texture != texture) return false;
    known.used = true;
    return true;
}

void SdlTextImages::Render(TextImage& slot) {
    TTF_Font* font = font_.FontAt(slot.fit.pixels);
    if (!font) return;
    // The lines are broken by the layout; a wrap length of 0 breaks them at those breaks only.
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, slot.fit.lines.c_str(),
                                                          SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) {
        Log::Error("The text \"" + Excerpt(slot.fit.lines) +
                   "\" cannot be drawn: " + TTF_GetError());
        return;
    }
    slot.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The picture's own size: the layout measured the same lines in the same font.
    slot.fit.width = surface->w;
    slot.fit.height = surface->h;
    SDL_FreeSurface(surface);
    if (slot.texture) SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
}

void SdlTextImages::Drop(bool all) {
    // A text that changes (the clock) would otherwise leave one texture behind per value.
    for (TextImage& known : texts_) {
        if (known.free) continue;
        if (all || !known.used) {
            if (known.texture) SDL_DestroyTexture(known.texture);
            known.texture = nullptr;
            known.free = true;
        } else {
            known.used = false;
        }
    }
}

}  // namespace hg
