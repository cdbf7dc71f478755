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
#include "game/GameManager.h"
#include "game/LocalizationManager.h"
#include "platform/backend/headless/HeadlessRecorder.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/files/WholeFile.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIPointerTarget.h"
#include "ui/ScreenSupport.h"
#include "ui/UIGame.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

namespace hg {
namespace {

// The page preloads the assets here; the save folder is IndexedDB's, mounted by main().
constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kPrefsFile = "/saves/prefs.json";

// clang-format off
// (Each body below is JavaScript, turned into one line of text by the preprocessor: no //
// comments inside.)

// Copies the save folder to IndexedDB. A copy asked for while one is on its way runs once that
// one ends, so the last save always reaches the database. A copy that fails (storage refused,
// full) tells the game, which tells the player once; one that works again clears it. Without a
// database, or once another tab has taken the saves over, nothing is copied.
EM_JS(void, SyncSavesToDatabase, (), {
    if (!Module.hgDatabase || Module.hgStopped) return;
    if (Module.hgSyncing) {
        Module.hgSyncAgain = true;
        return;
    }
    Module.hgSyncing = true;
    var answered = false;
    var finish = function(problem) {
        if (answered) return;
        answered = true;
        Module.hgSyncing = false;
        if (problem) {
            Module.hgSavesProblem(problem);
        } else {
            Module.hgSavesSynced = (Module.hgSavesSynced || 0) + 1;
            Module.hgSavesProblem("");
        }
        if (Module.hgSyncAgain) {
            Module.hgSyncAgain = false;
            _hg_web_sync_saves();
        }
    };
    // A database over its quota aborts the write without an error the copy hears of: a copy
    // that has not finished in this long has failed, and the next save tries again.
    setTimeout(function() { finish("IndexedDB did not take the saves"); }, 5000);
    FS.syncfs(false, function(error) {
        finish(error ? "IndexedDB refused the saves: " + Module.hgErrorText(error) : "");
    });
});

// Once this tab holds the saves (the page keeps one writer among its tabs), mounts IndexedDB at
// the save folder, reads what it holds and starts the game. Without IndexedDB, or with one that
// refuses to open, the game plays from a folder in memory and says once that nothing is kept.
// A tab closed or sent to the background saves what the player had, as a desktop exit does, and
// a level in play pauses, so a call or a switch of apps does not cost it.
EM_JS(void, MountSavesThenStart, (), {
    Module.hgErrorText = function(error) {
        return String((error && (error.message || error.name || (error.target && error.target.error))) || error);
    };
    var told = "";
    Module.hgSavesProblem = function(why) {
        if (why === told || !Module.hgStarted) return;
        told = why;
        Module.ccall("hg_web_saves_problem", null, ["string"], [why]);
    };
    Module.hgFlushSaves = function(done) {
        if (Module.hgStarted) _hg_web_save_now();
        var waited = 0;
        var check = function() {
            if ((!Module.hgSyncing && !Module.hgSyncAgain) || waited >= 3000) return done();
            waited += 20;
            setTimeout(check, 20);
        };
        check();
    };
    var start = function(problem) {
        _hg_web_start();
        if (problem) Module.hgSavesProblem(problem);
    };
    var mount = function() {
        FS.mkdir("/saves");
        var database = null;
        try {
            database = typeof indexedDB === "undefined" ? null : indexedDB;
        } catch (error) {
            database = null;
        }
        if (!database) return start("this browser has no IndexedDB");
        FS.mount(IDBFS, {}, "/saves");
        FS.syncfs(true, function(error) {
            if (error) return start("IndexedDB cannot be read: " + Module.hgErrorText(error));
            Module.hgDatabase = true;
            start("");
        });
    };
    var leave = function() {
        if (!Module.hgStarted || Module.hgStopped) return;
        _hg_web_pause_level();
        _hg_web_save_now();
    };
    window.addEventListener("pagehide", leave);
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") leave();
    });
    if (window.hgWhenSavesAreOurs) {
        window.hgWhenSavesAreOurs(mount);
    } else {
        mount();
    }
});

// The page speaks the game's language (its own texts, the document's language, the title).
EM_JS(void, TellPageLanguage, (const char* language, const char* title), {
    if (window.hgSetLanguage) window.hgSetLanguage(UTF8ToString(language), UTF8ToString(title));
});

// The phone's vibrator, where the browser has one (not on iPhones, where this does nothing).
EM_JS(void, VibrateFor, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});

EM_JS(void, ReportStarted, (), {
    Module.hgStarted = true;
    if (window.hgGameStarted) window.hgGameStarted();
});

EM_JS(void, ReportStartFailed, (const char* why), {
    Module.hgFailed = UTF8ToString(why);
    console.error("huegates: " + Module.hgFailed);
});
// clang-format on

