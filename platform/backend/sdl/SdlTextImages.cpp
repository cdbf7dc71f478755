#include "platform/backend/sdl/SdlTextImages.h"

#include <array>
#include <charconv>

#include "platform/assets/AssetsFolder.h"
#include "platform/core/Log.h"
#include "platform/core/TextBounds.h"
#include "platform/json/JsonText.h"

namespace hg {

SdlTextImages::~SdlTextImages() {
    Drop(true);
    if (font_) TTF_CloseFont(font_);
}

TTF_Font* SdlTextImages::FontFor(int pixels) {
    if (!fontFile_) {
        std::vector<std::string> looked;
        fontFile_ = FindUiFont(Assets::Root(), &looked);
        if (!*fontFile_) {
            std::string places;
            for (const std::string& place : looked) places += (places.empty() ? "" : ", ") + place;
            Log::Error(
                "No font for the UI texts, so they are not drawn: put a .ttf, .otf or .ttc font "
                "in assets/fonts/ or install Noto Sans CJK (Debian: fonts-noto-cjk); looked in " +
                places);
        }
    }
    if (!*fontFile_ || fontFailed_) return nullptr;
    const FontFile& file = **fontFile_;
    // Opened once and resized for each size: opening the font collection costs far more than
    // a change of size. SDL_ttf sizes in points at 72 dots per inch, so a point is a pixel.
    if (!font_) {
        font_ = TTF_OpenFontIndex(file.path.string().c_str(), pixels, file.faceIndex);
        fontPixels_ = pixels;
        if (!font_) {
            Log::Error("The font " + file.path.string() + " cannot be opened: " + TTF_GetError());
            fontFailed_ = true;  // reported once
            return nullptr;
        }
    }
    if (fontPixels_ != pixels) {
        if (TTF_SetFontSize(font_, pixels) != 0) {
            Log::Error("The font " + file.path.string() + " cannot be set to " +
                       std::to_string(pixels) + " pixels: " + TTF_GetError());
            return nullptr;
        }
        fontPixels_ = pixels;
    }
    return font_;
}

const std::string& SdlTextImages::BoundedForDrawing(const std::string& text) {
    if (text.size() <= kMaxDrawnTextBytes) return text;
    Log::Error("The text \"" + Excerpt(text) + "\" is " + std::to_string(text.size()) +
               " bytes long; only its first " + std::to_string(kMaxDrawnTextBytes) + " are drawn");
    cut_.assign(text, 0, CharacterBoundary(text, kMaxDrawnTextBytes));
    return cut_;
}

const TextImage* SdlTextImages::For(const std::string& text, int pixels) {
    // Built in place: a text is looked up for every widget drawn, every frame.
    key_.clear();
    std::array<char, 16> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), pixels);
    key_.append(digits.data(), end);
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
    slot->width = 0;
    slot->height = 0;
    slot->used = true;
    slot->free = false;
    if (TTF_Font* font = FontFor(pixels)) {
        const std::string& bounded = BoundedForDrawing(text);
        // A wrap length of 0 breaks lines at the text's own line breaks only.
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended_Wrapped(font, bounded.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (surface) {
            slot->texture = SDL_CreateTextureFromSurface(renderer_, surface);
            slot->width = surface->w;
            slot->height = surface->h;
            SDL_FreeSurface(surface);
            if (slot->texture) SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        } else {
            Log::Error("The text \"" + Excerpt(text) + "\" cannot be drawn: " + TTF_GetError());
        }
    }
    return slot->texture ? slot : nullptr;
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
