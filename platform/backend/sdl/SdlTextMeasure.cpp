/*
 * Finds, opens and resizes one SDL_ttf font on demand, and reads the measures a text layout needs
 * from it. Every measurement goes through FontAt, which leaves the shared font at the size last
 * asked for, so a pointer it returned earlier changes size with the next call. Where no font can
 * be had, the measurements come out as zeros instead of failing.
 */
#include "platform/backend/sdl/SdlTextMeasure.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/assets/AssetsFolder.h"
#include "platform/core/Log.h"

namespace hg {
SdlTextMeasure::~SdlTextMeasure() {
    // Has to run while SDL_ttf is still up, since closing a font after TTF_Quit is not allowed.
    if (font_) TTF_CloseFont(font_);
}

TTF_Font* SdlTextMeasure::FontAt(int pixels) {
    // The outer optional says whether the search was made, the inner one whether it found a font,
    // so a fruitless search is neither repeated nor logged again.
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
        // Recorded only once the change succeeded, so a failed size is tried again on the next
        // call.
        fontPixels_ = pixels;
    }
    return font_;
}

LineMetrics SdlTextMeasure::Line(std::string_view line, int pixels) {
    LineMetrics metrics;
    TTF_Font* font = FontAt(pixels);
    if (!font || line.empty()) return metrics;
    scratch_.assign(line);
    int height = 0;
    if (TTF_SizeUTF8(font, scratch_.c_str(), &metrics.width, &height) != 0) metrics.width = 0;
    bool inked = false;
    // NextCharacter moves `at` forward, so the `continue`s below still advance.
    for (size_t at = 0; at < line.size();) {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        int advance = 0;
        const auto c = static_cast<Uint32>(NextCharacter(line, at));
        if (TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
        if (minY == maxY) continue;  // a space
        // Heights count upwards from the baseline. The first inked character sets both limits
        // outright: a dash from 5 to 7, then a g from -4 to 10, gives top 10 and bottom -4.
        metrics.inkTop = inked ? std::max(metrics.inkTop, maxY) : maxY;
        metrics.inkBottom = inked ? std::min(metrics.inkBottom, minY) : minY;
        inked = true;
    }
    return metrics;
}

int SdlTextMeasure::Ascent(int pixels) {
    TTF_Font* font = FontAt(pixels);
    return font ? TTF_FontAscent(font) : 0;
}

int SdlTextMeasure::LineSkip(int pixels) {
    TTF_Font* font = FontAt(pixels);
    return font ? TTF_FontLineSkip(font) : 0;
}

int SdlTextMeasure::Height(int pixels) {
    TTF_Font* font = FontAt(pixels);
    return font ? TTF_FontHeight(font) : 0;
}

}  // namespace hg
