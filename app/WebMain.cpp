// The game in a browser: the desktop's window backend and frame, run from the browser's
// animation frames instead of a loop, with the saves in IndexedDB.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/Launch.h"
#include "app/ScenarioState.h"
#include "platform/backend/headless/HeadlessRecorder.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/files/WholeFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIPointerTarget.h"

namespace hg {
namespace {

// The page preloads the assets here; the save folder is IndexedDB's, mounted by main().
constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kPrefsFile = "/saves/prefs.json";

// clang-format off
// (Each body below is JavaScript, turned into one line of text by the preprocessor: no //
// comments inside.)

// Copies the save folder to IndexedDB. A copy asked for while one is on its way runs once that
// one ends, so the last save always reaches the database.
EM_JS(void, SyncSavesToDatabase, (), {
    if (Module.hgSyncing) {
        Module.hgSyncAgain = true;
        return;
    }
    Module.hgSyncing = true;
    FS.syncfs(false, function(error) {
        Module.hgSyncing = false;
        if (error) {
            console.error("huegates: the saves could not be written to IndexedDB: " + error);
        } else {
            Module.hgSavesSynced = (Module.hgSavesSynced || 0) + 1;
        }
        if (Module.hgSyncAgain) {
            Module.hgSyncAgain = false;
            _hg_web_sync_saves();
        }
    });
});

// Mounts IndexedDB at the save folder and reads what it holds, then starts the game. A tab
// closed or sent to the background saves what the player had, as a desktop exit does.
EM_JS(void, MountSavesThenStart, (), {
    FS.mkdir("/saves");
    FS.mount(IDBFS, {}, "/saves");
    FS.syncfs(true, function(error) {
        if (error) console.error("huegates: the saves could not be read from IndexedDB: " + error);
        _hg_web_start();
    });
    var saveNow = function() { _hg_web_save_now(); };
    window.addEventListener("pagehide", saveNow);
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") saveNow();
    });
});

EM_JS(void, ReportStarted, (), {
    Module.hgStarted = true;
});

EM_JS(void, ReportStartFailed, (const char* why), {
    Module.hgFailed = UTF8ToString(why);
    console.error("huegates: " + Module.hgFailed);
});
// clang-format on

class WebGame final {
  public:
    bool Start() {
        LaunchOptions options;
        options.assets = kAssetsFolder;
        options.prefs = kPrefsFile;
        // A store that cannot be read has been reported and moved aside; the game starts fresh.
        PreferenceStore::Open(kPrefsFile);
        if (!PrepareGame(options, "huegates")) return Fail("the assets could not be loaded");
        Clock::UseReal();
        // The scenario state reads its sound and host windows from a recorder; the window's
        // audio replaces it as the sound backend, and nothing is recorded in play.
        recorder_ = std::make_unique<HeadlessRecorder>();
        recorder_->SetRecording(false);
        state_.emplace(*recorder_);
        auto window = SdlBackend::Open(SdlWindowOptions{});
        if (!window.Ok()) return Fail("no canvas to draw on: " + window.error);
        window_ = std::move(*window.data);
        if (!StartGame(options)) return Fail("the first scene could not be opened");
        lastStamp_ = StampSaves();
        lastSaved_ = ReadSaves();
        return true;
    }

    void Frame() {
        const double started = emscripten_get_now();
        window_->Frame();
        SyncIfSaved();
        NoteFrameTime(emscripten_get_now() - started);
    }

    // How many frames have run, and the last ones' costs in milliseconds, oldest first: the
    // time the game's frame took, not the browser's pace between frames.
    const char* FrameTimesText() {
        nlohmann::json times = nlohmann::json::array();
        const size_t count = std::min(frameCount_, frameTimes_.size());
        for (size_t i = frameCount_ - count; i < frameCount_; ++i) {
            times.push_back(frameTimes_[i % frameTimes_.size()]);
        }
        frameTimesJson_ =
            nlohmann::json{{"count", frameCount_}, {"times", std::move(times)}}.dump();
        return frameTimesJson_.c_str();
    }

    void SaveNow() {
        PreferenceStore::Instance().Save();
        SyncIfSaved();
    }

    void SyncIfSaved() {
        // The game saves when it has something to keep; what it wrote goes to IndexedDB in the
        // same frame, so a tab closed straight after loses nothing saved. Most frames save
        // nothing, so the file is read only when its stamp says it was written again.
        const SavesStamp stamp = StampSaves();
        if (stamp == lastStamp_) return;
        lastStamp_ = stamp;
        std::string saved = ReadSaves();
        if (saved == lastSaved_) return;
        lastSaved_ = std::move(saved);
        SyncSavesToDatabase();
    }

