#include "platform/backend/sdl/SdlScriptWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/backend/sdl/SdlLibraries.h"
#include "platform/backend/sdl/SdlSceneRenderer.h"
#include "platform/backend/sdl/SdlWindowCanvas.h"
#include "platform/backend/sdl/WindowGeometry.h"

namespace hg {
namespace {

// Set by a measuring harness: the wall-clock moment of the first presented frame goes to
// stderr, so the time from the program's start to its first picture can be read from outside.
constexpr const char* kFirstFrameReport = "HG_FIRST_FRAME_REPORT";

}  // namespace

Loaded<std::unique_ptr<SdlScriptWindow>> SdlScriptWindow::Open() {
    using Opened = Loaded<std::unique_ptr<SdlScriptWindow>>;
    // With no display SDL would only probe and fail; its offscreen driver draws into memory
    // the same way, which is all a measured run needs.
    if (!HasDisplayEnvironment()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::unique_ptr<SdlScriptWindow> window(new SdlScriptWindow());
    auto libraries = SdlLibraries::Open(SDL_INIT_VIDEO);
    if (!libraries.Ok()) return Opened::Failure(std::move(libraries.error));
    window->libraries_ = std::move(*libraries.data);
    window->window_ = SDL_CreateWindow("huegates script", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    if (!window->window_) {
        return Opened::Failure(std::string("the window cannot be created: ") + SDL_GetError());
    }
    window->renderer_ = CreateRendererOrSoftware(window->window_);
    if (!window->renderer_) {
        return Opened::Failure(std::string("the window has no renderer: ") + SDL_GetError());
    }
    window->scene_ = std::make_unique<SdlSceneRenderer>(window->renderer_);
    window->canvas_ = std::make_unique<SdlWindowCanvas>(window->renderer_, *window->scene_);
    Engine::Get().AddSystem(window.get());
    return {std::move(window), {}};
}

SdlScriptWindow::~SdlScriptWindow() {
    Engine::Get().RemoveSystem(this);
    canvas_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    libraries_.reset();
}

void SdlScriptWindow::OnFrameStage(FrameStage stage) {
    if (stage != FrameStage::Draw) return;
    // The script drives the input; the window's own events are read only so that a desktop
    // does not take the window for hung.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Drawn through a canvas as the player's window draws, letterboxed the same way.
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    if (!canvas_->DrawAndPresent(CanvasViewport(width, height), width, height)) return;
    if (framesPresented_++ == 0) ReportFirstFrame();
}

void SdlScriptWindow::ReportFirstFrame() const {
    if (!std::getenv(kFirstFrameReport)) return;
    using namespace std::chrono;
    const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    std::fprintf(stderr, "first-frame-unix-ns %lld renderer %s\n", static_cast<long long>(now),
                 info.name ? info.name : "?");
}

}  // namespace hg
