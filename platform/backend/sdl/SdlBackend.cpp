#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlBrowser.h"
#include "platform/backend/sdl/SdlLibraries.h"
#include "platform/backend/sdl/SdlSceneRenderer.h"
#include "platform/backend/sdl/SdlWindowCanvas.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace hg {
namespace {

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_l:
            return Key::L;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

// SDL falls back to a video driver that draws into memory when it finds no display. A window
// there shows nobody anything, so it counts as no window, unless the player asked for that
// driver by name (SDL_VIDEODRIVER), as tests do.
bool DrawsNowhere(const char* driver) {
    if (!driver) return true;
    const std::string_view name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || name != asked;
}

int FrameRate(int target) {
    return target > 0 ? target : SdlBackend::kDefaultFrameRate;
}

// The primary display's area less its task bars and docks; none when SDL cannot tell.
std::optional<PixelRect> UsableDisplayArea() {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) {
        return std::nullopt;
    }
    return PixelRect{area.x, area.y, area.w, area.h};
}

// The frame's size is known only once the window is up; then the window is fitted again with
// it, so the title bar stays on the display too.
void FitAgainWithItsFrame(SDL_Window* window, const PixelRect& usable,
                          const SdlWindowOptions& options) {
    FrameBorders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                                 &borders.right) != 0) {
        return;
    }
    if (borders.top + borders.left + borders.bottom + borders.right == 0) return;
    const PixelRect place = InitialWindowRect(usable, options.width, options.height, borders);
    SDL_SetWindowSize(window, place.width, place.height);
    SDL_SetWindowPosition(window, place.x, place.y);
}

}  // namespace

Loaded<std::unique_ptr<SdlBackend>> SdlBackend::Open(const SdlWindowOptions& options) {
    using Opened = Loaded<std::unique_ptr<SdlBackend>>;
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a display SDL still probes for one, and its Wayland probe complains on stderr;
    // say why there is no window before it tries.
    if (!HasDisplayEnvironment()) {
        return Opened::Failure("there is no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
#endif
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    auto libraries = SdlLibraries::Open(SDL_INIT_VIDEO);
    if (!libraries.Ok()) return Opened::Failure(std::move(libraries.error));
    backend->libraries_ = std::move(*libraries.data);
    if (const char* driver = SDL_GetCurrentVideoDriver(); DrawsNowhere(driver)) {
        return Opened::Failure(std::string("there is no display; SDL found only its \"") + driver +
                               "\" video driver, which shows nothing");
    }
    // Fingers are read as fingers; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    const std::optional<PixelRect> usable = UsableDisplayArea();
    const PixelRect place = usable ? InitialWindowRect(*usable, options.width, options.height)
                                   : PixelRect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               options.width, options.height};
    backend->window_ =
        SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!backend->window_) {
        return Opened::Failure(std::string("the window cannot be created: ") + SDL_GetError());
    }
    if (usable) FitAgainWithItsFrame(backend->window_, *usable, options);
    SDL_SetWindowMinimumSize(backend->window_, kSmallestWindowWidth, kSmallestWindowHeight);
    backend->renderer_ = CreateRendererOrSoftware(backend->window_);
    if (!backend->renderer_) {
        return Opened::Failure(std::string("the window has no renderer: ") + SDL_GetError());
    }
    backend->scene_ = std::make_unique<SdlSceneRenderer>(backend->renderer_);
    backend->canvas_ = std::make_unique<SdlWindowCanvas>(backend->renderer_, *backend->scene_);
    backend->FollowWindowSize();
    backend->audio_ = std::make_unique<SdlAudio>();
    backend->browser_ = std::make_unique<SdlBrowser>();
    Engine::Get().AddSystem(backend.get());
    return {std::move(backend), {}};
}

SdlBackend::~SdlBackend() {
    Engine::Get().RemoveSystem(this);
    browser_.reset();
    audio_.reset();
    canvas_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    libraries_.reset();
}

void SdlBackend::LeaveSoundToProcessExit() {
    audio_->LeaveToProcessExit();
}

double SdlBackend::FrameSeconds(double elapsed, int targetFrameRate, double longest) {
    // The first frame has no previous one to measure from; it takes one frame's share.
    if (!(elapsed > 0)) return 1.0 / FrameRate(targetFrameRate);
    return std::min(elapsed, longest);
}

void SdlBackend::Frame(double longestFrameSeconds) {
    // A frame waits for its turn before it starts, not after it ends: the last frame before
    // the game exits then waits for nothing, and input is read after the wait.
    // The sound opens once the first frame is on screen, in the time this frame would wait.
    if (framesRun_ == 1) audio_->OpenDevice();
    if (framesRun_ > 0) WaitForNextFrame();
    ReadEvents();
    const uint64_t now = SDL_GetPerformanceCounter();
    const double elapsed = lastFrameCounter_ == 0
                               ? 0
                               : static_cast<double>(now - lastFrameCounter_) /
                                     static_cast<double>(SDL_GetPerformanceFrequency());
    lastFrameCounter_ = now;
    Engine::Get().Frame(FrameSeconds(elapsed, Application::targetFrameRate, longestFrameSeconds));
    audio_->FollowMasterVolume();
    ++framesRun_;
}

