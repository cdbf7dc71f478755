#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace hg {

class SdlAudio;
class SdlLibraries;
class SdlSceneRenderer;

struct SdlWindowOptions {
    // Half the reference canvas: a phone's portrait shape that fits on a desktop screen.
    int width = 540;
    int height = 960;
    std::string title = "huegates";
};

// The game in a desktop window. Each Frame reads the window's events into Input (the left
// mouse button and the first finger are the primary pointer, in screen pixels from the bottom
// left; Space, Delete, L, Escape and the other keys Input names go down as keys), runs one
// engine frame with the real time since the previous one, draws it at the engine's draw stage
// and shows it, then waits for the next frame's turn at Application::targetFrameRate.
// Screen follows the window's size in pixels. Sound goes to SDL_mixer.
class SdlBackend final : private EngineSystem {
  public:
    // Longest frame time handed to the game: a frame after a stall (the window dragged, the
    // machine asleep) is taken as this long, so timers and tweens do not leap.
    static constexpr double kLongestFrameSeconds = 0.1;
    static constexpr int kDefaultFrameRate = 60;

    // Opens the window; none, with the reason in `error`, when there is no display to open it
    // on (no X server or Wayland compositor, no video driver) or SDL refuses.
    static std::unique_ptr<SdlBackend> Open(const SdlWindowOptions& options, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void Frame();
    // The player closed the window.
    bool CloseRequested() const { return closeRequested_; }
    int64_t FramesRun() const { return framesRun_; }

    // The frame time to hand the game for `elapsed` real seconds since the previous frame.
    static double FrameSeconds(double elapsed, int targetFrameRate);

  private:
    SdlBackend() = default;
    void OnFrameStage(FrameStage stage) override;

    void ReadEvents();
    void Handle(const SDL_Event& event);
    void PressPointer(Vector2 screen);
    void MovePointer(Vector2 screen);
    void ReleasePointer(Vector2 screen);
    // Window coordinates (origin top left, in window units) to screen pixels (origin bottom
    // left), which differ on a high-density display.
    Vector2 ToScreen(float windowX, float windowY) const;
    void FollowWindowSize();
    void WaitForNextFrame();

    // Declared in the order they are made, so they are torn down the other way round.
    std::unique_ptr<SdlLibraries> libraries_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlSceneRenderer> scene_;
    std::unique_ptr<SdlAudio> audio_;

    bool closeRequested_ = false;
    int64_t framesRun_ = 0;
    uint64_t lastFrameCounter_ = 0;
    uint64_t nextFrameCounter_ = 0;
    // The primary pointer: held by the mouse, or by the finger with this id.
    bool pointerHeld_ = false;
    bool pointerIsFinger_ = false;
    int64_t fingerId_ = 0;
    Vector2 pointer_;
};

}  // namespace hg