// Light and medium impacts as short and longer pulses of the vibrator.
class WebHaptics final : public HapticsBackend {
  public:
    WebHaptics() { Haptics::SetBackend(this); }
    ~WebHaptics() override {
        if (Haptics::Backend() == this) Haptics::SetBackend(nullptr);
    }
    WebHaptics(const WebHaptics&) = delete;
    WebHaptics& operator=(const WebHaptics&) = delete;

    void Impact(HapticStrength strength) override {
        VibrateFor(strength == HapticStrength::Light ? 15 : 35);
    }
};

class WebGame final {
  public:
    // Frames in which nothing was drawn before the game rests, and the longest a resting game
    // goes without a frame. The frame that ends a rest hands the engine the real time since the
    // last one, so every clock keeps true time.
    static constexpr int64_t kStillFramesBeforeRest = 30;
    static constexpr double kRestMilliseconds = 250;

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
        haptics_ = std::make_unique<WebHaptics>();
        // A tab cannot close itself: the screens hide what would quit.
        Application::canQuit = false;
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
        if (stopped_) return;
        if (Resting(started)) {
            rested_ = true;
            return;
        }
        lastFrameStarted_ = started;
        window_->Frame(rested_ ? kRestMilliseconds / 1000 + SdlBackend::kLongestFrameSeconds
                               : SdlBackend::kLongestFrameSeconds);
        rested_ = false;
        SyncIfSaved();
        TellLanguageIfChanged();
        NoteFrameTime(emscripten_get_now() - started);
    }

    // Another tab has taken the saves over: this one neither plays nor writes again.
    void Stop() {
        stopped_ = true;
        emscripten_pause_main_loop();
    }

    // A level in play pauses with its dialog up, as the in-game screen's own button does.
    static void PauseLevel() {
        const GameManager* game = GameManager::Instance();
        if (!game || game->GetGameState() != GameState::Playing) return;
        if (UIManager* ui = Manager(); ui && ui->uiGame) ui->uiGame->OnSetting();
    }

    // The browser could not keep the saves (or can again: empty), for the player to be told.
    static void SetSavesProblem(const std::string& why) {
        if (!why.empty()) Log::Error("huegates: progress is not kept: " + why);
        PreferenceStore::Instance().SetStorageProblem(why);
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
                        {"savesProblem", PreferenceStore::Instance().Problem()},
                        {"toast", ToastText()},
                        {"saved", saved.is_discarded() ? nlohmann::json() : std::move(saved)}};
        return RoundNumbers(std::move(state)).dump();
    }

    // The message a toast is showing, or empty.
    static std::string ToastText() {
        const UIManager* ui = Manager();
        const UIToast* toast = ui ? ui->uiToast.Get() : nullptr;
        if (!toast || !toast->isShowing) return "";
        const Text* text = toast->uiTxt.Get();
        return text ? text->text : "";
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
    // Out of a level, with nothing drawn for a while, no input waiting, and no tween or routine
    // running, the game has nothing to show until something comes in or time moves a clock on:
    // it skips the browser's frames and looks again a few times a second, so an idle page costs
    // next to nothing. A level in play keeps every frame: its clock shows each second as it
    // turns.
    bool Resting(double now) const {
        if (window_->FramesRun() - window_->LastDrawnFrame() < kStillFramesBeforeRest) {
            return false;
        }
        const GameManager* game = GameManager::Instance();
        if (game && game->GetGameState() == GameState::Playing) return false;
        if (window_->HasPendingEvents() || Tweens::ActiveCount() > 0 ||
            Engine::Get().RunningRoutineCount() > 0) {
            return false;
        }
        return now - lastFrameStarted_ < kRestMilliseconds;
    }

    void TellLanguageIfChanged() {
        const LocalizationManager* table = LocalizationManager::IfMade();
        if (!table || table->language() == toldLanguage_) return;
        toldLanguage_ = table->language();
        const std::string* title = table->Find("app_title");
        TellPageLanguage(toldLanguage_.c_str(), title ? title->c_str() : "");
    }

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
    std::unique_ptr<WebHaptics> haptics_;
    std::optional<ScenarioState> state_;
    std::unique_ptr<SdlBackend> window_;
    bool stopped_ = false;
    bool rested_ = false;  // frames were skipped since the last one that ran
    double lastFrameStarted_ = 0;
    std::string toldLanguage_;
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

EMSCRIPTEN_KEEPALIVE void hg_web_stop() {
    hg::Game().Stop();
}

EMSCRIPTEN_KEEPALIVE void hg_web_pause_level() {
    hg::WebGame::PauseLevel();
}

EMSCRIPTEN_KEEPALIVE void hg_web_saves_problem(const char* why) {
    hg::WebGame::SetSavesProblem(why);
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
