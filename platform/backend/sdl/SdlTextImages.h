#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/UiFont.h"

namespace hg {

// A text rendered once at one pixel size, white, to be tinted when drawn.
struct TextImage {
    std::string key;  // the pixel size and the text
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool used = false;  // drawn in the current frame; the rest are dropped after it
    bool free = false;  // dropped: the slot and its key's storage wait for the next text
};

// The rendered texts of one SDL renderer, and the UI font they are rendered in. A text is
// kept while it is drawn every frame and dropped after the first frame that leaves it out.
class SdlTextImages final {
  public:
    // The renderer is not owned and must outlive this.
    explicit SdlTextImages(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlTextImages();
    SdlTextImages(const SdlTextImages&) = delete;
    SdlTextImages& operator=(const SdlTextImages&) = delete;

    // The text at that size, rendered now if it was not drawn in the last frame; nullptr when
    // it cannot be drawn (no font, or a failed render, reported once).
    const TextImage* For(const std::string& text, int pixels);
    // Ends a frame: drops the texts it did not draw.
    void DropUnused() { Drop(false); }

    // SDL_ttf copies a wrapped text onto the stack to draw it, so a text of megabytes would
    // overflow it. Nothing the game shows comes near this; a longer text is cut (between
    // characters) and reported.
    static constexpr std::size_t kMaxDrawnTextBytes = 16 * 1024;

  private:
    // The text itself, or its cut into `cut_`.
    const std::string& BoundedForDrawing(const std::string& text);
    TTF_Font* FontFor(int pixels);
    void Drop(bool all);

    SDL_Renderer* renderer_;
    TTF_Font* font_ = nullptr;  // opened at the first text, at its size
    int fontPixels_ = 0;
    bool fontFailed_ = false;
    // A screen shows a few texts, so a list searched in order serves; dropped slots are
    // reused, so a text that changes (the clock) costs no allocation.
    std::vector<TextImage> texts_;
    std::string key_;                                  // scratch for the cache's key
    std::string cut_;                                  // the drawn part of a text too long
    std::optional<std::optional<FontFile>> fontFile_;  // looked up at the first text
};

}  // namespace hg
