#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlTextMeasure.h"
#include "platform/ui/TextLayout.h"

namespace hg {

// A text laid out in its box and rendered once, white, to be tinted when drawn.
struct TextImage {
    std::string key;  // the largest pixel size, the box and the text
    TextFit fit;      // the size it is drawn at, its lines and where its ink lies
    SDL_Texture* texture = nullptr;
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

    // The text laid out in a box of that many pixels, at `largestPixels` at most (see
    // FitText), rendered now if it was not drawn in the last frame; nullptr when it cannot be
    // drawn (no font, or a failed render, reported once).
    const TextImage* For(const std::string& text, int largestPixels, int boxWidth, int boxHeight);
    // Where an image lies, so that a later frame can keep it without looking it up.
    size_t SlotOf(const TextImage& image) const {
        return static_cast<size_t>(&image - texts_.data());
    }
    // Marks the image in that slot drawn in this frame, as For does, when the slot still holds
    // the image it held in the last frame (that texture); false when it holds another or none.
    bool Keep(size_t slot, const SDL_Texture* texture);
    // Ends a frame: drops the texts it did not draw.
    void DropUnused() { Drop(false); }

    // SDL_ttf copies a wrapped text onto the stack to draw it, so a text of megabytes would
    // overflow it. Nothing the game shows comes near this; a longer text is cut (between
    // characters) and reported.
    static constexpr std::size_t kMaxDrawnTextBytes = 16 * 1024;

  private:
    // The text itself, or its cut into `cut_`.
    const std::string& BoundedForDrawing(const std::string& text);
    void Render(TextImage& slot);
    void Drop(bool all);

    SDL_Renderer* renderer_;
    SdlTextMeasure font_;
    // A screen shows a few texts, so a list searched in order serves; dropped slots are
    // reused, so a text that changes (the clock) costs no allocation.
    std::vector<TextImage> texts_;
    std::string key_;  // scratch for the cache's key
    std::string cut_;  // the drawn part of a text too long
};

}  // namespace hg
