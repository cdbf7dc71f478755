// Starting a run of the game: the assets folder and its physics layers found, every
// component registered once, the saves opened, the first scene loaded with the launch hooks
// after it, and the play loop in a window (or headless where there is no display) until the
// player quits or a frame count runs out.

#include "app/Launch.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "app/Registration.h"
#include "board/LevelManager.h"
#include "game/LocalizationManager.h"
#include "host/Health.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/LayerNames.h"
#include "platform/assets/SceneLoader.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/files/WholeFile.h"
#include "platform/host/HostActivity.h"
#include "platform/input/DebugKeys.h"
#include "platform/json/JsonText.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Screen.h"

#ifndef HG_SOURCE_ASSETS
#define HG_SOURCE_ASSETS ""
#endif

namespace hg {
namespace {

// A static inside a function is built on first use, so hooks can be added at any time, even while
// other static objects are still being set up.
std::vector<std::function<void()>>& LaunchHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// A signal handler may interrupt any instruction, so it only writes this flag: volatile
// sig_atomic_t is a type the standard allows a handler to set.
volatile std::sig_atomic_t gStopRequested = 0;

void RequestStop(int) {
    gStopRequested = 1;
}

// Catches SIGINT and SIGTERM while it lives, so the game ends between frames and saves.
class StopSignals final {
  public:
    StopSignals() {
        // Cleared before the handlers go in, so a signal left over from an earlier run does not
        // end this one at once.
        gStopRequested = 0;
        previousInt_ = std::signal(SIGINT, RequestStop);
        previousTerm_ = std::signal(SIGTERM, RequestStop);
    }
    ~StopSignals() {
        // SIG_ERR means that installing the handler failed and no earlier one is known; it is not
        // a handler that could be put back, so the default action is set instead.
        std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
        std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool Requested() const { return gStopRequested != 0; }

  private:
    using Handler = void (*)(int);
    Handler previousInt_ = SIG_DFL;
    Handler previousTerm_ = SIG_DFL;
};

// Makes PrepareGame repeatable within one process: a second call would otherwise register
// everything again and add the health hook twice.
void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterAllComponents();
    RegisterScenarioSupport();
    // A player's run begins with the health advice, whatever scene the project opens with.
    AddLaunchHook(&Health::Initialize);
}

// A clean exit saves, even after a failed start: what the player had is kept. The scene is
// torn down while the backend still stands, so every OnDestroy runs against a whole platform.
int FinishPlay(int code, int64_t framesRun) {
    // A failed save turns even a good run into exit code 1, but the shutdown still goes ahead.
    if (!PreferenceStore::Instance().Save()) code = 1;
    Engine::Get().Shutdown();
    std::fprintf(stderr, "huegates: stopped after %lld frames\n",
                 static_cast<long long>(framesRun));
    return code;
}

int PlayInWindow(SdlBackend& window, const LaunchOptions& options, std::optional<int64_t> frames) {
    // Installed before the scene loads, so a Ctrl+C during loading is remembered: the loop then
    // runs no frame and the game goes straight to saving.
    StopSignals signals;
    const bool started = StartGame(options);
    while (started && !signals.Requested() && !Application::QuitRequested() &&
           !window.CloseRequested() && (!frames || window.FramesRun() < *frames)) {
        window.Frame();
    }
    // Also reached after a failed start, when the loop has been skipped, so there is one way out
    // for both cases.
    const int code = FinishPlay(started ? 0 : 1, window.FramesRun());
    window.LeaveSoundToProcessExit();  // saved: nothing is left that waiting would keep
    return code;
}

// The game's scenes in real time (60 frames a second) with no picture, for a machine with no
// display.
int PlayHeadless(const LaunchOptions& options, std::optional<int64_t> frames) {
    HeadlessBackend backend;
    backend.recorder().SetRecording(false);  // nobody reads the lists in a played game
    StopSignals signals;
    if (!StartGame(options)) return FinishPlay(1, backend.FramesRun());
    using SteadyClock = std::chrono::steady_clock;
    // Converts the frame length from seconds as a double into the clock's own ticks, so the
    // deadlines below are added up in whole ticks.
    const auto frameTime = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(HeadlessBackend::kFrameSeconds));
    auto next = SteadyClock::now();
    while (!signals.Requested() && !Application::QuitRequested() &&
           (!frames || backend.FramesRun() < *frames)) {
        backend.Frame();
        // Deadlines are counted from the previous deadline, not from the end of the frame, so
        // small delays in waking do not add up. At about 16.7 ms a frame, 10 ms of work leaves
        // about 6.7 ms of sleep; after 40 ms the deadline has passed and the count restarts from
        // now.
        next += frameTime;
        const auto now = SteadyClock::now();
        // A slow frame is not made up for with a burst of frames; the game goes on from now.
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            next = now;
        }
    }
    return FinishPlay(0, backend.FramesRun());
}

std::optional<std::string> FirstScene() {
    const Loaded<ProjectSettings> settings = LoadProjectSettings(Assets::Root());
    if (!settings.Ok()) {
        Log::Error(settings.error);
        return std::nullopt;
    }
    return settings.data->firstScene;
}

}  // namespace

