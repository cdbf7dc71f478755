#include "platform/backend/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>

namespace hg {

Loaded<std::unique_ptr<SdlLibraries>> SdlLibraries::Open(uint32_t subsystems) {
    // The game ends on SIGINT and SIGTERM through its own handlers, between frames, so that it
    // saves; SDL's would turn them into a quit event the headless path never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(subsystems) != 0)
        return Loaded<std::unique_ptr<SdlLibraries>>::Failure(SDL_GetError());
    if (TTF_Init() != 0) {
        std::string error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        SDL_QuitSubSystem(subsystems);
        return Loaded<std::unique_ptr<SdlLibraries>>::Failure(std::move(error));
    }
    // PNG is the only image format the assets use; a missing decoder shows when a sprite loads.
    IMG_Init(IMG_INIT_PNG);
    return {std::unique_ptr<SdlLibraries>(new SdlLibraries(subsystems)), {}};
}

SdlLibraries::~SdlLibraries() {
    TTF_Quit();
    if (!leftToProcessExit_) SDL_QuitSubSystem(subsystems_);
}

bool HasDisplayEnvironment() {
    return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") ||
           std::getenv("WAYLAND_DISPLAY");
}

SDL_Renderer* CreateRendererOrSoftware(SDL_Window* window) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
        return renderer;
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace hg
