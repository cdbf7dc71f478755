#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Loaded.h"

struct SDL_Renderer;
struct SDL_Window;

namespace hg {

// Keeps the SDL subsystems it was opened with, SDL_image and SDL_ttf running while it lives.
// SDL counts its users, so the window, the offscreen renderer and the sound can each hold one
// and the libraries shut down with the last of them.
class SdlLibraries final {
  public:
    // `subsystems` are SDL_INIT_* flags (0 for drawing into memory, which needs no device).
    // SDL's reason when they cannot start.
    static Loaded<std::unique_ptr<SdlLibraries>> Open(uint32_t subsystems);

    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;

    // The subsystems stay up when this goes, for the end of the process to reclaim: shutting
    // some down (the sound) waits on their threads, which a process about to exit need not.
    void LeaveToProcessExit() { leftToProcessExit_ = true; }

  private:
    explicit SdlLibraries(uint32_t subsystems) : subsystems_(subsystems) {}

    uint32_t subsystems_ = 0;
    bool leftToProcessExit_ = false;
};

// Whether the environment names a display to show a window on (DISPLAY or WAYLAND_DISPLAY),
// or a video driver chosen by name (SDL_VIDEODRIVER).
bool HasDisplayEnvironment();

// A renderer for the window: the graphics driver's, else (no driver for this display) one that
// draws on the processor, which still plays. None when neither can be made; SDL says why.
SDL_Renderer* CreateRendererOrSoftware(SDL_Window* window);

}  // namespace hg