void SdlBackend::OnFrameStage(FrameStage stage) {
    if (stage != FrameStage::Draw) return;
    // A frame in which nothing on screen changed is neither drawn nor presented.
    canvas_->DrawAndPresent(viewport_, outputWidth_, outputHeight_);
}

void SdlBackend::DropCanvas() {
    if (canvas_) canvas_->Drop();
}

PixelRect SdlBackend::WindowBounds() const {
    PixelRect bounds;
    SDL_GetWindowPosition(window_, &bounds.x, &bounds.y);
    SDL_GetWindowSize(window_, &bounds.width, &bounds.height);
    return bounds;
}

void SdlBackend::WaitForNextFrame() {
#ifdef __EMSCRIPTEN__
    return;  // the browser calls each frame at its own pace; a wait would only freeze the page
#endif
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period =
        frequency / static_cast<uint64_t>(FrameRate(Application::targetFrameRate));
    nextFrameCounter_ = (nextFrameCounter_ == 0 ? lastFrameCounter_ : nextFrameCounter_) + period;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (nextFrameCounter_ <= now) {
        // A slow frame is not made up for with a burst of frames; the game goes on from now.
        nextFrameCounter_ = now;
        return;
    }
    const double seconds =
        static_cast<double>(nextFrameCounter_ - now) / static_cast<double>(frequency);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool SdlBackend::HasPendingEvents() const {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void SdlBackend::ReadEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void SdlBackend::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FollowWindowSize();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) scene_->Invalidate();
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            // A press whose release goes to another window would hold the pointer for good.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleasePointer(pointer_);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            DropCanvas();  // its contents are gone; the next frame makes it again
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                pointerHeld_) {
                break;
            }
            const CanvasPoint at =
                ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (!at.onCanvas) break;  // the bars around the canvas are not the game
            pointerIsFinger_ = false;
            PressPointer(at.screen);
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || pointerIsFinger_) break;
            MovePointer(
                ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))
                    .screen);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                pointerIsFinger_) {
                break;
            }
            ReleasePointer(
                ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y))
                    .screen);
            break;
        case SDL_FINGERDOWN: {
            // The first finger down is the primary pointer until it lifts; others are ignored.
            if (pointerHeld_) break;
            const CanvasPoint at = FingerToScreen(event.tfinger.x, event.tfinger.y);
            if (!at.onCanvas) break;
            pointerIsFinger_ = true;
            fingerId_ = event.tfinger.fingerId;
            PressPointer(at.screen);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!pointerIsFinger_ || event.tfinger.fingerId != fingerId_) break;
            const Vector2 at = FingerToScreen(event.tfinger.x, event.tfinger.y).screen;
            if (event.type == SDL_FINGERMOTION) {
                MovePointer(at);
            } else {
                ReleasePointer(at);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (event.key.repeat) break;  // a key held down goes down once
            if (const auto key = KeyOf(event.key.keysym.sym)) Input::QueueKeyDown(*key);
            break;
        default:
            break;
    }
}

void SdlBackend::PressPointer(Vector2 screen) {
    pointerHeld_ = true;
    pointer_ = screen;
    Input::QueuePointerDown(screen);
}

void SdlBackend::MovePointer(Vector2 screen) {
    // Only a held pointer is news to the game: it reads the position while pressing.
    if (!pointerHeld_) return;
    pointer_ = screen;
    Input::QueuePointerMove(screen);
}

void SdlBackend::ReleasePointer(Vector2 screen) {
    if (!pointerHeld_) return;
    pointerHeld_ = false;
    pointerIsFinger_ = false;
    pointer_ = screen;
    Input::QueuePointerUp(screen);
}

CanvasPoint SdlBackend::ToScreen(float windowX, float windowY) const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const float scaleX = width > 0 ? static_cast<float>(outputWidth_) / width : 1;
    const float scaleY = height > 0 ? static_cast<float>(outputHeight_) / height : 1;
    return ToCanvas(viewport_, {windowX * scaleX, windowY * scaleY});
}

CanvasPoint SdlBackend::FingerToScreen(float shareX, float shareY) const {
    return ToCanvas(viewport_, {shareX * static_cast<float>(outputWidth_),
                                shareY * static_cast<float>(outputHeight_)});
}

void SdlBackend::FollowWindowSize() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    outputWidth_ = width;
    outputHeight_ = height;
    const PixelRect viewport = CanvasViewport(width, height);
    if (viewport.width != viewport_.width || viewport.height != viewport_.height) DropCanvas();
    viewport_ = viewport;
    Screen::SetSize(viewport.width, viewport.height);
}

}  // namespace hg
