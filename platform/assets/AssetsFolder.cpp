#include "platform/assets/AssetsFolder.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/assets/Resources.h"

namespace hg {
namespace {

std::filesystem::path& RootStorage() {
    static std::filesystem::path root;
    return root;
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::absolute(path, error).lexically_normal() : resolved;
}

// An explicitly named folder must exist: falling back elsewhere would run the game on data the
// user did not ask for.
Loaded<std::filesystem::path> RequireFolder(const std::string& folder, const char* source) {
    using Folder = Loaded<std::filesystem::path>;
    if (folder.empty()) return Folder::Failure(std::string(source) + " names no folder");
    if (!IsFolder(folder)) {
        return Folder::Failure("The assets folder " + folder + " given by " + source +
                               " does not exist");
    }
    return {Absolute(folder), {}};
}

// Where the running binary lives: the folder of argv[0] when it has one, otherwise (started
// through PATH) the folder of the executable the system reports.
std::optional<std::filesystem::path> BinaryFolder(const char* argv0) {
    if (argv0 && *argv0) {
        const std::filesystem::path given(argv0);
        if (given.has_parent_path()) return given.parent_path();
    }
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.has_parent_path()) return std::nullopt;
    return self.parent_path();
}

}  // namespace

Loaded<std::filesystem::path> FindAssetsFolder(
    const std::optional<std::string>& commandLineOption, const char* argv0,
    const std::optional<std::filesystem::path>& sourceTreeAssets) {
    if (commandLineOption) return RequireFolder(*commandLineOption, "--assets");
    if (const char* fromEnvironment = std::getenv(kAssetsEnvironmentVariable)) {
        // An empty variable is how shells unset a value for one command; treat it as unset.
        if (*fromEnvironment) return RequireFolder(fromEnvironment, kAssetsEnvironmentVariable);
    }
    std::vector<std::filesystem::path> tried;
    if (const auto binary = BinaryFolder(argv0)) {
        tried.push_back(*binary / "assets");
        tried.push_back(*binary / ".." / "share" / "huegates" / "assets");
    }
    if (sourceTreeAssets && !sourceTreeAssets->empty()) tried.push_back(*sourceTreeAssets);
    for (const auto& candidate : tried) {
        if (IsFolder(candidate)) return {Absolute(candidate), {}};
    }
    std::string message = "No assets folder found; give one with --assets DIR or " +
                          std::string(kAssetsEnvironmentVariable) + ". Looked in:";
    for (const auto& candidate : tried) message += " " + candidate.string();
    return Loaded<std::filesystem::path>::Failure(std::move(message));
}

void Assets::SetRoot(std::filesystem::path root) {
    RootStorage() = std::move(root);
    Resources::Clear();
}

const std::filesystem::path& Assets::Root() {
    return RootStorage();
}

}  // namespace hg
