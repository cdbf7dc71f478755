#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hg {

// The character of UTF-8 `text` that starts at byte `at`, which moves past it (a stray byte is
// a character of its own).
char32_t NextCharacter(std::string_view text, size_t& at);

// What a font says about one line of text at one size, in whole pixels.
struct LineMetrics {
    int width = 0;  // the advance of the whole line: the width of its picture
    // The ink above and below the baseline (below is negative for a descender); 0 and 0 for
    // a line with no ink.
    int inkTop = 0;
    int inkBottom = 0;
};

// Measures text in the font it is drawn with. The window backend measures with the font
// library; a test may stand in with fixed metrics.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual LineMetrics Line(std::string_view line, int pixels) = 0;
    // The font's ascent above the baseline, and the distance from one baseline to the next.
    virtual int Ascent(int pixels) = 0;
    virtual int LineSkip(int pixels) = 0;
    // The height of the picture of one line (ascent and descent).
    virtual int Height(int pixels) = 0;
};

// A text laid out in a box of whole pixels: the size it is drawn at, its lines, and the size
// of its picture with where its ink lies in it.
struct TextFit {
    int pixels = 0;
    std::string lines;  // the text with the line breaks it is drawn with
    int width = 0;      // the picture, as the font library renders `lines`
    int height = 0;
    int inkTop = 0;  // the first and last rows of ink in the picture, from its top
    int inkBottom = 0;
    bool fits = false;  // its ink stays inside the box
};

// A label is drawn at its designer's size when it fits its box on its lines; a label that
// does not fit shrinks, down to this share of that size, and then wraps inside its box.
inline constexpr float kSmallestTextShare = 0.6f;

// The largest size in pixels of a text of `fontSize` canvas units on a canvas drawn at `scale`
// pixels a unit: at least 1, and never so large that the font library's picture is huge.
int TextPixels(int fontSize, float scale);

// Lays `text` out in a box of `boxWidth` x `boxHeight` pixels at `largestPixels` at most, into
// `fit` (whose storage is reused: a text that fits as it is allocates nothing). `fits` is
// false when even the smallest size wrapped at the box's width runs past it; it is then drawn
// so, wrapped at the smallest size.
void FitText(std::string_view text, int largestPixels, int boxWidth, int boxHeight,
             TextMeasure& measure, TextFit& fit);

// The top left pixel of a picture of `width` x `height` centred in a box whose edges may lie
// between pixels: whole pixels, so the picture is copied as it was rendered, never resampled.
struct PixelOrigin {
    int x = 0;
    int y = 0;
};
PixelOrigin CentredOnWholePixels(float boxX, float boxY, float boxWidth, float boxHeight, int width,
                                 int height);

}  // namespace hg