Loaded<ProjectSettings> LoadProjectSettings(const std::filesystem::path& assetsRoot) {
    const std::string file = ProjectSettings::kFile;
    const auto refuse = [&file](const std::string& problem) {
        return Loaded<ProjectSettings>::Failure("The project settings " + file + problem);
    };
    const FileRead read = ReadWholeFile(assetsRoot / file);
    if (!read) return refuse(" cannot be opened in " + assetsRoot.string());
    const Loaded<nlohmann::json> loaded = ParseJsonText(read.text, {.comments = true});
    if (!loaded.Ok()) return refuse(": " + loaded.error);
    const nlohmann::json& json = *loaded.data;
    if (!json.is_object()) return refuse(" are not a JSON object");
    for (const auto& [key, value] : json.items()) {
        if (key != "firstScene") {
            return refuse(" have an unknown key \"" + Excerpt(key) + "\"; the keys are firstScene");
        }
    }
    const auto first = json.find("firstScene");
    if (first == json.end() || !first->is_string() || first->get<std::string>().empty()) {
        return refuse(" need \"firstScene\": the name of the scene the game opens with");
    }
    return {ProjectSettings{first->get<std::string>()}, {}};
}

void AddLaunchHook(std::function<void()> hook) {
    LaunchHooks().push_back(std::move(hook));
}

Loaded<std::filesystem::path> FindGameAssets(const LaunchOptions& options, const char* argv0) {
    const std::string sourceAssets = HG_SOURCE_ASSETS;
    return FindAssetsFolder(
        options.assets, argv0,
        sourceAssets.empty() ? std::nullopt : std::optional<std::filesystem::path>(sourceAssets));
}

bool PrepareGame(const LaunchOptions& options, const char* argv0) {
    const Loaded<std::filesystem::path> found = FindGameAssets(options, argv0);
    if (!found.Ok()) {
        Log::Error(found.error);
        return false;
    }
    const std::filesystem::path& folder = *found.data;
    Assets::SetRoot(folder);
    // Layer names come from the physics settings; templates name layers, so this goes first.
    if (const auto refused = LoadPhysicsSettingsFile((folder / "physics.json").string())) {
        Log::Error(*refused);
        return false;
    }
    SetLayerNameResolver([](std::string_view name) -> std::optional<int> {
        const int layer = LayerMask::NameToLayer(name);
        return layer < 0 ? std::nullopt : std::optional<int>(layer);
    });
    LevelManager::UseLevelDirectory(options.levels ? std::optional(options.levels->string())
                                                   : std::nullopt);
    RegisterOnce();
    InstallSceneLoader();
    HostActivity::StartMessageDelivery();
    DebugKeys::SetEnabled(options.debugKeys);
    Screen::SimulateInsets(options.notch ? Screen::kNotchedPhone : ScreenInsets{});
    return true;
}

bool StartGame(const LaunchOptions& options) {
    std::string scene;
    if (options.scene) {
        scene = *options.scene;
    } else {
        auto first = FirstScene();
        if (!first) return false;
        scene = std::move(*first);
        // The hooks are queued before the scene loads, because they are to run once the first
        // scene is there. A scene named in the options skips them, the health advice included.
        for (const auto& hook : LaunchHooks()) Scenes::AfterFirstSceneLoaded(hook);
    }
    if (!Engine::Get().LoadSceneNow(scene)) {
        Log::Error("The scene " + scene + " could not be opened");
        return false;
    }
    // Applied only after the scene has loaded, and only if a language was given; otherwise the
    // language is left as it is.
    if (options.lang) LocalizationManager::GetInstance().setLang(*options.lang);
    return true;
}

Loaded<std::filesystem::path> DefaultPrefsPath() {
    using Path = Loaded<std::filesystem::path>;
    std::filesystem::path folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        folder = std::filesystem::path(data) / "huegates";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "share" / "huegates";
    } else {
        return Path::Failure(
            "Neither XDG_DATA_HOME nor HOME is set, so there is no place for the saves; "
            "give one with --prefs PATH");
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Path::Failure("The save folder " + folder.string() +
                             " cannot be created: " + error.message());
    }
    return {folder / "prefs.json", {}};
}

int RunPlay(const LaunchOptions& options, std::optional<int64_t> frames, const char* argv0) {
    const Loaded<std::filesystem::path> prefs =
        options.prefs ? Loaded<std::filesystem::path>{options.prefs, {}} : DefaultPrefsPath();
    if (!prefs.Ok()) {
        Log::Error(prefs.error);
        return 2;
    }
    // A store that cannot be read has been reported and moved aside; the game starts fresh.
    PreferenceStore::Open(*prefs.data);
    if (!PrepareGame(options, argv0)) return 2;
    Clock::UseReal();

    // The window opens before the first scene, so the scene starts on the window's screen size.
    SdlWindowOptions windowOptions;
    if (options.windowSize)
        std::tie(windowOptions.width, windowOptions.height) = *options.windowSize;
    auto window = SdlBackend::Open(windowOptions);
    if (window.Ok()) return PlayInWindow(**window.data, options, frames);
    std::fprintf(stderr,
                 "huegates: no window can be opened (%s), so the game runs headless: no picture, "
                 "no sound. Ctrl+C ends the game and saves.\n",
                 window.error.c_str());
    return PlayHeadless(options, frames);
}

}  // namespace hg
