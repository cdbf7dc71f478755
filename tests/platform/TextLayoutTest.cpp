#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hg {
namespace {

// A font whose every character is half as wide as the size, with ink from 80 % of the size
// above the baseline to 20 % below, and lines a quarter apart.
class HalfWidthFont final : public TextMeasure {
  public:
    LineMetrics Line(std::string_view line, int pixels) override {
        int characters = 0;
        for (size_t at = 0; at < line.size();) {
            NextCharacter(line, at);
            ++characters;
        }
        return {characters * pixels / 2, line.empty() ? 0 : pixels * 8 / 10,
                line.empty() ? 0 : -pixels * 2 / 10};
    }
    int Ascent(int pixels) override { return pixels; }
    int LineSkip(int pixels) override { return pixels * 5 / 4; }
    int Height(int pixels) override { return pixels * 5 / 4; }
};

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

TextFit Fit(std::string_view text, int pixels, int width, int height) {
    HalfWidthFont font;
    TextFit fit;
    FitText(text, pixels, width, height, font, fit);
    return fit;
}

TEST(TextLayoutTest, ATextThatFitsIsDrawnAtTheDesignersSizeAsItIs) {
    const TextFit fit = Fit("Play", 40, 200, 60);  // 80 pixels wide
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.pixels, 40);
    EXPECT_EQ(fit.lines, "Play");
    EXPECT_EQ(fit.width, 80);
    EXPECT_EQ(fit.height, 50);
}

TEST(TextLayoutTest, ATextALittleTooWideShrinksOnItsOneLine) {
    // "Watch a video": 13 characters, 260 pixels at 40; the box takes 190: 188 at 29.
    const TextFit fit = Fit("Watch a video", 40, 190, 60);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.pixels, 29);
    EXPECT_EQ(fit.lines, "Watch a video");
}

TEST(TextLayoutTest, ATextTooWideAtTheSmallestSizeWrapsAtSpacesInsideItsBox) {
    // At 24 pixels (60 % of 40) each character is 12 wide: 10 to a line of 120.
    const TextFit fit = Fit("Choose the block you want to clear", 40, 120, 200);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.pixels, 24);
    EXPECT_EQ(LinesOf(fit.lines),
              (std::vector<std::string>{"Choose the", "block you", "want to", "clear"}));
    EXPECT_LE(fit.width, 120);
}

TEST(TextLayoutTest, ChineseWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    // Four characters to a line of 48 at 24 pixels; the comma stays with the character before.
    const TextFit fit = Fit("选择一个方块，清除同色", 40, 48, 200);
    EXPECT_EQ(LinesOf(fit.lines), (std::vector<std::string>{"选择一个", "方块，清", "除同色"}));
    // A word longer than the box is cut between its letters.
    EXPECT_EQ(LinesOf(Fit("Unbreakable", 40, 60, 200).lines),
              (std::vector<std::string>{"Unbre", "akabl", "e"}));
}

TEST(TextLayoutTest, ItsOwnLineBreaksAreKept) {
    const TextFit fit = Fit("Health\nadvice", 40, 400, 200);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.lines, "Health\nadvice");
    EXPECT_EQ(fit.height, 50 + 50);
}

TEST(TextLayoutTest, ATextThatCannotFitEvenWrappedSaysSo) {
    // Three lines of 24-pixel text need 80 pixels; the box has 40.
    const TextFit fit = Fit("Choose the block you want to clear", 40, 120, 40);
    EXPECT_FALSE(fit.fits);
    EXPECT_EQ(fit.pixels, 24);
}

TEST(TextLayoutTest, APictureIsCentredOnWholePixels) {
    // The box of a label at 389 pixels across: its edges fall between pixels.
    const PixelOrigin origin = CentredOnWholePixels(10.37f, 20.81f, 100.5f, 30.2f, 41, 17);
    EXPECT_EQ(origin.x, 40);  // 10.37 + (100.5 - 41) / 2 = 40.12
    EXPECT_EQ(origin.y, 27);  // 20.81 + (30.2 - 17) / 2 = 27.41
}

}  // namespace
}  // namespace hg
