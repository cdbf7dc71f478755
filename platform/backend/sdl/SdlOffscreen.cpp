/*
 * Draws the game's scene into a surface in memory with SDL's software renderer, and moves RGBA
 * pictures between that surface, PNG files and callers. Create builds the chain of libraries,
 * surface, renderer and scene, each step needing the one before. Capture, Render and
 * SaveScreenshot all go through DrawScene. By default the scene draws straight onto the surface,
 * which keeps its picture from frame to frame. After DrawAsWindow, DrawScene imitates a window
 * instead: it fetches the next buffer of a ring, draws over it and presents the result back into
 * the ring.
 */
#include "platform/backend/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/backend/sdl/SdlLibraries.h"
#include "platform/backend/sdl/SdlSceneRenderer.h"
#include "platform/core/Log.h"

namespace hg {
namespace {

constexpr int kBytesPerPixel = 4;
// The software renderer's fastest surface format; pictures are converted to bytes in RGBA order.
constexpr Uint32 kDrawFormat = SDL_PIXELFORMAT_ARGB8888;

// Copies the pixels out, so the surface can be freed afterwards. Source rows are stepped by the
// surface's own pitch, which may include padding, while the result is packed at exactly width * 4
// bytes a row, the layout At and SavePng count on.
Loaded<Picture> PictureOf(SDL_Surface* surface) {
    Picture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.rgba.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) *
                        kBytesPerPixel);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                          surface->w * kBytesPerPixel) != 0) {
        return Loaded<Picture>::Failure(std::string("A picture cannot be read back: ") +
                                        SDL_GetError());
    }
    return {std::move(picture), {}};
}

}  // namespace

Rgba Picture::At(int x, int y) const {
    // Outside the picture the answer is a default Rgba, not an error. Inside, rows follow each
    // other without gaps: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
        kBytesPerPixel;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

std::optional<std::string> SavePng(const Picture& picture, const std::filesystem::path& file) {
    // SDL is handed a bare pointer and reads height rows of width * 4 bytes from it, so a shorter
    // vector would be read past its end.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) *
                                   static_cast<size_t>(picture.height) * kBytesPerPixel) {
        return "The picture for " + file.string() + " is empty or the wrong size";
    }
    // SDL only reads the pixels through the surface; the const_cast does not write them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * kBytesPerPixel, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return "The picture for " + file.string() + " cannot be prepared: " + SDL_GetError();
    }
    const bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    // Frees only the surface's header: the pixels were lent to it and still belong to the picture.
    SDL_FreeSurface(surface);
    if (!saved) return "The picture " + file.string() + " cannot be written: " + IMG_GetError();
    return std::nullopt;
}

Loaded<Picture> LoadPng(const std::filesystem::path& file) {
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        return Loaded<Picture>::Failure("The picture " + file.string() +
                                        " cannot be read: " + IMG_GetError());
    }
    Loaded<Picture> picture = PictureOf(surface);
    SDL_FreeSurface(surface);
    return picture;
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height) {
    auto libraries = SdlLibraries::Open(0);
    if (!libraries.Ok()) {
        Log::Error("Pictures cannot be drawn: SDL cannot start: " + libraries.error);
        return nullptr;
    }
    std::unique_ptr<OffscreenRenderer> offscreen(new OffscreenRenderer());
    offscreen->libraries_ = std::move(*libraries.data);
    offscreen->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kDrawFormat);
    if (!offscreen->surface_) {
        Log::Error("Pictures cannot be drawn: no " + std::to_string(width) + " x " +
                   std::to_string(height) + " surface: " + SDL_GetError());
        // Returning here destroys the half-built object, so the destructor has to cope with a
        // renderer or surface that was not made.
        return nullptr;
    }
    offscreen->renderer_ = SDL_CreateSoftwareRenderer(offscreen->surface_);
    if (!offscreen->renderer_) {
        Log::Error(std::string("Pictures cannot be drawn: no software renderer: ") +
                   SDL_GetError());
        return nullptr;
    }
    offscreen->scene_ = std::make_unique<SdlSceneRenderer>(offscreen->renderer_);
    return offscreen;
}

OffscreenRenderer::~OffscreenRenderer() {
    // Teardown runs against the order of creation: the scene uses the renderer, and the renderer
    // draws into the surface, which it does not own. The libraries go last, after the final SDL
    // call.
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    for (SDL_Surface* buffer : buffers_) SDL_FreeSurface(buffer);
    libraries_.reset();
}

