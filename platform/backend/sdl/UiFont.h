#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hg {

// The font file UI text is drawn with, and which face of a collection to use.
struct FontFile {
    std::filesystem::path path;
    int faceIndex = 0;
};

// Finds the font for UI text. The game's texts are Chinese, so it needs a CJK font: first one
// shipped in assets/fonts/ (the first .ttf, .otf or .ttc by name), then the system's Noto Sans
// CJK (Debian's fonts-noto-cjk) with its Simplified Chinese face. None when neither is there;
// `looked` then lists the places tried, for the message that says what to install.
std::optional<FontFile> FindUiFont(const std::filesystem::path& assetsRoot,
                                   std::vector<std::string>* looked = nullptr);

}  // namespace hg
