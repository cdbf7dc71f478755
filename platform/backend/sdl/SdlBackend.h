#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/sdl/WindowGeometry.h"
#include "platform/core/Engine.h"
#include "platform/core/Loaded.h"
#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace hg {

class SdlAudio;
class SdlBrowser;
class SdlLibraries;
class SdlSceneRenderer;
class SdlWindowCanvas;

struct SdlWindowOptions {
    // Half the reference canvas, a phone's portrait shape; smaller where the display is.
    int width = 540;
    int height = 960;
    std::string title = "huegates";
};

// The game in a desktop window. The window opens within 90% of the display's usable area,
// centred, and in any shape it is given shows the whole canvas, letterboxed: Screen is the
// canvas-shaped viewport in the middle of the window, in pixels. Each Frame reads the window's
// events into Input (the left mouse button and the first finger are the primary pointer, in
// screen pixels of the viewport from its bottom left; a press on the bars around it is no
// press; Space, Delete, L, Escape and the other keys Input names go down as keys), runs one
// engine frame with the real time since the previous one, draws it at the engine's draw stage
// and shows it, then waits for the next frame's turn at Application::targetFrameRate.
// Sound goes to SDL_mixer.
class SdlBackend final : private EngineSystem {
  public:
    // Longest frame time handed to the game: a frame after a stall (the window dragged, the
    // machine asleep) is taken as this long, so timers and tweens do not leap.
    static constexpr double kLongestFrameSeconds = 0.1;
    static constexpr int kDefaultFrameRate = 60;

    // Opens the window; the reason when there is no display to open it on (no X server or
    // Wayland compositor, no video driver) or SDL refuses.
    static Loaded<std::unique_ptr<SdlBackend>> Open(const SdlWindowOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // `longestFrameSeconds` above the default is for a caller that skipped frames on purpose
    // (a game resting while nothing changes): the time it skipped is real and is handed on.
    void Frame(double longestFrameSeconds = kLongestFrameSeconds);
    // The player closed the window.
    bool CloseRequested() const { return closeRequested_; }
    int64_t FramesRun() const { return framesRun_; }
    // The last frame that drew something new (0 before the first), for a caller that lets
    // the game rest while nothing changes.
    int64_t LastDrawnFrame() const { return lastDrawnFrame_; }
    // Input or a window event has come in that the next Frame would read.
    bool HasPendingEvents() const;
    // The window's contents on the desktop, in window units.
    PixelRect WindowBounds() const;
    // Where the canvas is drawn in the window's output, in pixels.
    PixelRect Viewport() const { return viewport_; }

    // Once the game has saved and the process is about to end: the sound stops, and its
    // device is left for the process's end to close instead of waiting on its thread here.
    void LeaveSoundToProcessExit();

    // The frame time to hand the game for `elapsed` real seconds since the previous frame.
    static double FrameSeconds(double elapsed, int targetFrameRate,
                               double longest = kLongestFrameSeconds);

  private:
    SdlBackend() = default;
    void OnFrameStage(FrameStage stage) override;

    void ReadEvents();
    void Handle(const SDL_Event& event);
    void PressPointer(Vector2 screen);
    void MovePointer(Vector2 screen);
    void ReleasePointer(Vector2 screen);
    // Window coordinates (origin top left, in window units, which differ from pixels on a
    // high-density display) to the canvas: screen pixels of the viewport, origin bottom left.
    CanvasPoint ToScreen(float windowX, float windowY) const;
    // A finger's place, in shares of the window's width and height, to the canvas.
    CanvasPoint FingerToScreen(float shareX, float shareY) const;
    void FollowWindowSize();
    // The canvas is made again at the next frame (its size changed, or its texture was lost).
    void DropCanvas();
    void WaitForNextFrame();

    // Declared in the order they are made, so they are torn down the other way round.
    std::unique_ptr<SdlLibraries> libraries_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlSceneRenderer> scene_;
    std::unique_ptr<SdlWindowCanvas> canvas_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlBrowser> browser_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    PixelRect viewport_;

    bool closeRequested_ = false;
    int64_t framesRun_ = 0;
    int64_t lastDrawnFrame_ = 0;
    uint64_t lastFrameCounter_ = 0;
    uint64_t nextFrameCounter_ = 0;
    // The primary pointer: held by the mouse, or by the finger with this id.
    bool pointerHeld_ = false;
    bool pointerIsFinger_ = false;
    int64_t fingerId_ = 0;
    Vector2 pointer_;
};

}  // namespace hg
