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
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
        kBytesPerPixel;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

std::optional<std::string> SavePng(const Picture& picture, const std::filesystem::path& file) {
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
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (shown_) SDL_FreeSurface(shown_);
    libraries_.reset();
}

bool OffscreenRenderer::DrawScene() {
    if (!drawnWhole_) {
        const bool drew = scene_->Draw(SdlSceneRenderer::Target::KeepsPicture);
        // The software renderer queues its drawing; the surface holds it only once flushed.
        SDL_RenderFlush(renderer_);
        return drew;
    }
    // A window's buffer may hold anything once presented, while the screen goes on showing
    // the last frame presented until the next one is.
    if (!shown_) {
        shown_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, kDrawFormat);
        if (!shown_) return false;
        SDL_SetSurfaceBlendMode(shown_, SDL_BLENDMODE_NONE);
    }
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface_, nullptr, shown_, nullptr);
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, 255, 0, 255, 255));
    const bool drew = scene_->Draw(SdlSceneRenderer::Target::LosesPicture);
    SDL_RenderFlush(renderer_);
    if (!drew) SDL_BlitSurface(shown_, nullptr, surface_, nullptr);
    return drew;
}

Picture OffscreenRenderer::Capture() {
    DrawScene();
    return Read();
}

bool OffscreenRenderer::Render() {
    return DrawScene();
}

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

void OffscreenRenderer::SetDrawnWhole(bool whole) {
    drawnWhole_ = whole;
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
    DrawScene();
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        return "The screenshot " + file.string() + " cannot be written: " + IMG_GetError();
    }
    return std::nullopt;
}

}  // namespace hg