    // The scenario state, with what a page driving the game needs to aim its pointer (the
    // screen's size and each button the UI hit test would take at its centre, with its text)
    // and the saves as last synced.
    std::string StateJson() {
        if (!state_) return "null";
        nlohmann::json state = state_->Snapshot();
        nlohmann::json buttons = nlohmann::json::array();
        CanvasLayout::VisitInDrawOrder([&buttons](GameObject& object) {
            Button* button = object.GetComponent<Button>();
            if (!button) return;
            const Rect rect = CanvasLayout::RectOf(object);
            const Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
            if (UIPointerTarget::ButtonAt(centre) != button) return;
            const Text* label = object.GetComponentInChildren<Text>();
            const Vector2 screen = CanvasLayout::CanvasToScreen(centre);
            buttons.push_back({{"path", UIPointerTarget::PathOf(object)},
                               {"text", label ? label->text : ""},
                               {"x", screen.x},
                               {"y", screen.y}});
        });
        // What the save folder held when it last went to IndexedDB, for a test to compare
        // with what a reload reads back.
        nlohmann::json saved = nlohmann::json::parse(lastSaved_, nullptr, false);
        state["web"] = {{"screen", {{"width", Screen::width()}, {"height", Screen::height()}}},
                        {"buttons", std::move(buttons)},
                        {"saved", saved.is_discarded() ? nlohmann::json() : std::move(saved)}};
        return RoundNumbers(std::move(state)).dump();
    }

    const char* StateText() {
        json_ = StateJson();
        return json_.c_str();
    }

    // A world point in screen pixels (origin bottom left), as the pointer reads them.
    const char* WorldToScreen(float x, float y) {
        const Camera* camera = Camera::main();
        if (!camera) return "null";
        const Vector3 screen = camera->WorldToScreenPoint({x, y, 0});
        point_ = nlohmann::json::array({screen.x, screen.y}).dump();
        return point_.c_str();
    }

  private:
    void NoteFrameTime(double milliseconds) {
        frameTimes_[frameCount_ % frameTimes_.size()] = milliseconds;
        ++frameCount_;
    }

    bool Fail(const std::string& why) {
        ReportStartFailed(why.c_str());
        return false;
    }

    // What tells one version of the saves file from the next without reading it. The store
    // writes every save to a new file renamed over the old one, so each save brings a new
    // inode; the size and the time show any other writer.
    struct SavesStamp {
        ino_t inode = 0;
        off_t size = 0;
        time_t seconds = 0;
        long nanoseconds = 0;
        bool operator==(const SavesStamp&) const = default;
    };

    // No store yet reads as the empty stamp.
    static SavesStamp StampSaves() {
        struct stat info {};
        if (::stat(kPrefsFile, &info) != 0) return {};
        return {info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    }

    // No store yet, or one that cannot be read, reads as empty: there is nothing to sync.
    static std::string ReadSaves() { return ReadWholeFile(kPrefsFile).text; }

    std::unique_ptr<HeadlessRecorder> recorder_;
    std::optional<ScenarioState> state_;
    std::unique_ptr<SdlBackend> window_;
    SavesStamp lastStamp_;
    std::string lastSaved_;
    std::string json_;
    std::string point_;
    std::array<double, 1200> frameTimes_{};
    size_t frameCount_ = 0;
    std::string frameTimesJson_;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

void RunFrame() {
    Game().Frame();
}

}  // namespace
}  // namespace hg

extern "C" {

EMSCRIPTEN_KEEPALIVE void hg_web_start() {
    if (!hg::Game().Start()) return;
    // 0: at the browser's own pace (its animation frames), which a phone keeps to its screen.
    emscripten_set_main_loop(hg::RunFrame, 0, 0);
    hg::ReportStarted();
}

EMSCRIPTEN_KEEPALIVE void hg_web_sync_saves() {
    hg::SyncSavesToDatabase();
}

EMSCRIPTEN_KEEPALIVE void hg_web_save_now() {
    hg::Game().SaveNow();
}

EMSCRIPTEN_KEEPALIVE const char* hg_web_state() {
    return hg::Game().StateText();
}

EMSCRIPTEN_KEEPALIVE const char* hg_web_frame_times() {
    return hg::Game().FrameTimesText();
}

EMSCRIPTEN_KEEPALIVE const char* hg_web_world_to_screen(float x, float y) {
    return hg::Game().WorldToScreen(x, y);
}

}  // extern "C"

int main() {
    hg::MountSavesThenStart();
    return 0;
}

#endif  // __EMSCRIPTEN__
