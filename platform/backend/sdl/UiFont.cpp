/*
 * Chooses a font by looking at paths on disk; the contents are not checked until SdlTextImages
 * opens the file. The shipped folder is tried first, and the system table is walked only when that
 * yields nothing. Each place is noted in `looked` before it is tested, so on success the list ends
 * with the place that matched.
 */
#include "platform/backend/sdl/UiFont.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace hg {
namespace {

struct SystemFont {
    const char* path;
    int faceIndex;
};

// Noto Sans CJK collections hold the faces JP, KR, SC, TC, HK in this order; SC is the one
// whose glyph shapes match the game's Simplified Chinese texts.
constexpr int kNotoCollectionSimplifiedChinese = 2;
// Order is priority: the first path that exists wins.
constexpr std::array<SystemFont, 3> kSystemFonts{{
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", kNotoCollectionSimplifiedChinese},
    {"/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc", kNotoCollectionSimplifiedChinese},
    {"/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc", kNotoCollectionSimplifiedChinese},
}};

// The match is case-sensitive, so "a.ttf" counts and "A.TTF" does not.
bool IsFontFile(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

std::optional<std::filesystem::path> ShippedFont(const std::filesystem::path& folder) {
    std::error_code error;
    // With the error code, a missing folder gives false instead of throwing.
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    std::vector<std::filesystem::path> fonts;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && IsFontFile(entry.path())) fonts.push_back(entry.path());
    }
    if (fonts.empty()) return std::nullopt;
    // Directory order is unspecified; taking the smallest path keeps the choice stable, so a.otf
    // beats b.ttf.
    return *std::min_element(fonts.begin(), fonts.end());
}

}  // namespace

std::optional<FontFile> FindUiFont(const std::filesystem::path& assetsRoot,
                                   std::vector<std::string>* looked) {
    const std::filesystem::path shippedFolder = assetsRoot / "fonts";
    if (looked) looked->push_back(shippedFolder.string() + "/");
    // Face 0 is the first face of a .ttc.
    if (auto shipped = ShippedFont(shippedFolder)) return FontFile{*shipped, 0};
    for (const SystemFont& font : kSystemFonts) {
        if (looked) looked->push_back(font.path);
        std::error_code error;
        if (std::filesystem::is_regular_file(font.path, error)) {
            return FontFile{font.path, font.faceIndex};
        }
    }
    return std::nullopt;
}

}  // namespace hg
