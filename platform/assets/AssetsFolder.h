#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Loaded.h"

namespace hg {

// The variable that names the assets folder when no --assets option is given.
inline constexpr const char* kAssetsEnvironmentVariable = "HUEGATES_ASSETS";

// Finds the folder of designer data, trying in order: the --assets option, the environment
// variable HUEGATES_ASSETS, an "assets" folder beside the binary, "../share/huegates/assets"
// relative to the binary (an installed game), then the source tree's assets folder the app was
// built from. A folder that the player or a script named explicitly (option or variable) but
// that does not exist is an error, never a reason to quietly use another one. The error says
// why nothing was found.
Loaded<std::filesystem::path> FindAssetsFolder(
    const std::optional<std::string>& commandLineOption, const char* argv0,
    const std::optional<std::filesystem::path>& sourceTreeAssets = std::nullopt);

// The assets folder every asset path is relative to.
class Assets final {
  public:
    // Changing the folder drops every cached asset, since the cache holds the old folder's files.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
};

}  // namespace hg
