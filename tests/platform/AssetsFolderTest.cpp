/*
 * Tests the search order of FindAssetsFolder, one table row per test: a folder named by option,
 * one named by environment variable, then bin/assets, share/huegates/assets and the source tree.
 * The fixture builds a sandbox under the system's temporary folder and clears the environment
 * variable, so neither the machine's own folders nor its settings can decide a result. The test
 * body then creates the row's folders, turns its relative paths into sandbox paths and compares
 * the outcome.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetsFolder.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

// Rows fill this by position, so the field order matters. Trailing fields may be left out, as in
// the rows that expect a folder and give no error.
struct FolderCase {
    const char* label;
    std::optional<std::string> option;       // relative to the sandbox
    std::optional<std::string> environment;  // relative to the sandbox
    std::vector<std::string> folders;        // made in the sandbox
    bool withSourceTree = false;             // pass sandbox/src/assets as the source tree
    std::optional<std::string> expected;     // relative to the sandbox; none: not found
    const char* error = "";                  // part of the error logged when not found
};

class AssetsFolderTest : public testing::TestWithParam<FolderCase> {
  protected:
    void SetUp() override {
        // Copied into a string before the unset, because the pointer from getenv may not outlive a
        // change to the environment.
        if (const char* old = std::getenv(kAssetsEnvironmentVariable)) saved_ = old;
        unsetenv(kAssetsEnvironmentVariable);
        std::string label = GetParam().label;
        for (char& ch : label) {
            if (ch == ' ') ch = '_';
        }
        // The process id keeps parallel runs apart, and the label keeps the rows of one run apart.
        sandbox_ = fs::temp_directory_path() /
                   ("hg-assets-folder-" + std::to_string(::getpid()) + "-" + label);
        fs::remove_all(sandbox_);
        fs::create_directories(sandbox_ / "bin");
        fs::create_directories(sandbox_ / "src");
    }
    void TearDown() override {
        // An unset variable is restored as unset, not as an empty one.
        if (saved_) {
            setenv(kAssetsEnvironmentVariable, saved_->c_str(), 1);
        } else {
            unsetenv(kAssetsEnvironmentVariable);
        }
        fs::remove_all(sandbox_);
    }

    fs::path sandbox_;
    std::optional<std::string> saved_;
};

TEST_P(AssetsFolderTest, FindsTheFirstPlaceInOrderAndNeverFallsBackFromANamedFolder) {
    const FolderCase& c = GetParam();
    for (const auto& folder : c.folders) fs::create_directories(sandbox_ / folder);
    std::optional<std::string> option;
    if (c.option) option = (sandbox_ / *c.option).string();
    if (c.environment) {
        setenv(kAssetsEnvironmentVariable, (sandbox_ / *c.environment).c_str(), 1);
    }
    std::optional<fs::path> source;
    // The path is passed whether or not the row created that folder, so a row without src/assets
    // offers a source tree that does not exist.
    if (c.withSourceTree) source = sandbox_ / "src" / "assets";
    // No such file is made: only its folder, bin, exists in the sandbox.
    const std::string argv0 = (sandbox_ / "bin" / "huegates").string();

    const Loaded<fs::path> found = FindAssetsFolder(option, argv0.c_str(), source);

    if (c.expected) {
        // Stops here on failure, since the next lines dereference the found path.
        ASSERT_TRUE(found.Ok()) << found.error;
        // Compares the folders on disk, not their spelling, so a symbolic link in the temporary
        // path does no harm.
        EXPECT_TRUE(fs::equivalent(*found.data, sandbox_ / *c.expected)) << found.data->string();
        EXPECT_TRUE(found.data->is_absolute());
    } else {
        EXPECT_FALSE(found.Ok()) << found.data->string();
        EXPECT_NE(found.error.find(c.error), std::string::npos) << found.error;
    }
}

// Every case also holds the folders a later step would find, so a wrong order shows.
INSTANTIATE_TEST_SUITE_P(
    Order, AssetsFolderTest,
    testing::Values(
        FolderCase{"option", "given", "env", {"given", "env", "bin/assets"}, true, "given"},
        FolderCase{"missing option",
                   "nope",
                   "env",
                   {"env", "bin/assets"},
                   true,
                   std::nullopt,
                   "given by --assets does not exist"},
        FolderCase{"environment", std::nullopt, "env", {"env", "bin/assets"}, true, "env"},
        FolderCase{"missing environment",
                   std::nullopt,
                   "nope",
                   {"bin/assets"},
                   true,
                   std::nullopt,
                   "given by HUEGATES_ASSETS does not exist"},
        FolderCase{"beside binary",
                   std::nullopt,
                   std::nullopt,
                   {"bin/assets", "share/huegates/assets", "src/assets"},
                   true,
                   "bin/assets"},
        FolderCase{"installed",
                   std::nullopt,
                   std::nullopt,
                   {"share/huegates/assets", "src/assets"},
                   true,
                   "share/huegates/assets"},
        FolderCase{"source tree", std::nullopt, std::nullopt, {"src/assets"}, true, "src/assets"},
        FolderCase{"nowhere",
                   std::nullopt,
                   std::nullopt,
                   {},
                   false,
                   std::nullopt,
                   "No assets folder found"}),
    [](const testing::TestParamInfo<FolderCase>& caseInfo) {
        // Test names may hold only letters, digits and underscores, so "missing option" becomes
        // "missing_option".
        std::string name = caseInfo.param.label;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace hg
