#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hg {

char32_t NextCharacter(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = std::min<size_t>(lead < 0xC0   ? 1
                                           : lead < 0xE0 ? 2
                                           : lead < 0xF0 ? 3
                                                         : 4,
                                           text.size() - at);
    const auto byte = [&](size_t i) { return static_cast<char32_t>(text[at + i]) & 0x3Fu; };
    char32_t c = lead;
    if (length == 2) c = (lead & 0x1Fu) << 6 | byte(1);
    if (length == 3) c = (lead & 0x0Fu) << 12 | byte(1) << 6 | byte(2);
    if (length == 4) c = (lead & 0x07u) << 18 | byte(1) << 12 | byte(2) << 6 | byte(3);
    at += length;
    return c;
}

namespace {

// Chinese is written without spaces: a line may break between any two of its characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation that closes what comes before it never starts a line.
bool ClosesTheLine(char32_t c) {
    constexpr std::u32string_view kClosing = U"，。！？、：；）》」』】,.!?:;)%";
    return kClosing.find(c) != std::u32string_view::npos;
}

// A paragraph cut where a line may break: words with the spaces before them, and each Chinese
// character on its own (with the closing punctuation after it).
struct Piece {
    std::string_view spaces;  // dropped when the piece starts a line
    std::string_view text;
};

std::vector<Piece> PiecesOf(std::string_view paragraph) {
    std::vector<Piece> pieces;
    size_t at = 0;
    while (at < paragraph.size()) {
        const size_t spaceStart = at;
        while (at < paragraph.size() && paragraph[at] == ' ') ++at;
        const std::string_view spaces = paragraph.substr(spaceStart, at - spaceStart);
        if (at == paragraph.size()) break;
        const size_t start = at;
        // A word runs to the next space or ideograph; an ideograph is a piece of its own.
        // Either keeps the closing punctuation that follows it.
        bool ideograph = false;
        while (at < paragraph.size() && paragraph[at] != ' ') {
            size_t next = at;
            const char32_t c = NextCharacter(paragraph, next);
            const bool opens = BreaksAnywhere(c) && !ClosesTheLine(c);
            if (at > start && (opens || (ideograph && !ClosesTheLine(c)))) break;
            ideograph = ideograph || opens;
            at = next;
        }
        pieces.push_back({spaces, paragraph.substr(start, at - start)});
    }
    return pieces;
}

// Appends `word` to `lines`, cut between characters wherever it is wider than the box.
void AppendCutWord(std::string_view word, int boxWidth, int pixels, TextMeasure& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    for (size_t at = 0; at < word.size();) {
        const size_t start = at;
        NextCharacter(word, at);
        const std::string_view character = word.substr(start, at - start);
        std::string longer = line;
        longer.append(character);
        if (!line.empty() && measure.Line(longer, pixels).width > boxWidth) {
            lines.push_back(std::move(line));
            line.assign(character);
        } else {
            line = std::move(longer);
        }
    }
    lines.push_back(std::move(line));
}

std::vector<std::string> Wrapped(std::string_view paragraph, int boxWidth, int pixels,
                                 TextMeasure& measure) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // `line` has a piece on it
    for (const Piece& piece : PiecesOf(paragraph)) {
        if (open) {
            std::string longer = line;
            longer.append(piece.spaces);
            longer.append(piece.text);
            if (measure.Line(longer, pixels).width <= boxWidth) {
                line = std::move(longer);
                continue;
            }
            lines.push_back(std::move(line));
        }
        // The piece starts a line, cut when it is wider than the box on its own.
        AppendCutWord(piece.text, boxWidth, pixels, measure, lines);
        line = std::move(lines.back());
        lines.pop_back();
        open = true;
    }
    lines.push_back(std::move(line));
    return lines;
}

// Measures the lines (split at line feeds) as one picture and tells whether its ink stays in
// the box once the picture is centred in it (a pixel of rounding either way is allowed). All
// but `lines` is written: a text that fits as it is allocates nothing.
void Measure(std::string_view lines, int pixels, int boxWidth, int boxHeight, TextMeasure& measure,
             TextFit& fit) {
    fit.pixels = pixels;
    fit.width = 0;
    fit.inkTop = 0;
    fit.inkBottom = 0;
    const int ascent = measure.Ascent(pixels);
    const int skip = measure.LineSkip(pixels);
    bool inked = false;
    int count = 0;
    for (std::string_view rest = lines;; ++count) {
        const size_t end = rest.find('\n');
        const LineMetrics line = measure.Line(rest.substr(0, end), pixels);
        fit.width = std::max(fit.width, line.width);
        if (line.inkTop != line.inkBottom) {
            const int baseline = count * skip + ascent;
            const int top = baseline - line.inkTop;
            const int bottom = baseline - line.inkBottom;
            fit.inkTop = inked ? std::min(fit.inkTop, top) : top;
            fit.inkBottom = inked ? std::max(fit.inkBottom, bottom) : bottom;
            inked = true;
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    fit.height = count * skip + measure.Height(pixels);
    const int offset = (boxHeight - fit.height) / 2;
    constexpr int kRounding = 1;
    fit.fits = fit.width <= boxWidth + kRounding &&
               (!inked || (offset + fit.inkTop >= -kRounding &&
                           offset + fit.inkBottom <= boxHeight + kRounding));
}

}  // namespace

int TextPixels(int fontSize, float scale) {
    constexpr int kLargestFontPixels = 512;
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)), 1,
                      kLargestFontPixels);
}

void FitText(std::string_view text, int largestPixels, int boxWidth, int boxHeight,
             TextMeasure& measure, TextFit& fit) {
    const int largest = std::max(1, largestPixels);
    const int smallest =
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(largest) * kSmallestTextShare)));
    for (int pixels = largest; pixels >= smallest; --pixels) {
        Measure(text, pixels, boxWidth, boxHeight, measure, fit);
        if (fit.fits) {
            fit.lines.assign(text);
            return;
        }
    }
    std::string wrapped;
    bool first = true;
    for (std::string_view rest = text;;) {
        const size_t end = rest.find('\n');
        for (const std::string& line : Wrapped(rest.substr(0, end), boxWidth, smallest, measure)) {
            if (!first) wrapped += '\n';
            wrapped += line;
            first = false;
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    Measure(wrapped, smallest, boxWidth, boxHeight, measure, fit);
    fit.lines = std::move(wrapped);
}

PixelOrigin CentredOnWholePixels(float boxX, float boxY, float boxWidth, float boxHeight, int width,
                                 int height) {
    return {static_cast<int>(std::lround(boxX + (boxWidth - static_cast<float>(width)) / 2)),
            static_cast<int>(std::lround(boxY + (boxHeight - static_cast<float>(height)) / 2))};
}

}  // namespace hg