bool OffscreenRenderer::DrawScene() {
    if (buffers_.empty()) {
        const bool drew = scene_->Draw(SdlSceneRenderer::kKeepsPicture);
        // The software renderer queues its drawing; the surface holds it only once flushed.
        SDL_RenderFlush(renderer_);
        return drew;
    }
    const int age = BringBackBuffer();
    const bool drew = scene_->Draw(age);
    SDL_RenderFlush(renderer_);
    if (drew) {
        Present();
    } else {
        // Nothing was presented: the screen still shows the last picture that was.
        const size_t shown = (nextBuffer_ + buffers_.size() - 1) % buffers_.size();
        SDL_BlitSurface(buffers_[shown], nullptr, surface_, nullptr);
    }
    return drew;
}

// Puts into the surface drawn into what the buffer handed back holds; its age, or 0 when the
// window does not tell (and then it holds nothing to rely on).
int OffscreenRenderer::BringBackBuffer() {
    const size_t next = nextBuffer_;
    const int64_t shownAt = shownAt_[next];
    if (!ageKnown_ || shownAt == 0) {
        // Opaque magenta replaces the old contents, so a spot the scene leaves undrawn shows up in
        // the picture.
        SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, 255, 0, 255, 255));
        return SdlSceneRenderer::kLosesPicture;
    }
    SDL_BlitSurface(buffers_[next], nullptr, surface_, nullptr);
    // The buffer presented most recently has age 1. With two buffers, after presents 1 and 2 the
    // next is buffer 0, stamped 1, so its age is 2 - 1 + 1 = 2.
    return static_cast<int>(presents_ - shownAt + 1);
}

void OffscreenRenderer::Present() {
    SDL_BlitSurface(surface_, nullptr, buffers_[nextBuffer_], nullptr);
    // Counting up before stamping makes the first present number 1, which leaves 0 in shownAt_ to
    // mean a buffer that was never presented.
    shownAt_[nextBuffer_] = ++presents_;
    nextBuffer_ = (nextBuffer_ + 1) % buffers_.size();
}

Picture OffscreenRenderer::Capture() {
    // The result can be ignored: when the scene draws nothing new, DrawScene still leaves the last
    // picture in the surface for Read.
    DrawScene();
    return Read();
}

bool OffscreenRenderer::Render() {
    return DrawScene();
}

// Reads the surface as it stands, without drawing. A failed conversion is logged and gives an
// empty picture.
Picture OffscreenRenderer::Read() const {
    Loaded<Picture> picture = PictureOf(surface_);
    if (!picture.Ok()) {
        Log::Error(picture.error);
        return {};
    }
    return std::move(*picture.data);
}

void OffscreenRenderer::SetCacheEnabled(bool enabled) {
    scene_->SetCacheEnabled(enabled);
}

// Starts a new ring with no presents counted. A count of 0 returns DrawScene to drawing straight
// onto the surface.
void OffscreenRenderer::DrawAsWindow(int buffers, bool ageKnown) {
    for (SDL_Surface* buffer : buffers_) SDL_FreeSurface(buffer);
    buffers_.clear();
    for (int i = 0; i < buffers; ++i) {
        SDL_Surface* buffer =
            SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, kDrawFormat);
        if (!buffer) {
            Log::Error(std::string("No window buffer to draw into: ") + SDL_GetError());
            // The ring keeps the buffers made so far; shownAt_ is sized from that number, not from
            // the one asked for.
            break;
        }
        // SDL blends surfaces that have an alpha channel when blitting them. Without blending, the
        // copies to and from the ring are exact, alpha included.
        SDL_SetSurfaceBlendMode(buffer, SDL_BLENDMODE_NONE);
        buffers_.push_back(buffer);
    }
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    shownAt_.assign(buffers_.size(), 0);
    nextBuffer_ = 0;
    presents_ = 0;
    ageKnown_ = ageKnown;
}

void OffscreenRenderer::LoseWindowContents() {
    for (SDL_Surface* buffer : buffers_) {
        SDL_FillRect(buffer, nullptr, SDL_MapRGBA(buffer->format, 255, 0, 255, 255));
    }
    // The stamps in shownAt_ are left alone, so BringBackBuffer goes on reporting the same ages;
    // the scene learns of the loss only through this call.
    scene_->Invalidate();
}

int64_t OffscreenRenderer::FramesDrawn() const {
    return scene_->counts().framesDrawn;
}

int64_t OffscreenRenderer::CacheUpdates() const {
    return scene_->counts().cacheUpdates;
}

int64_t OffscreenRenderer::PixelsRedrawn() const {
    return scene_->counts().pixelsRedrawn;
}

std::optional<std::string> OffscreenRenderer::SaveScreenshot(const std::filesystem::path& file) {
    // This is a full frame: if the scene draws while a ring is in use, it is also presented and
    // the buffers' ages move on.
    DrawScene();
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        return "The screenshot " + file.string() + " cannot be written: " + IMG_GetError();
    }
    return std::nullopt;
}

}  // namespace hg
