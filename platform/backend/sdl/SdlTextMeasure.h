#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/sdl/UiFont.h"
#include "platform/ui/TextLayout.h"

struct _TTF_Font;

namespace hg {

// The UI font, opened at the first text and resized for each size, and what it says about
// text: the same font the texts are rendered with, so a text measured to fit is drawn so.
// Needs SDL_ttf running (SdlLibraries) but no window or renderer.
class SdlTextMeasure final : public TextMeasure {
  public:
    SdlTextMeasure() = default;
    ~SdlTextMeasure() override;
    SdlTextMeasure(const SdlTextMeasure&) = delete;
    SdlTextMeasure& operator=(const SdlTextMeasure&) = delete;

    // The font at that size; nullptr when there is none or it cannot be opened (reported once).
    _TTF_Font* FontAt(int pixels);

    LineMetrics Line(std::string_view line, int pixels) override;
    int Ascent(int pixels) override;
    int LineSkip(int pixels) override;
    int Height(int pixels) override;

  private:
    _TTF_Font* font_ = nullptr;  // opened at the first text, at its size
    int fontPixels_ = 0;
    bool fontFailed_ = false;
    std::string scratch_;                              // a line ended for the font library
    std::optional<std::optional<FontFile>> fontFile_;  // looked up at the first text
};

}  // namespace hg
