#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Loaded.h"

namespace hg {

// What the command line chose for this run, handed to PrepareGame and StartGame.
//
// `levels`: with `script --levels DIR` the level list is the *.json files of DIR in name order
// instead of the shipped list; PrepareGame hands it to LevelManager::UseLevelDirectory.
// `debugKeys`: the debug keys act (always on in scripts); PrepareGame hands it to DebugKeys,
// which the code that acts on a debug key asks.
struct LaunchOptions {
    std::optional<std::string> assets;
    std::optional<std::filesystem::path> prefs;
    std::optional<std::filesystem::path> levels;
    // Open this scene and skip the launch hooks (script --scene).
    std::optional<std::string> scene;
    bool debugKeys = false;
    // Simulate a notched phone's safe area on the desktop (--notch).
    bool notch = false;
    // The texts' language (--lang zh|en), set once the first scene has loaded, over the one
    // the channel and the saves would give.
    std::optional<std::string> lang;
    // The window's size in pixels (--size WxH).
    std::optional<std::pair<int, int>> windowSize;
};

// Settings of the project as a whole, from assets/project.json:
//     {"firstScene": "health"}
struct ProjectSettings {
    static constexpr const char* kFile = "project.json";
    std::string firstScene;
};

// Reads assets/project.json; the error names the file and what is wrong with it.
Loaded<ProjectSettings> LoadProjectSettings(const std::filesystem::path& assetsRoot);

// A hook that runs once the first scene has loaded, as a player's launch does (the compliance
// screens register theirs from the app's registration). `script --scene NAME` skips them.
void AddLaunchHook(std::function<void()> hook);

// The assets folder this run uses: --assets, then the usual places, then the source tree the
// program was built from. The error says why there is none.
Loaded<std::filesystem::path> FindGameAssets(const LaunchOptions& options, const char* argv0);

// Everything the game needs before its first scene, shared by play and script: finds the
// assets folder (--assets, then the usual places), registers the components and the scenario
// support once, and makes the asset scene loader the engine's. Logs why and returns false when
// the game cannot start.
bool PrepareGame(const LaunchOptions& options, const char* argv0);

// Loads the first scene: `options.scene` without launch hooks, otherwise the project's first
// scene with them. False (logged) when it cannot be loaded.
bool StartGame(const LaunchOptions& options);

// Where a player's preferences live: $XDG_DATA_HOME/huegates/prefs.json, or
// ~/.local/share/huegates/prefs.json; the folder is created. The error says why there is no
// home to put it in.
Loaded<std::filesystem::path> DefaultPrefsPath();

// `huegates` without a subcommand: the game in a window until the game quits, the window is
// closed, SIGINT or SIGTERM arrives, or `frames` frames have run; then it saves the
// preferences. Where no window can be opened (no display) it says so and runs the game's
// scenes headless in real time instead. Returns the exit code.
int RunPlay(const LaunchOptions& options, std::optional<int64_t> frames, const char* argv0);

}  // namespace hg
